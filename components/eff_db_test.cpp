/*
 * Tests for CompEffKey ordering, the record's 41-character line, and CCompEffDB's text and binary
 * files, adds, updates, deletes, walks and copies. Free helpers build records, lines, scrambled
 * text files and hand-made enciphered blocks. The fixture holds a temporary directory and one
 * database. Each test drives only public methods and checks that the ID index and the key index
 * agree: ID order comes from GetRecord, and key order from both the positional walk and the
 * iterator walk.
 */
#include "components/eff_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/app_version.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/string_format.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_locale.h"

namespace {

// Used to show that NaN still gives a total key order and that a record holding it still makes a
// full line.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ID 12, group 7, name "Qor123", VACMin 85.9, VOut 12, POut 12.5, efficiency 0.83,
// dissipation 7: every column at its place, 41 characters.
const char kSampleLine[] = "0012007Qor123    08501212.5  0.83  7.0   ";

// The name is "Qor" plus the ID, so a record's name follows from its ID. Efficiency 80 and
// dissipation 1.5 are the defaults that DuplicateKeyText's "Dissip=" part and the efficiency
// checks in CopiesOwnTheirRecords rely on.
CQorCompEffRec Point(int id, int gid, double vacMin, double vOut, double pOut, double efficiency = 80.0,
                     double dissip = 1.5) {
  CQorCompEffRec r;
  r.m_nID = id;
  r.m_nGID = gid;
  r.m_strName = "Qor" + qordata::FormatString("%d", id);
  r.m_dVACMin = vacMin;
  r.m_dVOut = vOut;
  r.m_dPOut = pOut;
  r.m_dEfficiency = efficiency;
  r.m_dDissip = dissip;
  return r;
}

// The two leading blanks of the name do not reach the line: kSampleLine's name column starts with
// Qor123, so a record read back is named Qor123 without them.
CQorCompEffRec Sample() {
  CQorCompEffRec r = Point(12, 7, 85.9, 12, 12.5, 0.83, 7);
  r.m_strName = "  Qor123";
  return r;
}

// Doubles are compared exactly, because a round trip must give back the very same values, not
// close ones.
void ExpectSame(const CQorCompEffRec& a, const CQorCompEffRec& b) {
  EXPECT_EQ(a.m_nID, b.m_nID);
  EXPECT_EQ(a.m_nGID, b.m_nGID);
  EXPECT_EQ(a.m_strName, b.m_strName);
  EXPECT_EQ(a.m_dVACMin, b.m_dVACMin);
  EXPECT_EQ(a.m_dVOut, b.m_dVOut);
  EXPECT_EQ(a.m_dPOut, b.m_dPOut);
  EXPECT_EQ(a.m_dEfficiency, b.m_dEfficiency);
  EXPECT_EQ(a.m_dDissip, b.m_dDissip);
}

// Scrambles independently of MakeLine's encipher flag, so expected lines and files do not depend
// on the code under test.
std::string Scrambled(const std::string& text) {
  CString s(text);
  EncryptString(s);
  return s.str();
}

// Returns the error text and passes the code out through `code`.
std::string Error(CCompEffDB& db, int& code) { return db.GetLastError(code).str(); }

// The module version as major.minor.build; Write puts it after the title and seven blanks.
std::string VersionText() {
  int major = 0, minor = 0, build = 0, priv = 0;
  GetFileVersion(major, minor, build, priv);
  return qordata::FormatString("%d.%d.%d", major, minor, build).str();
}

// A text file as the database writes it: quoted, scrambled lines with CR LF.
std::string TextFile(const std::string& header, const std::vector<std::string>& lines) {
  // The header is quoted and scrambled like every point line, and each line ends in CR LF.
  std::string file = "\"" + Scrambled(header) + "\"\r\n";
  for (const std::string& line : lines) file += "\"" + Scrambled(line) + "\"\r\n";
  return file;
}

// Takes the record by value because MakeLine is not const. The line is plain; TextFile scrambles
// it.
std::string LineOf(CQorCompEffRec r) {
  CString line;
  r.MakeLine(line, 0);
  return line.str();
}

// A binary block built by hand, so that it can hold what the database would
// never write (duplicates, other titles and versions).
std::vector<unsigned char> Block(const char* title, const CQorAppVersionInfo& version,
                                 std::vector<CQorCompEffRec> records) {
  // Records go in the order given, not key order, so duplicates and odd orders can be fed to the
  // load.
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    ar << CString(title) << version;
    for (CQorCompEffRec& r : records) r.Serialize(ar);
  }
  // Detach runs after the inner scope has destroyed the archive, so everything stored has reached
  // the memory file.
  std::vector<unsigned char> block = memory.Detach();
  // A fresh database is used only for its block cipher, which is the same one every database uses.
  CCompEffDB cipher;
  cipher.EncryptBlock(block.data(), block.size());
  return block;
}

