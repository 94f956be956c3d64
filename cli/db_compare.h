// db compare: CompareDatabases on the text form of two database files of one
// kind. A binary file, a JSON source, or a text file whose lines are in the
// clear where the kind scrambles them, is first written into a temporary text
// file of the kind's own form through the database's Write; the capacitor list,
// which has no header line, gets a placeholder header in its temporary copy so
// that its first value is compared too. The output names the files as the user
// typed them.
#pragma once

#include <string>

#include "cli/db_kind.h"

// Writes CompareDatabases' output to standard output, then a line saying so
// when the files hold different numbers of record lines (CompareDatabases does
// not look past the end of the first file). True when the files are equal.
bool CompareDatabaseFiles(const DbKind& kind, const std::string& file1, const std::string& file2, bool deciphered);
