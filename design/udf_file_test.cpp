/*
 * Tests for reading and writing the text user data file through CUserRecDB: the embedded template,
 * header parsing, how selection variables are renumbered between file and internal values,
 * write-then-read round trips, skipped lines, and failure paths. Every test starts with the
 * template loaded by SetUp. Text content goes through ReadText, which saves it into a temporary
 * folder and calls Read, so the whole chain runs: open, start from the template, parse, then check
 * records. Only InputTypeNumberingBeforeTheLimitsDecide feeds ReadUDF directly from memory, so
 * that CheckRecords does not run.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/design_fixtures.h"
#include "tests/support/failing_save.h"
#include "design/user_rec_db.h"
#include "platform/archive.h"
#include "platform/module.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds a quoted header line with the given version, then two blanks and a fixed stamp, so
// ParseFileHeader finds a blank after the version.
std::string Header(const std::string& version) { return Quoted("User Data File " + version + "  12/25/01 23:59:59"); }

// Names of everything in the temporary folder, used to prove that a write leaves no extra files
// behind.
std::vector<std::string> FolderEntries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// The lines of a written file, without quotes and line ends.
std::vector<std::string> FileLines(const std::string& bytes) {
  std::vector<std::string> lines;
  // Splits on CRLF and strips one quote from each end, failing the test on any line that is not
  // quoted; a trailing CRLF ends the loop, because start then equals the size.
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    EXPECT_EQ('"', line.front());
    EXPECT_EQ('"', line.back());
    lines.push_back(line.substr(1, line.size() - 2));
    start = end + 2;
  }
  return lines;
}

// The value field takes columns 84 to 104, the same place CUDFRecord::ParseColumns reads the value
// text from.
std::string ValueColumn(const std::string& line) { return line.substr(84, 21); }

class UdfFileTest : public ::testing::Test {
 protected:
  // Loads the template before each test, so that Read, ReadPSSDT and CopyRecords all have a
  // template record to start from.
  void SetUp() override { LoadedTemplate(); }

  // Reads `content` as a file into `design`.
  int ReadText(CUserRecDB& design, const std::string& content, const char* name = "in.UDF") {
    // Saves `content` under `name` in the test's folder, so every call with the same name replaces
    // the previous file.
    dir.Write(name, content);
    return design.Read(dir.File(name).c_str());
  }

  TempDir dir;
};

TEST_F(UdfFileTest, TemplateReadsIntoInternalNumbering) {
  CUserRecDB d;
  ASSERT_EQ(1, d.ReadPSSDT());
  EXPECT_EQ(0, d.GetLastError());
  EXPECT_EQ(287, d.GetRecCount());
  EXPECT_EQ(288, d.GetNewRecordID());
  EXPECT_STREQ("User Data File 4.0.0  05/16/01 16:18:59", d.GetHeaderLine());
  EXPECT_EQ(4, d.GetFileHeader()->major);
  EXPECT_EQ(1, d.GetFileHeader()->valid);
  // Variables 31, 150 and 158 are compared with the input type, optimization and family accessors
  // in later tests; here they show the template's values are already internal numbers.
  EXPECT_EQ(0, d.GetValue(31));
  EXPECT_EQ(256, d.GetValue(150));
  EXPECT_EQ(14, d.GetValue(158));
  EXPECT_EQ(12, d.GetValue(159));
  EXPECT_EQ(eInvtUniversal, d.GetINVType());
  EXPECT_EQ(eOptimCost, d.GetOptType());
  EXPECT_EQ(eFamilyJaxKQ130, d.GetFamily());
  EXPECT_EQ(ePackageYF, d.GetPackage());
  EXPECT_EQ(eRegionAmericas, d.GetCoreRegion());
  EXPECT_EQ(0, d.GetJAXID());
  EXPECT_EQ(0, d.GetTransID());
  EXPECT_EQ(0, d.GetUserSet(1));
  EXPECT_EQ(999, d.GetValue("M"));
  EXPECT_EQ(0, d.GetCustomTrfDB()->GetCount());
}

TEST_F(UdfFileTest, HeaderOnlyFileGivesTheTemplate) {
  CUserRecDB d;
  // A header with no variable lines leaves all 287 template records in place, and the text path
  // sets the flyback topology.
  ASSERT_EQ(1, ReadText(d, Header("3.0.0")));
  EXPECT_EQ(287, d.GetRecCount());
  EXPECT_EQ(0, d.GetValue(31));
  EXPECT_EQ(256, d.GetValue(150));
  EXPECT_EQ(14, d.GetValue(158));
  EXPECT_EQ(eOptimCost, d.GetOptType());
  EXPECT_EQ(ePackageYF, d.GetPackage());
  EXPECT_EQ(eFlyback, d.GetTopology());
}

TEST_F(UdfFileTest, OnlyValuesTheFileSuppliesAreRenumbered) {
  CUserRecDB d;
  // The file supplies only variable 150, as file number 2, which becomes 512. Variables 31 and 158
  // come from the template and keep their values, because they are already internal.
  ASSERT_EQ(1, ReadText(d, Header("3.0.0") + WithValue(TemplateLine(150), "2")));
  EXPECT_EQ(512, d.GetValue(150));
  EXPECT_EQ(eOptimEfficiency, d.GetOptType());
  EXPECT_EQ(0, d.GetValue(31));
  EXPECT_EQ(14, d.GetValue(158));
}

TEST_F(UdfFileTest, FileNumberingOfSelections) {
  struct Case {
    int id;
    const char* fileValue;
    double internal;
  } cases[] = {
      {150, "-1", 0},   {150, "0", 0},     {150, "1", 256},  {150, "2", 512}, {150, "3", 1280},
      {150, "4", 1536}, {150, "5", 0},     {150, "7", 0},    {158, "19", 19}, {158, "14", 14},
      {158, "20", 14},  {158, "3", 14},
  };
  for (const Case& c : cases) {
    CUserRecDB d;
    ASSERT_EQ(1, ReadText(d, Header("3.0.0") + WithValue(TemplateLine(c.id), c.fileValue))) << c.id;
    EXPECT_EQ(c.internal, d.GetValue(c.id)) << c.id << " " << c.fileValue;
  }
}

// Before the line limits decide the input type, the file's INVT is renumbered.
TEST_F(UdfFileTest, InputTypeNumberingBeforeTheLimitsDecide) {
  struct Case {
    const char* fileValue;
    int internal;
  } cases[] = {{"1", 2}, {"2", 3}, {"3", 0}, {"4", 1}, {"5", 20}, {"0", 20}, {"11", 20}};
  for (const Case& c : cases) {
    CUserRecDB d;
    // CopyRecords stands in for the template start that Read would do, and ReadUDF is then called
    // alone, so the line limits never get to change the input type.
    ASSERT_TRUE(d.CopyRecords(LoadedTemplate()));
    const std::string text = Header("3.0.0") + WithValue(TemplateLine(31), c.fileValue);
    CMemFile memory(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    CArchive ar(&memory, CArchive::load);
    ASSERT_EQ(1, d.ReadUDF(ar));
    EXPECT_EQ(c.internal, d.GetValue(31)) << c.fileValue;
    EXPECT_EQ(c.internal, d.GetINVType()) << c.fileValue;
  }
}

TEST_F(UdfFileTest, WrittenDesignReadsBack) {
  CUserRecDB d;
  ASSERT_EQ(1, d.ReadPSSDT());
  d.SetValue(3, 60, 0);
  d.SetValue(1, 98, 0);
  d.SetValue(2, 135, 0);
  d.SetValue(5, 12.345, 0);
  d.SetUserSet(5, 1);
  d.SetValue(6, 1.23456, 0);
  // Variable 200 lies past the last ID the text form carries, so the file holds no line for it and
  // reading back gives the template's 0.
  d.SetValue(200, 3, 0);
  d.SetStrValue(148, "KQ224");
  d.SetINVType(eInvtSingle115);
  d.SetFamily(eFamilyJax22X);
  d.SetOptType(eOptimEfficiency);
  d.SetJAXID(12);
  d.SetTransID(7);
  ASSERT_EQ(1, d.IsDirty());
  const std::string path = dir.File("design.UDF");
  // Write converts the selections through CWrittenValues, so the design itself still holds the
  // internal numbers afterwards, as the checks on 31, 150 and 158 show.
  ASSERT_EQ(1, d.Write(path.c_str()));
  EXPECT_EQ(0, d.IsDirty());
  // The write goes through an atomic file, so the folder holds only the final file and no
  // temporary one.
  EXPECT_EQ(std::vector<std::string>{"design.UDF"}, FolderEntries(dir));
  EXPECT_EQ(2, d.GetValue(31));
  EXPECT_EQ(512, d.GetValue(150));
  EXPECT_EQ(18, d.GetValue(158));

  const std::vector<std::string> lines = FileLines(dir.Read("design.UDF"));
  // One header line plus one line for each ID from 1 to 180; every variable line is 108 characters
  // wide.
  ASSERT_EQ(181u, lines.size());
  EXPECT_EQ("User Data File 3.0.0  12/25/01 23:59:59", lines[0]);
  for (int id = 1; id <= 180; ++id) {
    EXPECT_EQ(108u, lines[id].size());
    EXPECT_EQ(id, std::stoi(lines[id].substr(0, 3)));
  }
  EXPECT_EQ("1.0000", ValueColumn(lines[31]).substr(0, 6));
  EXPECT_EQ("2.0000", ValueColumn(lines[150]).substr(0, 6));
  EXPECT_EQ("18.0000", ValueColumn(lines[158]).substr(0, 7));
  EXPECT_EQ("12.0000", ValueColumn(lines[42]).substr(0, 7));
  EXPECT_EQ("7.0000", ValueColumn(lines[56]).substr(0, 6));
  EXPECT_EQ("KQ224 ", ValueColumn(lines[148]).substr(0, 6));
  // Column 107 holds the user-set flag: '1' for variable 5, which was marked user-set, and a blank
  // for variable 6.
  EXPECT_EQ('1', lines[5][107]);
  EXPECT_EQ(' ', lines[6][107]);

  CUserRecDB back;
  ASSERT_EQ(1, back.Read(path.c_str()));
  EXPECT_EQ(287, back.GetRecCount());
  EXPECT_EQ(12.345, back.GetValue(5));
  EXPECT_EQ(1, back.GetUserSet(5));
  // The value field is written with four decimals, so 1.23456 comes back as 1.2346.
  EXPECT_EQ(1.2346, back.GetValue(6));
  EXPECT_EQ(0, back.GetUserSet(6));
  EXPECT_EQ(0, back.GetValue(200));
  EXPECT_STREQ("KQ224", back.GetStrValue(148));
  EXPECT_EQ(eInvtSingle115, back.GetINVType());
  EXPECT_EQ(2, back.GetValue(31));
  EXPECT_EQ(eOptimEfficiency, back.GetOptType());
  EXPECT_EQ(eFamilyJax22X, back.GetFamily());
  EXPECT_EQ(ePackageYF, back.GetPackage());
  EXPECT_EQ(12, back.GetJAXID());
  EXPECT_EQ(7, back.GetTransID());
}

// A design written with a DC input type carries INVT 5; reading it back, the type
// is what the line limits give.
TEST_F(UdfFileTest, DirectCurrentInputTypeIsDecidedByTheLimits) {
  struct Case {
    int frequency, vMin, vMax;
    EInvtType readBack;
  } cases[] = {{50, 85, 265, eInvtUniversal}, {0, 36, 72, eInvtDcLow}, {0, 200, 375, eInvtDcHigh},
               {0, 48, 60, eInvtUserDc}};
  for (const Case& c : cases) {
    CUserRecDB d;
    ASSERT_EQ(1, d.ReadPSSDT());
    d.SetValue(3, c.frequency, 0);
    d.SetValue(1, c.vMin, 0);
    d.SetValue(2, c.vMax, 0);
    d.SetINVType(eInvtDcLow);
    const std::string path = dir.File("dc.UDF");
    ASSERT_EQ(1, d.Write(path.c_str()));
    // Every DC input type is written as file number 5. On reading, 5 is only the starting point,
    // and CheckRecords picks the type from the frequency and voltage limits: at 50 Hz with 85 to
    // 265 V the result is universal.
    EXPECT_EQ("5.0000", ValueColumn(FileLines(dir.Read("dc.UDF"))[31]).substr(0, 6));
    CUserRecDB back;
    ASSERT_EQ(1, back.Read(path.c_str()));
    EXPECT_EQ(c.readBack, back.GetINVType()) << c.frequency << "/" << c.vMin << "/" << c.vMax;
    EXPECT_EQ(c.readBack, back.GetValue(31));
  }
}

TEST_F(UdfFileTest, NoOptimizationIsWrittenAsMinusOne) {
  CUserRecDB d;
  ASSERT_EQ(1, d.ReadPSSDT());
  ASSERT_EQ(1, d.SetOptType(eOptimNone));
  const std::string path = dir.File("none.UDF");
  ASSERT_EQ(1, d.Write(path.c_str()));
  // With no optimization, the file gets -1, while the design keeps the internal value 0 for
  // variable 150.
  EXPECT_EQ("-1.0000", ValueColumn(FileLines(dir.Read("none.UDF"))[150]).substr(0, 7));
  EXPECT_EQ(0, d.GetValue(150));
  CUserRecDB back;
  ASSERT_EQ(1, back.Read(path.c_str()));
  EXPECT_EQ(eOptimNone, back.GetOptType());
  EXPECT_EQ(0, back.GetValue(150));
}

TEST_F(UdfFileTest, FrozenSelectionsAreRenumberedToo) {
  CUserRecDB d;
  // The third argument to WithValue marks a line as user-set (frozen). ReadUDF still renumbers
  // these values because it sets them with force 1; family file number 3 is out of range and falls
  // back to 14.
  ASSERT_EQ(1, ReadText(d, Header("3.0.0") + Quoted(WithValue(TemplateLine(31), "1", true)) +
                               Quoted(WithValue(TemplateLine(150), "2", true)) +
                               Quoted(WithValue(TemplateLine(158), "3", true))));
  EXPECT_EQ(eInvtSingle115, d.GetINVType());
  EXPECT_EQ(2, d.GetValue(31));
  EXPECT_EQ(eOptimEfficiency, d.GetOptType());
  EXPECT_EQ(512, d.GetValue(150));
  EXPECT_EQ(eFamilyJaxKQ130, d.GetFamily());
  EXPECT_EQ(14, d.GetValue(158));

  const std::string path = dir.File("frozen.UDF");
  ASSERT_EQ(1, d.Write(path.c_str()));
  const std::vector<std::string> lines = FileLines(dir.Read("frozen.UDF"));
  // Writing back gives the file numbers 1 and 2 again, and variable 150 in the design keeps its
  // internal 512.
  EXPECT_EQ("1.0000", ValueColumn(lines[31]).substr(0, 6));
  EXPECT_EQ("2.0000", ValueColumn(lines[150]).substr(0, 6));
  EXPECT_EQ(512, d.GetValue(150));
}

TEST_F(UdfFileTest, RecordLinesMergeValuesOnly) {
  // Changes the template line's max (columns 53 to 62), type and digits (38 to 42) and description
  // (13 to 37). The checks after the read show that only the value and the user-set flag reach an
  // existing record.
  std::string altered = WithValue(TemplateLine(1), "100", true);
  altered.replace(53, 10, "999       ");  // Max
  altered.replace(38, 5, "F6.2 ");
  altered.replace(13, 25, "Changed description      ");
  CString extra;
  // An ID the template lacks is added whole, with its own max, value and output flag, which raises
  // the record count to 288.
  CUDFRecord(400, "EXTRA", "Extra variable", UDF_FLOAT, "%6.2f", 0, 9, 1, 2.5, 1).MakeLine(extra, 0);
  CUserRecDB d;
  ASSERT_EQ(1, ReadText(d, Header("3.0.0") + "\r\n" + altered + "\r\n" + Quoted(extra.str())));
  const CUDFRecord* vacmin = d.Find(1);
  EXPECT_EQ(100, vacmin->GetValue());
  EXPECT_STREQ("100", vacmin->GetStringValue());
  EXPECT_EQ(1, vacmin->GetUserSet());
  EXPECT_EQ(325, vacmin->GetMaxValue());
  EXPECT_STREQ("%4.0d", vacmin->GetFormatUS());
  EXPECT_STREQ("Min Input AC Voltage, V", vacmin->m_strDescription);
  const CUDFRecord* added = d.Find("EXTRA");
  ASSERT_NE(nullptr, added);
  EXPECT_EQ(400u, added->GetID());
  EXPECT_EQ(9, added->GetMaxValue());
  EXPECT_EQ(2.5, added->GetValue());
  EXPECT_EQ(1, added->m_bIsOutput);
  EXPECT_EQ(288, d.GetRecCount());
}

TEST_F(UdfFileTest, FileHeaderChecks) {
  struct Case {
    const char* line;
    int readResult, parseResult;
    int major, minor, build;
  } cases[] = {
      {"\"User Data File 3.0.0  12/25/01 23:59:59\"", 1, 1, 3, 0, 0},
      {"User Data File 1.0.14  05/16/01 16:18:59", 1, 1, 1, 0, 14},
      {"\"User Data File 2.5.1  05/16/01\"", 1, 1, 2, 5, 1},
      {"User Data File 3.0.0x  12/25/01", 1, 1, 3, 0, 0},
      {"Old User Data File 4.1.2  12/25/01", 1, 1, 4, 1, 2},
      {"User Data File 99999999999.0.1  12/25/01", 1, 1, 2147483647, 0, 1},
      {"User Data File 0.9.1  12/25/01", 1, 0, 0, 9, 1},
      {"User Data File 3.0  12/25/01", 1, 0, -1, -1, -1},
      {"User Data File 3.0.0", 1, 0, -1, -1, -1},
      {"User Data File  3.0.0  12/25/01", 1, 0, -1, -1, -1},
      {"user data file 3.0.0  12/25/01", 0, 0, -1, -1, -1},
      {"Trans. Param's 4.0.0  12/25/01", 0, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    dir.Write("header.UDF", std::string(c.line) + "\r\n" + TemplateLine(1) + "\r\n");
    CUserRecDB d;
    EXPECT_EQ(c.readResult, d.ReadFileHeader(dir.File("header.UDF").c_str())) << c.line;
    EXPECT_EQ(c.readResult ? 0 : 1, d.GetLastError()) << c.line;
    EXPECT_EQ(c.parseResult, d.ParseFileHeader()) << c.line;
    EXPECT_EQ(c.parseResult ? 0 : 1, d.GetLastError()) << c.line;
    if (c.major >= 0) {
      EXPECT_EQ(1, d.GetFileHeader()->valid) << c.line;
      EXPECT_EQ(c.major, d.GetFileHeader()->major) << c.line;
      EXPECT_EQ(c.minor, d.GetFileHeader()->minor) << c.line;
      EXPECT_EQ(c.build, d.GetFileHeader()->build) << c.line;
    } else {
      EXPECT_EQ(0, d.GetFileHeader()->valid) << c.line;
    }
  }
  CUserRecDB empty;
  dir.Write("empty.UDF", "");
  // An empty file gives no first line, which is error 1. A missing file fails to open, which is
  // error 80 with the system's no-such-file text.
  EXPECT_EQ(0, empty.ReadFileHeader(dir.File("empty.UDF").c_str()));
  EXPECT_EQ(1, empty.GetLastError());
  int code = 0;
  EXPECT_EQ(0, empty.ReadFileHeader(dir.File("missing.UDF").c_str()));
  EXPECT_NE(std::string::npos, empty.GetLastError(code).str().find(qordata::GetSystemErrorText(ENOENT).str()));
  EXPECT_EQ(80, code);
}

TEST_F(UdfFileTest, ReadFailures) {
  struct Case {
    const char* what;
    std::string content;
    int code;
    const char* text;
  } cases[] = {
      {"empty file", "", 80, ""},
      {"other kind of file", Quoted("Trans. Param's 4.0.0  12/25/01 23:59:59") + Quoted(TemplateLine(5)), 1, ""},
      {"version without date", Quoted("User Data File 3.0.0") + Quoted(TemplateLine(5)), 1, ""},
  };
  for (const Case& c : cases) {
    CUserRecDB d;
    EXPECT_EQ(0, ReadText(d, c.content)) << c.what;
    int code = 0;
    EXPECT_STREQ(c.text, d.GetLastError(code)) << c.what;
    EXPECT_EQ(c.code, code) << c.what;
    EXPECT_EQ(287, d.GetRecCount()) << c.what;
  }

  CUserRecDB kept;
  ASSERT_EQ(1, kept.ReadPSSDT());
  kept.SetValue(5, 4, 0);
  // The missing file fails to open before StartFromTemplate runs, so the changed value 4 is kept.
  EXPECT_EQ(0, kept.Read(dir.File("missing.UDF").c_str()));
  int code = 0;
  EXPECT_NE(std::string::npos, kept.GetLastError(code).str().find(qordata::GetSystemErrorText(ENOENT).str()));
  EXPECT_EQ(80, code);
  EXPECT_EQ(4, kept.GetValue(5));
}

TEST_F(UdfFileTest, WriteFailureKeepsThePreviousFile) {
  CUserRecDB d;
  ASSERT_EQ(1, d.ReadPSSDT());
  const std::string path = dir.File("keep.UDF");
  ASSERT_EQ(1, d.Write(path.c_str()));
  const std::string before = dir.Read("keep.UDF");
  d.SetValue(5, 33, 0);

  // WithFailingSave wraps the second Write. The result must be 0 with code 71, and the file bytes
  // and the folder listing must match the earlier ones.
  const int result = WithFailingSave(path, 4096, [&] { return d.Write(path.c_str()); });

  EXPECT_EQ(0, result);
  EXPECT_EQ(71, d.GetLastError());
  EXPECT_EQ(before, dir.Read("keep.UDF"));
  EXPECT_EQ(std::vector<std::string>{"keep.UDF"}, FolderEntries(dir));
  // A failed write leaves the design's internal numbering in place; 256 is the template's
  // optimization value.
  EXPECT_EQ(256, d.GetValue(150));

  std::filesystem::create_directory(dir.File("folder"));
  // A folder as target, and a path through a folder that does not exist, both fail with code 71.
  // Only keep.UDF and the new folder end up in the test folder.
  EXPECT_EQ(0, d.Write(dir.File("folder").c_str()));
  EXPECT_EQ(71, d.GetLastError());
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
  EXPECT_EQ(0, d.Write(dir.File("no/such/folder.UDF").c_str()));
  EXPECT_EQ(71, d.GetLastError());
  EXPECT_EQ(2u, FolderEntries(dir).size());
}

}  // namespace

namespace {

// A line whose ID columns hold no number is no variable: skipped, counted and
// noted, never merged as a variable 0. A well-formed ID the template lacks still
// adds its variable.
TEST_F(UdfFileTest, LinesThatAreNotVariablesAreSkippedAndCounted) {
  std::string unknown = TemplateLine(1);
  unknown.replace(0, 13, "300EXTRA     ");
  // Four lines are skipped: the text line, the "12x" ID, the all-blank line (empty once trimmed),
  // and the line starting with a NUL byte. ID 300 and " 7 " are accepted.
  const std::string file = Header("3.0.0") + Quoted("hello world garbage") + Quoted(WithValue(TemplateLine(1), "90")) +
                           Quoted("12x" + TemplateLine(2).substr(3)) + Quoted("   ") + Quoted(unknown) +
                           Quoted(" 7 " + TemplateLine(7).substr(3)) + std::string("\0junk\r\n", 7);
  CUserRecDB d;
  ASSERT_EQ(1, ReadText(d, file));
  EXPECT_EQ(4, d.GetSkippedLineCount());
  int code = -1;
  EXPECT_EQ("Skipped 4 lines that are not design variables.", d.GetLastError(code).str());
  EXPECT_EQ(0, code);
  EXPECT_EQ(nullptr, d.Find(0));
  EXPECT_EQ(90, d.GetValue(1));
  EXPECT_EQ(265, d.GetValue(2));  // "12x" is no ID 12 either
  ASSERT_NE(nullptr, d.Find(300));
  EXPECT_EQ(288, d.GetRecCount());

  // One skipped line gives the singular note. A header-only read then resets the count to 0 and
  // clears the error text.
  ASSERT_EQ(1, ReadText(d, Header("3.0.0") + Quoted("garbage")));
  EXPECT_EQ("Skipped 1 line that is not a design variable.", d.GetLastError(code).str());
  ASSERT_EQ(1, ReadText(d, Header("3.0.0")));
  EXPECT_EQ(0, d.GetSkippedLineCount());
  EXPECT_EQ("", d.GetLastError(code).str());
}

}  // namespace