// IDs along the key index, by position and by iterator (which must agree).
std::vector<int> KeyOrderOf(CCompEffDB& db) {
  std::vector<int> byPosition, byIterator;
  int pos = 0;
  // GetFirstRecord sets pos to 1 and GetNextRecord reads at pos without moving it, so the loop
  // steps pos itself.
  for (CQorCompEffRec* r = db.GetFirstRecord(pos); r != nullptr; r = db.GetNextRecord(pos), ++pos) {
    byPosition.push_back(r->m_nID);
  }
  CCompEffDB::KeyIterator it;
  CQorCompEffRec* r = db.GetFirstRecord(it);
  while (r != nullptr) {
    byIterator.push_back(r->m_nID);
    r = db.GetNextRecord(it);
    // GetFirstRecord leaves `it` on the second record and GetNextRecord reads at `it`. The loop
    // steps only after a record was found, so `it` never passes end.
    if (r != nullptr) ++it;
  }
  EXPECT_EQ(byPosition, byIterator);
  return byPosition;
}

std::vector<int> IDOrderOf(CCompEffDB& db) {
  std::vector<int> ids;
  // GetRecord returns null past the last position, which ends the loop; the count must then equal
  // GetRecCount.
  for (unsigned i = 0; db.GetRecord(i) != nullptr; ++i) ids.push_back(db.GetRecord(i)->m_nID);
  EXPECT_EQ(static_cast<int>(ids.size()), db.GetRecCount());
  return ids;
}

// A message shows its numbers with the user's decimal separator.
std::string DuplicateKeyText(int id) {
  // Fits the keys of UpdateRecordPaths (group 5, VACMin 90). Only the dissipation 1.5 goes through
  // Shown, because it is the only number here with a decimal point.
  return qordata::FormatString(
             "Duplicate CompEffRecord with \t\t\t\tID=%d, JAXGID=5, VACMin=90, VOut=12, POut=10, Dissip=", id)
             .str() +
         Shown("1.5") + "\n";
}

class CompEffDBTest : public ::testing::Test {
 protected:
  // Each record is held by a unique_ptr until AddRecord takes it. If an add is refused, the ASSERT
  // returns from Fill and the unique_ptr deletes the record, since on 0 the caller keeps it.
  void Fill(const std::vector<CQorCompEffRec>& records) {
    for (const CQorCompEffRec& r : records) {
      auto owned = std::make_unique<CQorCompEffRec>(r);
      ASSERT_EQ(1, db.AddRecord(owned.get(), 1)) << r.m_nID;
      owned.release();
    }
  }

  std::vector<int> KeyOrderIDs() { return KeyOrderOf(db); }
  std::vector<int> IDOrder() { return IDOrderOf(db); }

  // 1 when a checked add of a new record with this key is refused as a duplicate.
  bool KeyIsFiled(int gid, double vacMin, double vOut, double pOut) {
    // The probe uses ID 9999, which no test record uses, so a refusal can only come from the key.
    // Its figures are Point's defaults.
    auto probe = std::make_unique<CQorCompEffRec>(Point(9999, gid, vacMin, vOut, pOut));
    if (db.AddRecord(probe.get(), 1)) {
      // An accepted probe is deleted again so that the database is left as it was. DeleteRecord
      // destroys the stored object, so ownership is released first.
      EXPECT_EQ(1, db.DeleteRecord(probe.release()));
      return false;
    }
    return true;
  }

  int ReadBinaryBytes(const std::vector<unsigned char>& bytes) {
    dir.Write("QorDb$.elf", std::string(bytes.begin(), bytes.end()));
    // ReadBinary takes a file name, so the bytes go through a file in the temporary directory.
    return db.ReadBinary(dir.File("QorDb$.elf").c_str());
  }

  std::vector<unsigned char> StoredBlock() {
    CMemFile memory;
    CArchive ar(&memory, CArchive::store);
    db.Serialize(ar);
    return memory.Detach();
  }

  TempDir dir;
  CCompEffDB db;
};

}  // namespace

