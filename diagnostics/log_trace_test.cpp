/*
 * Tests CLogTrace against a real temporary application folder, set through the QORDATA_APP_DIR
 * environment variable, with a trace bound to a copy of the template design. Each test reads the
 * log back from disk and splits it on CR LF, so it checks the exact bytes the trace wrote.
 * Snapshot tests reread every saved file as a user data file and compare its record count with the
 * design's. Clean-up tests plant files, folders and links around the snapshot folder and then
 * check which survive; tests needing a link skip on Windows and fail elsewhere when none can be
 * made. The last test writes from several threads at once to check that the shared lock keeps
 * lines whole.
 */
#include "diagnostics/log_trace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/design_fixtures.h"
#include "design/user_rec_db.h"
#include "platform/string_format.h"
#include "tests/support/links.h"
#include "tests/support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Splits the way the trace's own reader does: a trailing CR LF yields no empty last line, but
// empty lines between separators are kept, so "a\r\n\r\nb" gives "a", "", "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // When the last line has no CR LF, end is the text size and start jumps past it, which ends
    // the loop.
    start = end + 2;
  }
  return lines;
}

// The size check comes first so the subtraction below cannot wrap when the tail is longer than the
// text.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A trace bound to a copy of the template design, with the application folder in
// a temporary folder.
class LogTraceTest : public ::testing::Test {
 protected:
  // Every test starts from the template's records, so snapshots have content to reread and count;
  // a failed copy ends the test at once.
  void SetUp() override { ASSERT_TRUE(design.CopyRecords(LoadedTemplate())); }

  std::string Log() const { return dir.Read("OptDebug.log"); }
  bool LogExists() const { return fs::exists(dir.File("OptDebug.log")); }
  // Snapshot log lines are expected to end with exactly this full path.
  std::string Snapshot(const std::string& name) const {
    return dir.File(qordata::JoinPath("OptDebug", name.c_str()).str());
  }

  // Links the snapshot `name` (with `folder`, the folder `name` of the application
  // folder) to `target`; false when this system makes no link.
  bool LinkSnapshot(const std::string& target, const std::string& name, bool folder = false) {
    // With `folder`, the link replaces the snapshot folder itself, which sits directly in the
    // application folder rather than inside OptDebug.
    return MakeLink(target, folder ? dir.File(name) : Snapshot(name), folder);
  }
  // What a test that needs a link does without one: on Windows, where a user may
  // not make links, it does not apply; elsewhere it fails.
  void NoLink() {
#ifdef _WIN32
    // GTEST_SKIP and FAIL return only from this helper, so callers write return NoLink() to end
    // the test themselves.
    GTEST_SKIP() << kNoLinksHere;
#else
    FAIL() << "no link could be made";
#endif
  }

  // Declared first because appDir reads its path while being built, and destroyed last, after the
  // trace and design.
  TempDir dir;
  ScopedEnv appDir{"QORDATA_APP_DIR", dir.path().c_str()};
  CUserRecDB design;
  // Built after `design`, whose address it keeps without owning it.
  CLogTrace trace{&design};
};

// Formatted lines are refused while tracing is off, yet the plain overload writes regardless, and
// a null plain line adds nothing, so the log holds exactly three lines.
TEST_F(LogTraceTest, PlainLinesAlwaysWriteFormattedOnlyWhenActive) {
  EXPECT_EQ(0, trace.WriteLine("value %d", 42));
  EXPECT_EQ(0, trace.WriteLine("name %s", "x"));
  EXPECT_FALSE(LogExists());

  EXPECT_EQ(1, trace.WriteLine("plain"));
  trace.SetActive(1);
  EXPECT_EQ(1, trace.WriteLine("value %d", 42));
  EXPECT_EQ(1, trace.WriteLine("name %s", "x"));
  EXPECT_EQ(0, trace.WriteLine(static_cast<const char*>(nullptr)));
  EXPECT_EQ("plain\r\nvalue 42\r\nname x\r\n", Log());
}

