/*
 * Keeps one process-wide verbosity that every message function reads when it is called, so
 * SetVerbosity must run before the messages it should govern.
 */
#include "services/messages.h"

#include <iostream>

#include "services/output_file.h"

namespace {
Verbosity g_verbosity = Verbosity::kNormal;
}  // namespace

void SetVerbosity(Verbosity verbosity) { g_verbosity = verbosity; }

void Warn(const std::string& message) {
  if (g_verbosity == Verbosity::kQuiet) return;
  // Flushing standard output first keeps results already printed ahead of the message when both
  // streams reach the same terminal.
  std::cout.flush();
  std::cerr << "qordata: warning: " << message << '\n';
}

void Warn(const std::vector<std::string>& messages) {
  for (const std::string& message : messages) Warn(message);
}

void Detail(const std::string& message) {
  if (g_verbosity != Verbosity::kVerbose) return;
  std::cout.flush();
  std::cerr << "qordata: " << message << '\n';
}

void Wrote(const std::string& target, const std::string& what) {
  if (IsStandardOutput(target)) {
    Detail("wrote " + OutputName(target) + " (" + what + ")");
    return;
  }
  if (g_verbosity != Verbosity::kQuiet) std::cout << "wrote " << target << " (" << what << ")\n";
}