// Each case checks both directions of < and that == holds exactly when neither is less.
TEST(CompEffKeyTest, OrdersByGroupThenVoltagesThenPower) {
  struct Case {
    CompEffKey a, b;
    bool aLess, bLess;
  };
  const Case cases[] = {
      {{1, 300, 48, 90}, {2, 85, 5, 1}, true, false},     // the group decides first
      {{1, 85, 48, 90}, {1, 90, 5, 1}, true, false},      // then VACMin
      {{1, 85, 5, 90}, {1, 85, 12, 1}, true, false},      // then VOut
      {{1, 85, 12, 7}, {1, 85, 12, 7.5}, true, false},    // then POut, exactly
      {{1, 85, 12, 7}, {1, 85, 12, 7}, false, false},     // equal keys
      {{-1, 0, 0, 0}, {0, -5, -5, -5}, true, false},      // signed group
      {{1, 0.0, 0, 0}, {1, -0.0, 0, 0}, false, false},    // 0 and -0 are one key
      {{1, 85, 12, 1e308}, {1, 85, 12, kNaN}, true, false},  // NaN above every number
      {{1, kNaN, 12, 7}, {1, kNaN, 12, 7}, false, false},    // and equal to itself
  };
  for (const Case& c : cases) {
    // The row's index, from the pointer difference, labels a failing case.
    const int row = static_cast<int>(&c - cases);
    EXPECT_EQ(c.aLess, c.a < c.b) << row;
    EXPECT_EQ(c.bLess, c.b < c.a) << row;
    EXPECT_EQ(!c.aLess && !c.bLess, c.a == c.b) << row;
  }
}

TEST(CQorCompEffRecTest, DefaultsAndCopies) {
  CQorCompEffRec r;
  EXPECT_EQ(999, r.m_nID);
  EXPECT_EQ(999, r.m_nGID);
  EXPECT_EQ("Jaxfet Name", r.m_strName);
  EXPECT_EQ(0.0, r.m_dDissip);
  EXPECT_STREQ("CQorCompEffRec", r.GetRuntimeClassName());
  CQorCompEffRec sample = Sample();
  ExpectSame(sample, CQorCompEffRec(&sample));
  // A null source gives the same fields as the default constructor.
  ExpectSame(CQorCompEffRec(), CQorCompEffRec(static_cast<const CQorCompEffRec*>(nullptr)));
}

TEST(CQorCompEffRecTest, LineColumnsAndRounding) {
  CQorCompEffRec r = Sample();
  CString line;
  EXPECT_EQ(1, r.MakeLine(line, 0));
  EXPECT_EQ(kSampleLine, line);
  EXPECT_EQ(41, line.GetLength());
  CString scrambled;
  r.MakeLine(scrambled, 1);
  EXPECT_EQ(Scrambled(kSampleLine), scrambled.str());

  CQorCompEffRec back;
  EXPECT_EQ(1, back.ParseLine(scrambled, 1));
  CQorCompEffRec expected = Sample();
  expected.m_strName = "Qor123";
  // 85.9 is written as "085" in the VACMin column at 17, so it reads back as 85.
  expected.m_dVACMin = 85;  // written truncated, as the column holds whole volts
  ExpectSame(expected, back);

  struct Case {
    double pOut;
    const char* column;
  };
  // POut fills a six-character column at 23: 12.5 becomes "12.5  ", 7 becomes "7.0   ", 0.125
  // becomes "0.125 ", and 1234.5678 is cut to its first six characters, "1234.5".
  const Case cases[] = {{12.5, "12.5  "}, {7, "7.0   "}, {0.125, "0.125 "}, {1234.5678, "1234.5"}};
  for (const Case& c : cases) {
    r.m_dPOut = c.pOut;
    r.MakeLine(line, 0);
    EXPECT_EQ(c.column, line.Mid(23, 6)) << c.pOut;
  }
}

TEST(CQorCompEffRecTest, OutOfRangeValuesStillMakeALine) {
  CQorCompEffRec r = Point(1, 2, kNaN, 1e300, std::numeric_limits<double>::infinity(), -1e300, kNaN);
  r.m_strName = "a name far longer than ten";
  CString line;
  EXPECT_EQ(1, r.MakeLine(line, 0));
  EXPECT_EQ(41, line.GetLength());
  // A NaN VACMin is written as 0, zero-filled to three digits.
  EXPECT_EQ("000", line.Mid(17, 3));           // NaN
  // A VOut of 1e300 saturates to INT_MAX, 2147483647, and only its last three digits fit the
  // three-character column.
  EXPECT_EQ("647", line.Mid(20, 3));           // saturated at INT_MAX, last three digits
  // The name is cut to its first ten characters, and the line still has its 41.
  EXPECT_EQ("a name far", line.Mid(7, 10));
}