TEST_F(LogTraceTest, StartupWritesBannerAndStartLine) {
  // A null name is refused and leaves the name unset; the next name is the one the start line must
  // show.
  EXPECT_EQ(0, trace.SetAppName(nullptr));
  EXPECT_EQ(1, trace.SetAppName("Zulmar"));
  // Without `startup` nothing is written, but the active flag is still stored, as the following
  // formatted line shows.
  EXPECT_EQ(0, trace.OnStartup(1, 0));
  EXPECT_FALSE(LogExists());
  EXPECT_EQ(1, trace.WriteLine("on %d", 1));  // tracing is on all the same

  EXPECT_EQ(1, trace.OnStartup(1, 1));
  std::vector<std::string> lines = SplitLines(Log());
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("on 1", lines[0]);
  // The banner starts with two bare LF characters, not CR LF, so SplitLines keeps them inside the
  // banner line.
  EXPECT_EQ("\n\n" + std::string(69, '*'), lines[1]);
  // The date text varies, so only the fixed prefix is checked, and something must follow it.
  EXPECT_EQ(0u, lines[2].find("Log Trace for Zulmar started on "));
  EXPECT_GT(lines[2].size(), std::string("Log Trace for Zulmar started on ").size());
}

TEST_F(LogTraceTest, SnapshotsAreNumberedLoggedAndLeaveTheNameAsItWas) {
  // Tracing off returns 1 without even creating the snapshot folder.
  EXPECT_EQ(1, trace.SaveDebug(1, 5));  // tracing off: nothing at all
  EXPECT_FALSE(fs::exists(dir.File("OptDebug")));

  trace.SetActive(1);
  // Dirty before saving, to check that the flag survives the snapshot writes.
  design.SetDirty(1);
  EXPECT_EQ(1, trace.SaveDebug(1, 5));
  // The same optimisation and step again, 100 * 1 + 5 = 105, takes the next free suffix, 002
  // instead of 001.
  EXPECT_EQ(1, trace.SaveDebug(1, 5));
  ASSERT_TRUE(design.SetFileName("supply.UDF"));
  // 2 and 7 give 100 * 2 + 7 = 207, the number in the third name.
  EXPECT_EQ(1, trace.SaveDebug(2, 7));

  EXPECT_STREQ("supply.UDF", design.GetFileName());
  EXPECT_EQ(1, design.IsDirty());
  std::vector<std::string> lines = SplitLines(Log());
  ASSERT_EQ(3u, lines.size());
  const char* expected[][2] = {
      {"* Design: Design <unknown> (Opt 1, step 5) saved as ", "DebugPSSDT105tmp001.udf"},
      {"* Design: Design <unknown> (Opt 1, step 5) saved as ", "DebugPSSDT105tmp002.udf"},
      {"* Design: supply.UDF (Opt 2, step 7) saved as ", "DebugPSSDT207tmp001.udf"},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string tail = std::string(expected[i][0]) + Snapshot(expected[i][1]);
    EXPECT_TRUE(EndsWith(lines[i], tail)) << lines[i];
    EXPECT_GT(lines[i].size(), tail.size() + 1) << "date and time first";
    CUserRecDB reread;
    // Each snapshot must read back as a user data file with the design's record count.
    EXPECT_EQ(1, reread.Read(Snapshot(expected[i][1]).c_str()));
    EXPECT_EQ(design.GetRecCount(), reread.GetRecCount());
  }
}

TEST_F(LogTraceTest, DesignWithoutNameIsLeftNamedUnknown) {
  trace.SetActive(1);
  // 0 and 3 give 3, not below 1, so this is a logged snapshot; the design had no name, so it is
  // left with the placeholder.
  EXPECT_EQ(1, trace.SaveDebug(0, 3));
  EXPECT_STREQ("Design <unknown>", design.GetFileName());
}

TEST_F(LogTraceTest, StepsBelowOneSaveUnderATemporaryNameUnlogged) {
  trace.SetActive(1);
  ASSERT_TRUE(design.SetFileName("supply.UDF"));
  // 0 and 0 give 0, and -1 and 50 give -100 + 50 = -50; both are below 1, so both go to temporary
  // files in the application folder itself.
  EXPECT_EQ(1, trace.SaveDebug(0, 0));
  EXPECT_EQ(1, trace.SaveDebug(-1, 50));
  EXPECT_FALSE(LogExists());
  EXPECT_FALSE(fs::exists(dir.File("OptDebug")));
  EXPECT_STREQ("supply.UDF", design.GetFileName());

  std::vector<std::string> saved;
  // With no log and no snapshot folder, the folder's only entries are the two temporary files.
  for (const auto& entry : fs::directory_iterator(dir.path())) saved.push_back(entry.path().string());
  ASSERT_EQ(2u, saved.size());
  for (const std::string& path : saved) {
    EXPECT_EQ(0u, fs::path(path).filename().string().find("PSSDT$"));
    CUserRecDB reread;
    EXPECT_EQ(1, reread.Read(path.c_str())) << path;
  }
}

