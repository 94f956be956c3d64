/*
 * Tests the start-up load against a temporary database folder written by the fixture, capturing
 * every message box through SetMessageBoxHandler instead of showing it. Each test begins with
 * detach and attach, so the global databases start empty, and tests that load more than once
 * repeat that pair between loads. The fixture writes each binary file from a real database
 * serialized with Block; the capacitor file is plain text. The cases cover a full load, a folder
 * without its separator, each missing file, a damaged file, a warning that lets the load go on, a
 * second load over filled databases, the default folder and the CompareDatabases output.
 */
#include "module/startup_load.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/opl_table.h"
#include "components/opt_lim_db.h"
#include "components/picture_db.h"
#include "components/power_lim_db.h"
#include "components/trf_db.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "module/module_app.h"
#include "framework/block_cipher.h"
#include "platform/archive.h"
#include "platform/message_box.h"
#include "platform/module.h"
#include "tests/support/temp_dir.h"

namespace {
// One captured message box: its text, and its type flags, which carry the icon the tests check.
struct Shown {
  std::string text;
  unsigned type;
};

// Serializes `db` into a memory file and returns the bytes, which the fixture writes as a binary
// database file.
std::vector<unsigned char> Block(IQorAbstractDB& db) {
  CMemFile memory;
  CArchive ar(&memory, CArchive::store);
  db.Serialize(ar);
  return memory.Detach();
}

// An efficiency point with fixed fields where only `id` and `pout` vary. Two points with the same
// `pout` and different ids are the duplicate the efficiency test builds.
std::unique_ptr<CQorCompEffRec> Point(int id, double pout) {
  auto point = std::make_unique<CQorCompEffRec>();
  point->m_nID = id;
  point->m_nGID = 1;
  point->m_dVACMin = 85;
  point->m_dVOut = 12;
  point->m_dPOut = pout;
  point->m_dEfficiency = 80;
  return point;
}

// A database folder holding one small file of each kind, and a capture of every
// message box shown while the test runs. The global databases start empty.
class StartupLoadTest : public ::testing::Test {
 protected:
  // Detach then attach gives fresh empty globals even when an earlier test left them filled. The
  // handler answers IDOK so no box waits for a user, and the old handler is kept for TearDown.
  void SetUp() override {
    QorDataExtDetach();
    QorDataExtAttach();
    previous = SetMessageBoxHandler([this](const char*, const char* text, unsigned type) {
      shown.push_back({text, type});
      return IDOK;
    });
    folder = dir.File("");  // the folder with its separator, as a host names it
    WriteAll();
  }
  // The handler is restored and the globals are emptied so that later tests, including those
  // outside this fixture, start clean.
  void TearDown() override {
    SetMessageBoxHandler(previous);
    QorDataExtDetach();
    QorDataExtAttach();
  }

  // Writes the bytes unchanged; the std::string carries NUL and high bytes as data.
  void Put(const char* name, const std::vector<unsigned char>& bytes) {
    dir.Write(name, std::string(bytes.begin(), bytes.end()));
  }