TEST(CQorCompEffRecTest, QuotedLines) {
  struct Case {
    std::string line;
    int encrypted;
    int id;
    const char* name;
  };
  const Case cases[] = {
      {kSampleLine, 0, 12, "Qor123"},
      {std::string("\"") + kSampleLine + "\"", 0, 12, "Qor123"},
      {std::string("\"") + kSampleLine, 0, 12, "Qor123"},         // only the leading quote
      {"\"" + Scrambled(kSampleLine) + "\"", 1, 12, "Qor123"},     // quotes come off before unscrambling
      {"\"", 0, 0, ""},                                            // a lone quote: an empty record
      {"\"\"", 0, 0, ""},
      {"0042", 0, 42, ""},                                         // short: missing columns read as 0
      {"", 1, 0, ""},
  };
  for (const Case& c : cases) {
    CQorCompEffRec r;
    EXPECT_EQ(1, r.ParseLine(c.line.c_str(), c.encrypted)) << c.line;
    EXPECT_EQ(c.id, r.m_nID) << c.line;
    EXPECT_EQ(c.name, r.m_strName) << c.line;
    // Records that did not come from the full sample line must have every unread column at 0.
    if (c.id != 12) {
      EXPECT_EQ(0, r.m_nGID) << c.line;
      EXPECT_EQ(0.0, r.m_dVACMin) << c.line;
      EXPECT_EQ(0.0, r.m_dDissip) << c.line;
    }
  }
  // Quotes around a line change nothing in the record read from it.
  CQorCompEffRec plain, quoted;
  plain.ParseLine(kSampleLine, 0);
  quoted.ParseLine((std::string("\"") + kSampleLine + "\"").c_str(), 0);
  ExpectSame(plain, quoted);
}

TEST_F(CompEffDBTest, TextRoundTripIsScrambledAndInKeyOrder) {
  Fill({Point(3, 20, 85, 12, 10), Point(1, 20, 85, 5, 10), Point(2, 10, 230, 48, 90.25, 0.8, 2.5)});
  const std::string path = dir.File("QorDb$.elf");
  ASSERT_EQ(1, db.Write(path.c_str()));

  const std::string raw = dir.Read("QorDb$.elf");
  // The title never appears in the clear, because the header is scrambled as well.
  EXPECT_EQ(std::string::npos, raw.find("Efficiency"));
  // Drops the leading quote and stops before the closing quote, CR and LF.
  CString header(raw.substr(1, raw.find("\"\r\n") - 1));
  DecryptString(header);
  // 22 is the 15-character title plus seven blanks; the version and two blanks follow.
  EXPECT_EQ("Efficiency File       " + VersionText() + "  ", header.Left(22 + VersionText().size() + 2).str());
  // 45 characters: a quote, the 41-character line, a quote, CR and LF. ID 2 comes first because
  // group 10 sorts before group 20.
  const std::string firstLine = raw.substr(raw.find("\r\n") + 2, 45);
  EXPECT_EQ("\"" + Scrambled(LineOf(Point(2, 10, 230, 48, 90.25, 0.8, 2.5))) + "\"\r\n", firstLine);

  CCompEffDB back;
  ASSERT_EQ(1, back.Read(path.c_str()));
  int code = -1;
  EXPECT_EQ("", Error(back, code));
  EXPECT_EQ(0, code);
  ASSERT_EQ(3, back.GetRecCount());
  // Positions are compared in ID order, which the read must rebuild whatever the file's order.
  for (unsigned i = 0; i < 3; ++i) ExpectSame(*db.GetRecord(i), *back.GetRecord(i));
  // The read keeps the whole header line as it stood in the file.
  EXPECT_EQ(header, back.GetHeaderLine());
}

TEST_F(CompEffDBTest, HeaderTitles) {
  struct Case {
    const char* header;
    int accepted;
  };
  // Titles match without regard to case. "Efficiency Fil" is refused because it is only part of
  // the title.
  const Case cases[] = {
      {"Efficiency File       3.5.0  01/02/03 04:05:06", 1},
      {"EFFICIENCY FILE       3.5.0  01/02/03 04:05:06", 1},
      {"JAX Efficiency 3.5.0  01/02/03 04:05:06", 1},
      {"jax efficiency 3.5.0  01/02/03 04:05:06", 1},
      {"Efficiency Fil", 0},
      {"Device Param's 3.5.0  01/02/03 04:05:06", 0},
  };
  const std::string path = dir.File("titles.elf");
  for (const Case& c : cases) {
    dir.Write("titles.elf", TextFile(c.header, {kSampleLine}));
    EXPECT_EQ(c.accepted, db.Read(path.c_str())) << c.header;
    int code = -1;
    const std::string text = Error(db, code);
    if (c.accepted) {
      EXPECT_EQ(1, db.GetRecCount()) << c.header;
      EXPECT_EQ(c.header, db.GetHeaderLine()) << c.header;
    } else {
      EXPECT_EQ(0, db.GetRecCount()) << c.header;
      EXPECT_EQ(11, code) << c.header;
      EXPECT_EQ("CCompEffDB::Read - Can't read header of " + path + "\n", text) << c.header;
    }
  }
}