TEST_F(LogTraceTest, SnapshotWithoutDesignOrWhenAllNamesAreTakenFails) {
  CLogTrace linesOnly;
  linesOnly.SetActive(1);
  // A trace with no design fails even with tracing on.
  EXPECT_EQ(0, linesOnly.SaveDebug(1, 1));

  trace.SetActive(1);
  fs::create_directory(dir.File("OptDebug"));
  // All 254 suffixes for 100 * 1 + 1 = 101 are taken, so no free name is found and nothing is
  // written or logged.
  for (int n = 1; n <= 254; ++n) dir.Write(qordata::FormatString("OptDebug/DebugPSSDT101tmp%03d.udf", n).c_str(), "");
  EXPECT_EQ(0, trace.SaveDebug(1, 1));
  EXPECT_FALSE(LogExists());
}

TEST_F(LogTraceTest, FailedSnapshotIsNotLoggedAsSaved) {
  trace.SetActive(1);
  // A plain file named OptDebug blocks the folder, so no snapshot can be written there; the log
  // must stay unwritten and the name be restored.
  dir.Write("OptDebug", "a file where the folder should be");
  ASSERT_TRUE(design.SetFileName("supply.UDF"));
  EXPECT_EQ(0, trace.SaveDebug(1, 2));
  EXPECT_FALSE(LogExists());
  EXPECT_STREQ("supply.UDF", design.GetFileName());
}

TEST_F(LogTraceTest, CleanupDeletesTheRunsSnapshotsAndLog) {
  trace.SetActive(1);
  ASSERT_EQ(1, trace.SaveDebug(1, 5));
  ASSERT_EQ(1, trace.WriteLine(""));  // an empty line must not end the clean-up
  ASSERT_EQ(1, trace.SaveDebug(2, 7));
  // A snapshot-named file the log never mentions; with a log only named files go, so this one must
  // survive.
  dir.Write("OptDebug/DebugPSSDT999tmp001.udf", "not named in the log");

  // A second trace stands for the next run, and its clean-up rebinds it to the full log path.
  CLogTrace next(&design);
  EXPECT_EQ(1, next.DebugCleanup());
  EXPECT_EQ(dir.File("OptDebug.log"), next.GetFileName());
  EXPECT_FALSE(LogExists());
  EXPECT_FALSE(fs::exists(Snapshot("DebugPSSDT105tmp001.udf")));
  EXPECT_FALSE(fs::exists(Snapshot("DebugPSSDT207tmp001.udf")));
  EXPECT_TRUE(fs::exists(Snapshot("DebugPSSDT999tmp001.udf")));

  // After clean-up, the next run's log starts empty.
  EXPECT_EQ(1, next.WriteLine("fresh"));
  EXPECT_EQ("fresh\r\n", Log());
}

TEST_F(LogTraceTest, CleanupDeletesOnlySnapshotsInsideTheSnapshotFolder) {
  TempDir outside;
  outside.Write("DebugPSSDT105tmp001.udf", "precious");
  outside.Write("target.udf", "precious");
  fs::create_directory(dir.File("OptDebug"));
  dir.Write("OptDebug/keep.udf", "not a snapshot name");
  dir.Write("OptDebug/DebugPSSDT105tmp002.udf", "snapshot");
  dir.Write("DebugPSSDT105tmp003.udf", "beside the folder, not in it");
  fs::create_directory(dir.File("OptDebug/DebugPSSDT105tmp004.udf"));

  std::string log;
  // Each path tests one guard: outside the folder, a non-snapshot name, a real snapshot, a detour
  // out of OptDebug through "..", a folder with a snapshot name, and an absolute system path.
  for (const std::string& named :
       {outside.File("DebugPSSDT105tmp001.udf"), Snapshot("keep.udf"), Snapshot("DebugPSSDT105tmp002.udf"),
        dir.File("OptDebug/../DebugPSSDT105tmp003.udf"), Snapshot("DebugPSSDT105tmp004.udf"),
        std::string("/etc/passwd")})
    log += "12/12/26 21:06:59 * Design: x (Opt 1, step 5) saved as " + named + "\r\n";
  dir.Write("OptDebug.log", log);

  EXPECT_EQ(1, trace.DebugCleanup());
  EXPECT_FALSE(LogExists());
  EXPECT_FALSE(fs::exists(Snapshot("DebugPSSDT105tmp002.udf")));
  // The outside file shares a snapshot name, so only the folder check keeps it.
  EXPECT_EQ("precious", outside.Read("DebugPSSDT105tmp001.udf"));
  EXPECT_TRUE(fs::exists(Snapshot("keep.udf")));
  EXPECT_TRUE(fs::exists(dir.File("DebugPSSDT105tmp003.udf")));
  EXPECT_TRUE(fs::is_directory(Snapshot("DebugPSSDT105tmp004.udf")));
}

