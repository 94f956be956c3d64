// Hostile trace logs given to the clean-up: each row is a log and the planted
// files it must take with it. Whatever the log says, only regular files with
// snapshot names directly inside the snapshot folder may go, and a readable log
// is always deleted with result 1.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagnostics/log_trace.h"
#include "tests/support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Planted around the snapshot folder before every row; the first two are the
// only snapshots.
const char* const kPlanted[] = {"OptDebug/DebugPSSDT100tmp001.udf", "OptDebug/DebugPSSDT205tmp002.udf",
                                "OptDebug/keep.udf", "outside/DebugPSSDT100tmp001.udf", "DebugPSSDT100tmp001.udf"};
const char kFirst[] = "OptDebug/DebugPSSDT100tmp001.udf";

struct Row {
  std::string what;
  std::string log;                // "$APP" stands for the application folder
  std::set<std::string> deleted;  // of the planted files
};

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::vector<Row> Rows() {
  const std::string line = "step 1 saved as $APP/OptDebug/DebugPSSDT100tmp001.udf\r\n";
  std::vector<Row> rows = {
      {"empty log", "", {}},
      {"start lines only", "\r\n\r\n*****\r\nLog Trace for Zulmar started on Monday\r\n", {}},
      {"a log of something else", "User Data File 4.0.0  05/16/01 16:18:59\r\nsaved\r\n", {}},
      {"one snapshot", line, {kFirst}},
      {"both snapshots, lines without their line end",
       "saved as $APP/OptDebug/DebugPSSDT100tmp001.udf\r\nsaved as $APP/OptDebug/DebugPSSDT205tmp002.udf",
       {kFirst, "OptDebug/DebugPSSDT205tmp002.udf"}},
      {"names outside the snapshot folder or without a snapshot name",
       "saved as $APP/outside/DebugPSSDT100tmp001.udf\r\nsaved as $APP/DebugPSSDT100tmp001.udf\r\n"
       "saved as $APP/OptDebug/keep.udf\r\nsaved as $APP/OptDebug\r\nsaved as DebugPSSDT100tmp001.udf\r\n",
       {}},
      {"a way round through the parent folder", "saved as $APP/outside/../OptDebug/DebugPSSDT205tmp002.udf\r\n",
       {"OptDebug/DebugPSSDT205tmp002.udf"}},
      {"a NUL byte after the name",
       "saved as $APP/OptDebug/DebugPSSDT100tmp001.udf" + std::string("\0x", 2) + "\r\n", {}},
      {"bytes of 128 and above in the name", "saved as $APP/OptDebug/DebugPSSDT100tmp001.udf\xE9\r\n", {}},
      {"a path longer than any path", "saved as $APP/" + Repeated("a/", 5000) + "DebugPSSDT100tmp001.udf\r\n", {}},
      {"a line of a megabyte", std::string(1 << 20, 's') + line, {kFirst}},
      {"ten thousand times the same line", Repeated(line, 10000), {kFirst}},
  };
  // The line cut at each of its parts names nothing that may go.
  const std::string whole = line.substr(0, line.size() - 2);
  for (size_t end : {whole.find("saved"), whole.find(" as"), whole.find("$APP"), whole.find("/OptDebug/"),
                     whole.find("DebugPSSDT1"), whole.find("tmp"), whole.find(".udf"), whole.size() - 1}) {
    rows.push_back({"the line cut after byte " + std::to_string(end), whole.substr(0, end) + "\r\n", {}});
  }
  return rows;
}

std::string Substituted(std::string log, const std::string& app) {
  for (size_t at = log.find("$APP"); at != std::string::npos; at = log.find("$APP", at + app.size()))
    log.replace(at, 4, app);
  return log;
}

TEST(LogTraceHostileTest, CleanupDeletesOnlyTheSnapshotsItMay) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    ScopedEnv appDir("QORDATA_APP_DIR", dir.path().c_str());
    fs::create_directory(dir.File("OptDebug"));
    fs::create_directory(dir.File("outside"));
    for (const char* file : kPlanted) dir.Write(file, "x");
    dir.Write("OptDebug.log", Substituted(row.log, dir.path()));

    CLogTrace trace;
    EXPECT_EQ(1, trace.DebugCleanup());
    EXPECT_FALSE(fs::exists(dir.File("OptDebug.log")));
    for (const char* file : kPlanted) {
      EXPECT_EQ(row.deleted.count(file) == 0, fs::exists(dir.File(file))) << file;
    }
  }
}

}  // namespace