TEST_F(CompEffDBTest, OlderTitleIsWrittenBackUnderTheCurrentOne) {
  dir.Write("old.elf", TextFile("JAX Efficiency 3.5.0  01/02/03 04:05:06", {kSampleLine}));
  ASSERT_EQ(1, db.Read(dir.File("old.elf").c_str()));
  ASSERT_EQ(1, db.Write(dir.File("new.elf").c_str()));
  const std::string raw = dir.Read("new.elf");
  CString header(raw.substr(1, raw.find("\"\r\n") - 1));
  DecryptString(header);
  // 29 is the title, seven blanks, "3.5.0" and two blanks: the version read from the file is kept,
  // and only the title is replaced.
  EXPECT_EQ("Efficiency File       3.5.0  ", header.Left(29).str());
  CCompEffDB back;
  ASSERT_EQ(1, back.Read(dir.File("new.elf").c_str()));
  ExpectSame(*db.GetRecord(0), *back.GetRecord(0));
}

TEST_F(CompEffDBTest, ReadFailuresWithoutAFile) {
  // A null name fails without opening anything.
  EXPECT_EQ(0, db.Read(static_cast<const char*>(nullptr)));
  EXPECT_EQ(0, db.Read(dir.File("missing.elf").c_str()));
  int code = 0;
  EXPECT_NE("", Error(db, code));
  EXPECT_EQ(81, code);
  // A 300-character name fails with the same code 81 as a missing file.
  EXPECT_EQ(0, db.Read(std::string(300, 'n').c_str()));  // too long a name never opens another file
  EXPECT_EQ(81, db.GetLastError());
}

TEST_F(CompEffDBTest, ReadSkipsDuplicatesAndReportsThemWithoutText) {
  // Record 50 must be gone afterwards, since a read replaces the content.
  Fill({Point(50, 1, 1, 1, 1)});  // replaced by the read
  const std::vector<std::string> lines = {
      LineOf(Point(1, 5, 85, 12, 10)),
      LineOf(Point(2, 5, 85, 12, 10, 99, 9)),  // same point, other figures: a duplicate
      LineOf(Point(3, 6, 85, 12, 10)),         // other group: not a duplicate
      LineOf(Point(3, 6, 90, 12, 10)),         // ID taken
      LineOf(Point(4, 5, 85, 12, 11)),         // reading goes on after them
  };
  dir.Write("dup.elf", TextFile("Efficiency File       4.0.0  01/02/03 04:05:06", lines));
  EXPECT_EQ(0, db.Read(dir.File("dup.elf").c_str()));
  int code = 0;
  EXPECT_EQ("", Error(db, code));
  EXPECT_EQ(77, code);
  // ID 2 repeats ID 1's key and the second ID 3 repeats an ID, so both are skipped. In key order,
  // group 5's POut 10 and 11 (IDs 1 and 4) come before group 6 (ID 3).
  EXPECT_EQ((std::vector<int>{1, 3, 4}), IDOrder());
  EXPECT_EQ((std::vector<int>{1, 4, 3}), KeyOrderIDs());
}

TEST_F(CompEffDBTest, ReadSurvivesHostileLines) {
  std::string file = TextFile("Efficiency File       4.0.0  01/02/03 04:05:06", {});
  // A quoted line holding control bytes, a NUL and high bytes.
  file += std::string("\"\x01\x02\0\xff\xfe\x80", 8) + "\"\r\n";
  // A very long unquoted line of high bytes.
  file += std::string(100000, '\xc8') + "\r\n";
  // A lone quote, which reads as an empty record.
  file += "\"\r\n";
  dir.Write("hostile.elf", file);
  // Each line reads as a record of ID 0: the first is kept, the others are duplicates.
  EXPECT_EQ(0, db.Read(dir.File("hostile.elf").c_str()));
  EXPECT_EQ(77, db.GetLastError());
  EXPECT_EQ((std::vector<int>{0}), IDOrder());
  EXPECT_EQ((std::vector<int>{0}), KeyOrderIDs());
}

TEST_F(CompEffDBTest, BinaryRoundTrip) {
  Fill({Point(3, 20, 85, 12, 10), Point(1, 20, 85, 5, 10), Point(2, 10, 230, 48, 90.25, 0.8, 2.5)});
  // The stored block must match one built by hand with the title, a default version record and the
  // records in key order.
  const std::vector<unsigned char> block = StoredBlock();
  EXPECT_EQ(Block("Efficiency File", CQorAppVersionInfo(),
                  {*db.GetRecord(1), *db.GetRecord(0), *db.GetRecord(2)}),  // key order: 2, 1, 3
            block);

  CCompEffDB back;
  back.SetLastError(76, "left over from an edit");  // must not spoil the load's result
  dir.Write("QorDb$.elf", std::string(block.begin(), block.end()));
  ASSERT_EQ(1, back.ReadBinary(dir.File("QorDb$.elf").c_str()));
  ASSERT_EQ(3, back.GetRecCount());
  for (unsigned i = 0; i < 3; ++i) ExpectSame(*db.GetRecord(i), *back.GetRecord(i));
}

