// The trace log's clean-up given an arbitrary log. "$APP" in the input stands
// for the application folder, so that inputs can name real files. Whatever the
// log says, only regular files with snapshot names directly inside the
// snapshot folder may go; everything else planted around them must stay.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "diagnostics/log_trace.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

namespace {
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void Plant(const std::string& path) { WriteFuzzFile(path.c_str(), "x"); }

std::string Substituted(std::string log, const std::string& app) {
  for (size_t at = log.find("$APP"); at != std::string::npos; at = log.find("$APP", at + app.size()))
    log.replace(at, 4, app);
  return log;
}
}  // namespace

QORDATA_FUZZ_TARGET(log_trace_cleanup) {
  const std::string& app = FuzzScratchDir();
  const std::string folder = app + "/OptDebug";
  ::mkdir(folder.c_str(), 0700);
  ::mkdir((app + "/outside").c_str(), 0700);
  ::mkdir((folder + "/DebugPSSDT7tmp007.udf").c_str(), 0700);
  Plant("OptDebug/DebugPSSDT100tmp001.udf");
  Plant("OptDebug/DebugPSSDT205tmp002.udf");
  Plant("OptDebug/keep.udf");
  Plant("outside/DebugPSSDT100tmp001.udf");
  Plant("DebugPSSDT100tmp001.udf");
  ::symlink((app + "/outside/DebugPSSDT100tmp001.udf").c_str(), (folder + "/DebugPSSDT300tmp003.udf").c_str());

  const std::string log = Substituted(std::string(reinterpret_cast<const char*>(data), size), app);
  WriteFuzzFile("OptDebug.log", log);
  CLogTrace trace;
  FuzzCheck(trace.DebugCleanup() == 1, "the clean-up of a readable log failed");
  FuzzCheck(!Exists(app + "/OptDebug.log"), "the log was not deleted");
  for (const char* kept : {"/OptDebug/keep.udf", "/OptDebug/DebugPSSDT7tmp007.udf", "/OptDebug/DebugPSSDT300tmp003.udf",
                           "/outside/DebugPSSDT100tmp001.udf", "/DebugPSSDT100tmp001.udf", "/OptDebug"}) {
    FuzzCheck(Exists(app + kept), "the clean-up deleted what is not a snapshot");
  }
}