// A link with a snapshot name is not a snapshot: neither it nor its target goes.
TEST_F(LogTraceTest, CleanupLeavesALinkWithASnapshotName) {
  TempDir outside;
  outside.Write("target.udf", "precious");
  fs::create_directory(dir.File("OptDebug"));
  // The link has a snapshot name and sits in the snapshot folder, so only the regular-file check
  // keeps it from deletion.
  if (!LinkSnapshot(outside.File("target.udf"), "DebugPSSDT105tmp005.udf")) return NoLink();
  dir.Write("OptDebug.log", "x saved as " + Snapshot("DebugPSSDT105tmp005.udf") + "\r\n");

  EXPECT_EQ(1, trace.DebugCleanup());
  EXPECT_EQ("precious", outside.Read("target.udf"));
  // The link itself must survive too, not just its target.
  EXPECT_TRUE(IsLink(Snapshot("DebugPSSDT105tmp005.udf")));
}

TEST_F(LogTraceTest, CleanupNeverFollowsALinkedSnapshotFolder) {
  TempDir outside;
  outside.Write("DebugPSSDT105tmp001.udf", "precious");
  outside.Write("DebugPSSDT105tmp002.udf", "precious");
  // The whole OptDebug folder is a link to another folder, so the trace never opens it and neither
  // pass may delete through it.
  if (!LinkSnapshot(outside.path(), "OptDebug", true)) return NoLink();
  dir.Write("OptDebug.log", "x saved as " + Snapshot("DebugPSSDT105tmp001.udf") + "\r\n");

  EXPECT_EQ(1, trace.DebugCleanup());
  EXPECT_EQ(0, trace.DebugCleanup());  // the log is gone; the pattern finds nothing it may delete
  EXPECT_EQ("precious", outside.Read("DebugPSSDT105tmp001.udf"));
  EXPECT_EQ("precious", outside.Read("DebugPSSDT105tmp002.udf"));
}

// Without a log, the snapshot folder is swept of the names SaveDebug makes, in
// either case; anything else there stays, however its name begins.
TEST_F(LogTraceTest, CleanupWithoutLogDeletesSnapshotNamesInEitherCase) {
  // With neither log nor snapshot folder there is nothing to sweep, so the result is 0.
  EXPECT_EQ(0, trace.DebugCleanup());  // no folder
  fs::create_directory(dir.File("OptDebug"));
  EXPECT_EQ(0, trace.DebugCleanup());  // empty folder
  // Each kept name breaks the pattern at a different place, from the base through the digit counts
  // to text after ".udf".
  const std::vector<std::string> kept = {"Other.udf",          "DebugPSSDT.txt",        "DebugPSSDT105tmp001",
                                         "DebugPSSDTtmp001.udf", "DebugPSSDT105tmp01.udf", "DebugPSSDT105tmp001.udf.bak"};
  for (const std::string& name : kept) dir.Write("OptDebug/" + name, "kept");
  // Non-matching files alone still give 0, since the result reports whether any entry matched.
  EXPECT_EQ(0, trace.DebugCleanup());

  // Mixed-case names must match, and 7 shows the number may be a single digit.
  const std::vector<std::string> snapshots = {"DebugPSSDT105tmp001.udf", "DEBUGPSSDT105TMP002.UDF",
                                              "debugpssdt7tmp254.Udf"};
  for (const std::string& name : snapshots) dir.Write("OptDebug/" + name, "old");
  // A folder with a snapshot name counts as a match but stays, since only regular files are
  // removed.
  fs::create_directory(dir.File("OptDebug/DebugPSSDT105tmp003.udf"));
  EXPECT_EQ(1, trace.DebugCleanup());
  for (const std::string& name : snapshots) EXPECT_FALSE(fs::exists(Snapshot(name))) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(Snapshot(name))) << name;
  EXPECT_TRUE(fs::is_directory(Snapshot("DebugPSSDT105tmp003.udf")));
}