TEST_F(CompEffDBTest, BinaryLoadSkipsDuplicatesWithAWarningCode) {
  const CQorAppVersionInfo version;
  const int result = ReadBinaryBytes(Block("Efficiency File", version,
                                           {Point(1, 5, 85, 12, 10), Point(2, 5, 85, 12, 10), Point(1, 5, 90, 12, 10),
                                            Point(3, 5, 100, 12, 10)}));
  EXPECT_EQ(0, result);  // the start-up load shows code 77 as a warning and goes on
  int code = 0;
  EXPECT_EQ("", Error(db, code));
  EXPECT_EQ(77, code);
  EXPECT_EQ((std::vector<int>{1, 3}), IDOrder());
  EXPECT_EQ((std::vector<int>{1, 3}), KeyOrderIDs());
}

TEST_F(CompEffDBTest, AddRecordChecks) {
  Fill({Point(1, 5, 85, 12, 10, 80, 1.5)});
  struct Case {
    CQorCompEffRec record;
    int validate;
    int added;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {Point(1, 6, 90, 12, 10), 1, 0, 77, "Duplicate record ID!\n"},
      {Point(9, 5, 85, 12, 10, 70, 2.5), 1, 0, 77,
       "Duplicate CompEffRecord with \t\t\t\tID=9, JAXGID=5, VACMin=85, VOut=12, POut=10, Dissip=2.5\n"},
      {Point(1, 6, 90, 12, 10), 0, 0, 0, ""},   // unchecked, still never filed twice
      {Point(9, 5, 85, 12, 10), 0, 0, 0, ""},
      {Point(9, 6, 85, 12, 10), 1, 1, 0, ""},   // only the group differs
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that a previous case's error cannot pass for this one's.
    db.ClearLastError();
    auto owned = std::make_unique<CQorCompEffRec>(c.record);
    const int result = db.AddRecord(owned.get(), c.validate);
    EXPECT_EQ(c.added, result) << c.record.m_nID;
    // Only an accepted record is released; on 0 the unique_ptr deletes the refused one.
    if (result) owned.release();
    int code = -1;
    // The expected text goes through Shown because Dissip=2.5 is written with the user's decimal
    // separator.
    EXPECT_EQ(Shown(c.text), Error(db, code)) << c.record.m_nID;  // the texts hold no point but a number's
    EXPECT_EQ(c.code, code) << c.record.m_nID;
  }
  // A null record is refused.
  EXPECT_EQ(0, db.AddRecord(static_cast<CQorCompEffRec*>(nullptr), 1));
  EXPECT_EQ((std::vector<int>{1, 9}), IDOrder());
}

TEST_F(CompEffDBTest, WalksAndLookups) {
  EXPECT_EQ(0, db.GetNewRecordID());
  int pos = 7;
  // On an empty database pos keeps its value of 7.
  EXPECT_EQ(nullptr, db.GetFirstRecord(pos));
  EXPECT_EQ(7, pos);
  CCompEffDB::KeyIterator it;
  EXPECT_EQ(nullptr, db.GetFirstRecord(it));
  // After an empty GetFirstRecord, `it` is at end, so GetNextRecord also gives null.
  EXPECT_EQ(nullptr, db.GetNextRecord(it));

  Fill({Point(10, 2, 85, 12, 10), Point(3, 1, 230, 5, 10), Point(5, 2, 85, 5, 10)});
  EXPECT_EQ(11, db.GetNewRecordID());
  EXPECT_EQ((std::vector<int>{3, 5, 10}), IDOrder());
  EXPECT_EQ(nullptr, db.GetRecord(3));
  // Key order is group 1 (ID 3), then group 2 by VOut: 5 (ID 5), then 12 (ID 10).
  EXPECT_EQ((std::vector<int>{3, 5, 10}), KeyOrderIDs());

  // Deletes ID 3, the first record in ID order.
  db.DeleteRecord(db.GetRecord(0));
  EXPECT_EQ((std::vector<int>{5, 10}), KeyOrderIDs());
  pos = 0;
  EXPECT_EQ(5, db.GetFirstRecord(pos)->m_nID);
  EXPECT_EQ(1, pos);
  EXPECT_EQ(10, db.GetNextRecord(pos)->m_nID);
  pos = -4;
  // A negative pos is set to 0, so the first record comes back.
  EXPECT_EQ(5, db.GetNextRecord(pos)->m_nID);
  EXPECT_EQ(0, pos);
  pos = 2;
  // Position 2 is past the two records that are left.
  EXPECT_EQ(nullptr, db.GetNextRecord(pos));

  Fill({Point(INT_MAX, 9, 1, 1, 1)});
  // With INT_MAX held, the next ID stays INT_MAX instead of overflowing.
  EXPECT_EQ(INT_MAX, db.GetNewRecordID());
}