  // Each file is named QorDb$ plus the kind LoadAllDB asks for. An ASSERT failing here returns
  // from WriteAll only, leaving the later files unwritten.
  void WriteAll() {
    CErrorDB messages;
    auto message = std::make_unique<CErrRecord>();
    message->m_nID = 7;
    message->m_strName = "OVERLOAD";
    ASSERT_EQ(1, messages.AddRecord(message.release(), 1));
    Put("QorDb$.err", Block(messages));
    // Text, one value per line, loaded as three capacitor records.
    dir.Write("QorDb$.cap", "1.0\r\n2.2\r\n4.7\r\n");
    CQorCompDB devices;
    auto device = std::make_unique<CQorCompRec>();
    device->m_nID = 12;
    ASSERT_EQ(1, devices.AddRecord(device.release(), 1));
    Put("QorDb$.jax", Block(devices));
    CCompEffDB efficiency;
    ASSERT_EQ(1, efficiency.AddRecord(Point(1, 10).release(), 1));
    Put("QorDb$.elf", Block(efficiency));
    CTrfDB cores;
    ASSERT_EQ(1, cores.AddRecord(new CTrfRecord("EE16", 19.2, 34.5, 1100, 8.5, 20, 0, 0, 0), 1));
    Put("QorDb$.trf", Block(cores));
    CPowerLimDB intervals;
    auto interval = std::make_unique<CPilRecord>();
    interval->m_eOptim = eOptimCost;
    interval->m_nPilID = 1;
    interval->m_dPMax = 300;
    ASSERT_EQ(1, intervals.AddRecord(interval.release(), 1));
    Put("QorDb$.pil", Block(intervals));
    COptLimDB limits;
    auto limit = std::make_unique<COPLRecord>();
    limit->m_nID = 1;
    limit->m_strName = "DGOAL";
    limit->m_eOptim = eOptimCost;
    limit->m_nPilID = 1;
    ASSERT_EQ(1, limits.AddRecord(limit.release(), 1));
    Put("QorDb$.opl", Block(limits));
  }

  TempDir dir;
  std::string folder;
  std::vector<Shown> shown;
  MessageBoxHandler previous;
};
}  // namespace

// A full load shows no box. The template and picture counts do not come from the folder, since
// ReadPSSDT and the pictures' Load take no path.
TEST_F(StartupLoadTest, EverythingPresentLoadsSilently) {
  ASSERT_EQ(1, LoadAllDB(CString(folder)));
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(1, GetErrorDB()->GetRecCount());
  EXPECT_EQ(287, GetUdfDB()->GetRecCount());
  EXPECT_EQ(3, GetCapacityDB()->GetRecCount());
  EXPECT_EQ(1, GetCompDB()->GetRecCount());
  EXPECT_EQ(1, GetEffDB()->GetRecCount());
  EXPECT_EQ(1, GetTransDB()->GetRecCount());
  EXPECT_EQ(1, GetOPLDB()->GetCount());
  EXPECT_EQ(26, GetDesignPictDB()->GetCount());
  EXPECT_EQ(15, GetCompPictDB()->GetCount());
  EXPECT_EQ(1, SaveAllDB(CString(folder)));
}

// dir.path() has no trailing separator, so the load must add it before building each file's path.
TEST_F(StartupLoadTest, AFolderWithoutItsSeparatorLoadsTheSame) {
  const CString bare(dir.path().c_str());
  ASSERT_EQ(1, LoadAllDB(bare));
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(3, GetCapacityDB()->GetRecCount());
  EXPECT_EQ(1, GetTransDB()->GetRecCount());
  // A missing file is still named inside the folder, not beside it.
  QorDataExtDetach();
  QorDataExtAttach();
  std::remove(dir.File("QorDb$.cap").c_str());
  // The missing-file message must show the separator between the folder and the file name.
  EXPECT_EQ(0, LoadAllDB(bare));
  ASSERT_EQ(1u, shown.size());
  EXPECT_NE(std::string::npos, std::string(shown[0].text).find("File: " + dir.File("QorDb$.cap") + "\n"));
}