TEST_F(LogTraceTest, CleanupWithLogDeletesTheNamedSnapshotsInEitherCase) {
  fs::create_directory(dir.File("OptDebug"));
  // With a log, the upper-case named snapshot goes while a named file with the wrong extension
  // stays.
  dir.Write("OptDebug/DEBUGPSSDT105TMP001.UDF", "old");
  dir.Write("OptDebug/DebugPSSDT105tmp001.txt", "kept");
  dir.Write("OptDebug.log", "x saved as " + Snapshot("DEBUGPSSDT105TMP001.UDF") + "\r\nx saved as " +
                                Snapshot("DebugPSSDT105tmp001.txt") + "\r\n");
  EXPECT_EQ(1, trace.DebugCleanup());
  EXPECT_FALSE(fs::exists(Snapshot("DEBUGPSSDT105TMP001.UDF")));
  EXPECT_TRUE(fs::exists(Snapshot("DebugPSSDT105tmp001.txt")));
}

TEST_F(LogTraceTest, CleanupWithoutApplicationFolderFails) {
  // A folder that does not exist leaves the application folder unknown, so clean-up fails before
  // touching anything.
  ScopedEnv missing("QORDATA_APP_DIR", dir.File("no such folder").c_str());
  EXPECT_EQ(0, trace.DebugCleanup());
}

TEST_F(LogTraceTest, ResetDeletesTheLogInTheApplicationFolder) {
  // With no log yet, the deletion fails and ResetFile returns 0.
  EXPECT_EQ(0, trace.ResetFile());
  ASSERT_EQ(1, trace.WriteLine("line"));
  // The name stays bare after WriteLine, yet ResetFile still finds the log in the application
  // folder.
  EXPECT_STREQ("OptDebug.log", trace.GetFileName());
  EXPECT_EQ(1, trace.ResetFile());
  EXPECT_FALSE(LogExists());
  EXPECT_EQ(0, trace.ResetFile());
}

TEST_F(LogTraceTest, CopiesKeepTheFlagsAndTheLog) {
  trace.SetActive(1);
  trace.DebugCleanup();  // binds the log to its full path, which the copies take over
  ASSERT_EQ(dir.File("OptDebug.log"), trace.GetFileName());
  // Copying carries the active flag and the bound path, so both copies append to the same file.
  CLogTrace copy(trace);
  EXPECT_EQ(1, copy.WriteLine("n=%d", 1));
  CLogTrace assigned;
  assigned = trace;
  EXPECT_EQ(1, assigned.WriteLine("n=%d", 2));
  EXPECT_EQ("n=1\r\nn=2\r\n", Log());
}

TEST_F(LogTraceTest, LinesFromManyThreadsArriveWhole) {
  constexpr int kThreads = 4;
  constexpr int kLines = 150;
  // Long padding makes interleaved writes from different threads show up as broken or merged
  // lines.
  const std::string padding(300, '#');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &padding] {
      // Each thread has its own trace; only the static lock is shared, and every trace resolves
      // the bare log name to the same file.
      CLogTrace own;
      own.SetActive(1);
      for (int n = 0; n < kLines; ++n)
        own.WriteLine(qordata::FormatString("thread %d line %d ", t, n) + padding.c_str());
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::vector<std::string> lines = SplitLines(Log());
  // 4 * 150 = 600 distinct, whole lines show that no write was split, merged or lost.
  ASSERT_EQ(static_cast<size_t>(kThreads * kLines), lines.size());
  std::set<std::string> distinct(lines.begin(), lines.end());
  EXPECT_EQ(lines.size(), distinct.size());
  for (int t = 0; t < kThreads; ++t)
    for (int n = 0; n < kLines; ++n)
      EXPECT_EQ(1u, distinct.count(qordata::FormatString("thread %d line %d ", t, n).str() + padding));
}

}  // namespace