TEST_F(CompEffDBTest, UpdateRecordPaths) {
  struct Case {
    const char* what;
    CQorCompEffRec target;  // a copy, naming the stored record by its key
    CQorCompEffRec source;
    int sameID;
    int result, code;
    std::string text;
    std::vector<int> keyOrder;
  };
  const std::string dupID = "Duplicate record ID is not allowed.";
  const Case cases[] = {
      {"absent", Point(1, 5, 99, 12, 10), Point(1, 5, 99, 12, 10), 1, 0, 76, "Record to update was not found.",
       {1, 2, 3}},
      {"same ID, not allowed", Point(1, 5, 85, 12, 10), Point(1, 5, 85, 12, 10, 50), 0, 0, 77, dupID, {1, 2, 3}},
      {"same ID, new figures", Point(1, 5, 85, 12, 10), Point(1, 5, 85, 12, 10, 50), 1, 1, 0, "", {1, 2, 3}},
      {"same ID, new key re-filed", Point(1, 5, 85, 12, 10), Point(1, 5, 110, 12, 10), 1, 1, 0, "", {2, 3, 1}},
      {"same ID, key of another", Point(1, 5, 85, 12, 10), Point(1, 5, 90, 12, 10), 1, 0, 77, DuplicateKeyText(1),
       {1, 2, 3}},
      {"new ID taken", Point(1, 5, 85, 12, 10), Point(3, 5, 120, 12, 10), 1, 0, 77, dupID, {1, 2, 3}},
      {"new ID, key of another", Point(1, 5, 85, 12, 10), Point(7, 5, 90, 12, 10), 1, 0, 77, DuplicateKeyText(7),
       {1, 2, 3}},
      {"new ID and key", Point(1, 5, 85, 12, 10), Point(7, 5, 120, 12, 10), 0, 1, 0, "", {2, 3, 7}},
  };
  for (const Case& c : cases) {
    // Every case starts from the same three records (IDs 1 to 3 at VACMin 85, 90 and 100), so the
    // cases do not affect one another.
    db.Clear();
    Fill({Point(1, 5, 85, 12, 10), Point(2, 5, 90, 12, 10), Point(3, 5, 100, 12, 10)});
    // A stale error that a successful update must clear and a failed one must replace.
    db.SetLastError(1, "stale");
    CQorCompEffRec target = c.target, source = c.source;
    EXPECT_EQ(c.result, db.UpdateRecord(&target, &source, c.sameID)) << c.what;
    int code = -1;
    EXPECT_EQ(c.text, Error(db, code)) << c.what;
    EXPECT_EQ(c.code, code) << c.what;
    EXPECT_EQ(c.keyOrder, KeyOrderIDs()) << c.what;
    std::vector<int> ids = c.keyOrder;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, IDOrder()) << c.what;
    ExpectSame(c.target, target);  // a copy named the record; it is never changed
    // On success the record now filed under source's ID must equal source. On failure record 1
    // must be untouched.
    const int changed = c.result ? source.m_nID : 1;
    const CQorCompEffRec& expected = c.result ? source : Point(1, 5, 85, 12, 10);
    for (unsigned i = 0; db.GetRecord(i) != nullptr; ++i) {
      if (db.GetRecord(i)->m_nID == changed) ExpectSame(expected, *db.GetRecord(i));
    }
  }
}

TEST_F(CompEffDBTest, UpdateUnderTheSameIDMovesTheKey) {
  Fill({Point(1, 5, 85, 12, 10), Point(2, 5, 90, 12, 10)});
  CQorCompEffRec* stored = db.GetRecord(0);
  CQorCompEffRec moved = Point(1, 5, 230, 12, 10);
  // Passing the stored record itself as the target names it directly.
  ASSERT_EQ(1, db.UpdateRecord(stored, &moved, 1));
  EXPECT_FALSE(KeyIsFiled(5, 85, 12, 10));  // the old key is free again
  EXPECT_TRUE(KeyIsFiled(5, 230, 12, 10));
  EXPECT_EQ(1, db.Validate());

  // A record changed in place is named by itself and re-filed too.
  stored->m_dVOut = 24;
  // The same object as target and source: its new VOut of 24 is filed under its new key.
  ASSERT_EQ(1, db.UpdateRecord(stored, stored, 1));
  EXPECT_TRUE(KeyIsFiled(5, 230, 24, 10));
  EXPECT_FALSE(KeyIsFiled(5, 230, 12, 10));

  // Deleting it through a copy under its new key finds it.
  auto copy = std::make_unique<CQorCompEffRec>(*stored);
  copy->m_nID = 77;
  EXPECT_EQ(1, db.DeleteRecord(copy.get()));
  EXPECT_EQ((std::vector<int>{2}), KeyOrderIDs());
}

