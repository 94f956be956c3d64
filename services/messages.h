// What the tool tells besides its results, and how much of it: -q keeps only
// errors, -v adds how each input was read and where each output went. Results
// go to standard output; everything here goes to standard error, except the
// line that names a written file, which is the result of an output command.
#pragma once

#include <string>
#include <vector>

enum class Verbosity { kQuiet, kNormal, kVerbose };

void SetVerbosity(Verbosity verbosity);

// "qordata: warning: <message>" on standard error, unless quiet.
void Warn(const std::string& message);
// Each of them as Warn tells one.
void Warn(const std::vector<std::string>& messages);

// "qordata: <message>" on standard error, only when verbose.
void Detail(const std::string& message);

// "wrote <name> (<what>)" for an output written as `target`, on standard
// output unless quiet; when the output itself went to standard output, only
// when verbose (on standard error).
void Wrote(const std::string& target, const std::string& what);
