/*
 * Side messages under one verbosity level set by SetVerbosity: warnings unless quiet, details only
 * when verbose, both to standard error after flushing standard output.
 */
#include "cli/messages.h"

#include <iostream>

#include "cli/output_file.h"

namespace {
Verbosity g_verbosity = Verbosity::kNormal;
}  // namespace

void SetVerbosity(Verbosity verbosity) { g_verbosity = verbosity; }

void Warn(const std::string& message) {
  if (g_verbosity == Verbosity::kQuiet) return;
  std::cout.flush();
  std::cerr << "qordata: warning: " << message << '\n';
}

void Detail(const std::string& message) {
  if (g_verbosity != Verbosity::kVerbose) return;
  std::cout.flush();
  std::cerr << "qordata: " << message << '\n';
}

void Wrote(const std::string& target, const std::string& what) {
  if (g_verbosity == Verbosity::kQuiet) return;
  // Writing to standard output sends its report to standard error, out of the data.
  std::ostream& out = IsStandardOutput(target) ? std::cerr : std::cout;
  out << "wrote " << OutputName(target) << " (" << what << ")\n";
}