TEST_F(StartupLoadTest, AMissingFileIsNamedAndEndsTheLoad) {
  // Each file, with how many of the databases loaded before it hold records.
  const char* order[] = {"QorDb$.err", "QorDb$.cap", "QorDb$.jax", "QorDb$.elf", "QorDb$.trf", "QorDb$.opl",
                         "QorDb$.pil"};
  // Each round restarts from empty globals, removes one file, expects exactly one stop message
  // naming it, then puts the file back for the next round.
  for (const char* name : order) {
    SCOPED_TRACE(name);
    QorDataExtDetach();
    QorDataExtAttach();
    shown.clear();
    // Read before removing, so the same bytes can be written back.
    std::string saved = dir.Read(name);
    std::remove(dir.File(name).c_str());
    EXPECT_EQ(0, LoadAllDB(CString(folder)));
    // Exactly one box, because the load stops at the first missing file.
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Database load failed. File not found: \nFile: " + dir.File(name) +
                  "\nPlease Create or Copy File Before Rerunning Zulmar Program.",
              shown[0].text);
    EXPECT_EQ(static_cast<unsigned>(MB_ICONSTOP), shown[0].type);
    dir.Write(name, saved);
  }
  // With the cores missing, everything before them was loaded.
  QorDataExtDetach();
  QorDataExtAttach();
  std::string saved = dir.Read("QorDb$.trf");
  std::remove(dir.File("QorDb$.trf").c_str());
  // The steps before trf stay loaded, and trf's own database is left empty.
  EXPECT_EQ(0, LoadAllDB(CString(folder)));
  EXPECT_EQ(3, GetCapacityDB()->GetRecCount());
  EXPECT_EQ(1, GetCompDB()->GetRecCount());
  EXPECT_EQ(1, GetEffDB()->GetRecCount());
  EXPECT_EQ(0, GetTransDB()->GetRecCount());
  dir.Write("QorDb$.trf", saved);
}

// Text where a binary block is expected is a failure other than validation, so the load returns 0
// and the message quotes the database's cause.
TEST_F(StartupLoadTest, ADamagedFileShowsTheCause) {
  dir.Write("QorDb$.jax", "not a database");
  EXPECT_EQ(0, LoadAllDB(CString(folder)));
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ("Error during database load\nFile: " + dir.File("QorDb$.jax") +
                "\nCause: Incompatible database version. Cannot be loaded.\nPlease Create or Copy File Before "
                "Rerunning Zulmar Program.",
            shown[0].text);
}

// Efficiency is the one step whose validation failure only warns, so the load returns 1 and still
// reaches the cores after it.
TEST_F(StartupLoadTest, DuplicateEfficiencyPointsWarnAndTheLoadGoesOn) {
  // Two blocks' records joined: the second point repeats the first one's key.
  CCompEffDB first, second;
  ASSERT_EQ(1, first.AddRecord(Point(1, 10).release(), 1));
  ASSERT_EQ(1, second.AddRecord(Point(2, 10).release(), 1));
  std::vector<unsigned char> a = Block(first), b = Block(second);
  // Each block goes through the cipher before splicing, and the joined bytes go through it once
  // more before being written.
  qordata::ApplyBlockCipher(a.data(), a.size(), qordata::GetCipherKey());
  qordata::ApplyBlockCipher(b.data(), b.size(), qordata::GetCipherKey());
  // head = 1 + 15 + 16 = 32, the number of leading bytes of the second block dropped before the
  // rest is appended to the first.
  const size_t head = 1 + std::string("Efficiency File").size() + 16;
  a.insert(a.end(), b.begin() + static_cast<long>(head), b.end());
  qordata::ApplyBlockCipher(a.data(), a.size(), qordata::GetCipherKey());
  Put("QorDb$.elf", a);
  ASSERT_EQ(1, LoadAllDB(CString(folder)));
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(static_cast<unsigned>(MB_ICONEXCLAMATION), shown[0].type);
  EXPECT_EQ(1, GetTransDB()->GetRecCount());
}