TEST_F(CompEffDBTest, DeleteKeepsBothIndexesInStep) {
  struct Case {
    const char* what;
    int id;
    double vacMin;
    bool stored;  // pass the stored object itself
    int result;
    std::vector<int> left;
  };
  const Case cases[] = {
      {"the stored object", 2, 90, true, 1, {1, 3}},
      {"a copy with its ID", 2, 90, false, 1, {1, 3}},
      {"a copy with its ID and another key", 2, 200, false, 1, {1, 3}},
      {"ID absent, key present", 9, 90, false, 1, {1, 3}},
      {"neither", 9, 200, false, 0, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    db.Clear();
    Fill({Point(1, 5, 85, 12, 10), Point(2, 5, 90, 12, 10), Point(3, 5, 100, 12, 10)});
    // Code 5 must survive both a delete that succeeds and one that finds no match.
    db.SetLastError(5, "kept");
    // Position 1 in ID order is the stored record with ID 2.
    CQorCompEffRec* passed = c.stored ? db.GetRecord(1) : new CQorCompEffRec(Point(c.id, 5, c.vacMin, 12, 10));
    const int result = db.DeleteRecord(passed);
    EXPECT_EQ(c.result, result) << c.what;
    if (!c.stored) delete passed;  // a copy always stays the caller's
    EXPECT_EQ(5, db.GetLastError()) << c.what;
    EXPECT_EQ(c.left, IDOrder()) << c.what;
    EXPECT_EQ(c.left, KeyOrderIDs()) << c.what;
    // VACMin 90 is the key of record 2, so it is free exactly when two records are left.
    EXPECT_EQ(c.left.size() == 2, !KeyIsFiled(5, 90, 12, 10)) << c.what;
  }
  EXPECT_EQ(0, db.DeleteRecord(static_cast<CQorCompEffRec*>(nullptr)));
}

TEST_F(CompEffDBTest, ValidateFindsKeysChangedInPlace) {
  Fill({Point(1, 5, 85, 12, 10), Point(2, 5, 90, 12, 10, 80, 3), Point(3, 6, 90, 12, 10)});
  db.ClearLastError();
  // The error was cleared first, so a code of 0 afterwards shows that a passing Validate sets
  // none.
  EXPECT_EQ(1, db.Validate());
  EXPECT_EQ(0, db.GetLastError());

  db.GetRecord(0)->m_dVACMin = 90;  // now the same point as record 2
  EXPECT_EQ(0, db.Validate());
  int code = 0;
  EXPECT_EQ("Duplicate CompEffRecord with \t\t\t\tID=2, JAXID=5, VACMin=90, VOut=12, POut=10, Dissip=3\n",
            Error(db, code));
  EXPECT_EQ(77, code);

  // Filing it under that key is refused; its old key still names it.
  CQorCompEffRec* changed = db.GetRecord(0);
  // Re-filing the changed record under VACMin 90 is refused because record 2 holds that key, so it
  // stays filed under 85.
  EXPECT_EQ(0, db.UpdateRecord(changed, changed, 1));
  EXPECT_EQ(77, db.GetLastError());
  EXPECT_TRUE(KeyIsFiled(5, 85, 12, 10));
}

TEST_F(CompEffDBTest, CopiesOwnTheirRecords) {
  Fill({Point(1, 5, 85, 12, 10), Point(2, 5, 90, 12, 10)});
  // Walked by position first: the copies must not walk the original's records.
  ASSERT_NE(nullptr, db.GetRecord(1));
  CCompEffDB copy(db);
  CCompEffDB assigned;
  assigned = db;
  // Deleting from the original must not touch either copy.
  db.DeleteRecord(db.GetRecord(0));
  // A change in the copy must reach neither the original nor the assigned database, which still
  // show 80 below.
  copy.GetRecord(1)->m_dEfficiency = 12;
  for (CCompEffDB* other : {&copy, &assigned}) {
    EXPECT_EQ((std::vector<int>{1, 2}), IDOrderOf(*other));
    EXPECT_EQ((std::vector<int>{1, 2}), KeyOrderOf(*other));
    EXPECT_NE(db.GetRecord(0), other->GetRecord(1));
  }
  EXPECT_EQ(80.0, db.GetRecord(0)->m_dEfficiency);
  EXPECT_EQ(80.0, assigned.GetRecord(1)->m_dEfficiency);
  CCompEffDB& alias = assigned;
  // Self-assignment through a reference must leave both records in place.
  assigned = alias;
  EXPECT_EQ((std::vector<int>{1, 2}), IDOrderOf(assigned));
}
