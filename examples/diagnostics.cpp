// Checks a design the way the host reports its problems (warnings worded from the
// message database), then traces an optimizer run into the trace log with a
// snapshot of the design, and prints the log.
//
//   diagnostics DESIGN        (the log goes to OptDebug.log in the application folder)
#include <qordata/QorDataExt.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {
const char* SeverityOf(const CDesignWarning& warning) {
  return warning.IsError() ? "failure" : warning.IsWarning() ? "warning" : "information";
}

void PrintWarning(const CDesignWarning& warning) {
  std::printf("  variable %d, message %d, %s: %s\n", warning.GetVarID(), warning.GetErrorCode(), SeverityOf(warning),
              static_cast<const char*>(warning.GetText()));
  if (!warning.GetTip().IsEmpty()) std::printf("    tip: %s\n", static_cast<const char*>(warning.GetTip()));
  if (!warning.GetExtra().IsEmpty()) std::printf("    note: %s\n", static_cast<const char*>(warning.GetExtra()));
}

const char* ResultOf(EDesignResult result) {
  switch (result) {
    case eDesignResultOk: return "ok";
    case eDesignResultWarning: return "warnings";
    default: return "failures";
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: diagnostics DESIGN\n");
    return 2;
  }
  if (!LoadAllDB()) return 1;  // the message database words the warnings
  CUserRecDB design;
  if (!design.Read(argv[1])) return 1;

  // What a host's design check found: message codes filed under the variables
  // they concern, and one about the whole design.
  CDesignDiags diags;
  diags.AddWarning(24, 5, nullptr);            // information
  diags.AddWarning(32, 9, nullptr);            // a warning
  diags.AddWarning(40, 7, "at 30 W output");   // a failure, with the host's own note
  diags.AddGlobalWarning(39, nullptr);
  std::printf("design check: %s\n", ResultOf(diags.GetDesignResult()));
  for (CDesignWarning* w = diags.GetFirstWarning(); w != nullptr; w = diags.GetNextWarning()) PrintWarning(*w);
  std::printf("about the whole design:\n");
  for (CDesignWarning* w = diags.GetFirstGlobalWarning(); w != nullptr; w = diags.GetNextGlobalWarning())
    PrintWarning(*w);

  // An optimizer run traced: the previous run's log and snapshots go first.
  CLogTrace log(&design);
  log.DebugCleanup();
  log.SetAppName("diagnostics example");
  log.OnStartup(1, 1);
  log.WriteLine("optimisation %d started", 1);
  if (!log.SaveDebug(1, 1)) std::printf("the snapshot was not saved\n");
  log.WriteLine("optimisation %d stopped", 1);
  log.CloseFile();

  std::printf("trace log %s:\n", log.GetFileName());
  std::ifstream lines(log.GetFileName(), std::ios::binary);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::printf("  %s\n", line.c_str());
  }
  return 0;
}