// The template value set after the first load survives the second, because LoadTemplate skips a
// filled database; for the same reason the removed err file is never opened.
TEST_F(StartupLoadTest, ASecondLoadKeepsMessagesAndTemplateAndWarnsAboutPictures) {
  ASSERT_EQ(1, LoadAllDB(CString(folder)));
  GetUdfDB()->SetValue(1, 100.0, 1);
  std::remove(dir.File("QorDb$.err").c_str());
  ASSERT_EQ(1, LoadAllDB(CString(folder)));
  EXPECT_EQ(100.0, GetUdfDB()->GetValue(1));
  // The limit definitions are already held: a warning, then one per picture database.
  ASSERT_EQ(3u, shown.size());
  EXPECT_EQ(0u, shown[0].text.find("Error during database load\nFile: Error during load Qor$.opl or Qor$.pil "
                                    "databases\nCause: Duplicate limit definition 1"));
  EXPECT_EQ(static_cast<unsigned>(MB_ICONEXCLAMATION), shown[0].type);
  // Each picture set reports its own duplicate, with an empty file name and an exclamation icon.
  for (const Shown& s : std::vector<Shown>(shown.begin() + 1, shown.end())) {
    EXPECT_EQ("Error during database load\nFile: \nCause: Duplicate record ID!\n\nPlease Create or Copy File Before "
              "Rerunning Zulmar Program.",
              s.text);
    EXPECT_EQ(static_cast<unsigned>(MB_ICONEXCLAMATION), s.type);
  }
  // With both already held, these return 1 at once.
  EXPECT_EQ(1, LoadErrorDB());
  EXPECT_EQ(1, LoadPSSDT());
}

// ScopedEnv sets the application folder, so the expected path is that folder joined with "QorData"
// plus one separator.
TEST_F(StartupLoadTest, DefaultFolderIsBesideTheApplication) {
  ScopedEnv app("QORDATA_APP_DIR", dir.path().c_str());
  EXPECT_EQ(dir.File("QorData") + qordata::kPathSeparator, GetDefaultDirDB().str());
}

// Before attach every accessor gives null, and LoadAllDB returns 0 at its first check without
// reading the folder. A second attach keeps the same objects, and the design database starts
// empty.
TEST(AccessorsTest, NullBeforeAttachAndStableAfter) {
  QorDataExtDetach();
  EXPECT_EQ(nullptr, GetCapacityDB());
  EXPECT_EQ(nullptr, GetUdfDB());
  EXPECT_EQ(nullptr, GetOPLDB());
  EXPECT_EQ(0, LoadAllDB(CString("/nowhere/")));
  QorDataExtAttach();
  CCapacityDB* first = GetCapacityDB();
  ASSERT_NE(nullptr, first);
  QorDataExtAttach();
  EXPECT_EQ(first, GetCapacityDB());
  EXPECT_EQ(0, GetUdfDB()->GetRecCount());
}

// a and b differ only in the header and in b's extra last line, and they compare equal with no
// output. c differs in its second line, which is printed between the two file names. A missing
// second file fails at open.
TEST(CompareDatabasesTest, ReportsDifferingLines) {
  TempDir dir;
  dir.Write("a.txt", "\"Title 4.0.0  01/01/01 00:00:00\"\r\n\"line one\"\r\n\"line two\"\r\n");
  dir.Write("b.txt", "\"Title 4.0.0  02/02/02 00:00:00\"\r\n\"line one\"\r\n\"line two\"\r\n\"extra\"\r\n");
  dir.Write("c.txt", "\"Title\"\r\n\"line one\"\r\n\"line 2\"\r\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(1, CompareDatabases(dir.File("a.txt").c_str(), dir.File("b.txt").c_str(), 0));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, CompareDatabases(dir.File("a.txt").c_str(), dir.File("c.txt").c_str(), 0));
  EXPECT_EQ("\n****\t" + dir.File("a.txt") + "   ****\nline two\n****\t" + dir.File("c.txt") +
                "  ****\nline 2\n----------------------",
            testing::internal::GetCapturedStdout());
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, CompareDatabases(dir.File("a.txt").c_str(), dir.File("missing.txt").c_str(), 0));
  // The system's text, in the user's language.
  EXPECT_EQ(std::string(" >>") + qordata::GetSystemErrorText(ENOENT).c_str() + "<< ",
            testing::internal::GetCapturedStdout());
}
