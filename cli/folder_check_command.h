// qordata db check FOLDER and qordata db check --rules: the folder check's
// listing, its allowances and its exit status.
#pragma once

#include <string>

// Checks the folder (binary files or sources) and lists the findings in
// `format` ("table" or "json"), each allowance of the file `allow` (none when
// empty) marking the findings it accepts. Exit status 1 when an error is left
// that no allowance accepts; a stale allowance is told as a warning and fails
// nothing, since the fault it accepted is gone.
int CheckFolderCommand(const std::string& folder, const std::string& format, const std::string& allow);

// The rules the folder check walks, in its order: name, severity and fix.
int ListCheckRules(const std::string& format);
