/*
 * Tests the core record's 132-column text line, the zero-replacing copy rule, and the database's
 * text and binary forms. Further tests cover the exact result, error code and text of each record
 * operation, ID-order walking, database copies and CopyCustomTrfs. The TrfDBTest fixture holds
 * cores 1 "EE16", 2 "EE19" and 5 "EF25", added with checking. Most operation tests work on a copy
 * of it, so each case starts from those three records. Records are built by MakeCore, whose BAC,
 * SF and WF are non-zero, so copies made along the way leave them as they are.
 */
#include "components/trf_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "framework/block_cipher.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "tests/support/archive_blocks.h"
#include "tests/support/temp_dir.h"

namespace {

// All of BAC, SF and WF are non-zero, so the copy rule never alters a MakeCore record. Comparisons
// after a copy can then expect the values exactly.
CTrfRecord MakeCore(int id, const char* coreType) {
  CTrfRecord r;
  r.m_nID = id;
  r.m_strCoreType = coreType;
  r.m_dAE = 52.5;
  r.m_dLE = 57.8;
  r.m_dAL = 2400;
  r.m_dBW = 10.4;
  r.m_dAW = 38.25;
  r.m_dBAC = 1500;
  r.m_dSF = 0.25;
  r.m_dWF = 0.6;
  return r;
}

// Every column holds something it can be told apart by.
CTrfRecord SampleCore() {
  // The size flag 1 makes the column "L". Region marks 0, 1 and 2 make "P", "R" and a blank, so
  // each letter case shows up in one line.
  CTrfRecord r = MakeCore(7, "EE25/13/7");
  r.m_nSizeFlag = 1;
  r.m_strCoreMan = "CoreMaker";
  r.m_strBobbin = "BB-25";
  r.m_strCorePartNum = "PC40EE25-Z";
  r.m_dBAC = 1600;
  r.m_dWF = 0.5;
  r.m_strBobbinPartNum = "BE-25-1110CPH";
  r.m_nPrefAmericas = 0;
  r.m_nPrefEurope = 1;
  r.m_nPrefAsia = 2;
  return r;
}

// Compares every field a record carries, including both part numbers and all three region marks.
void ExpectSameCore(const CTrfRecord& a, const CTrfRecord& b) {
  EXPECT_EQ(a.m_nID, b.m_nID);
  EXPECT_EQ(a.m_strCoreType, b.m_strCoreType);
  EXPECT_EQ(a.m_nSizeFlag, b.m_nSizeFlag);
  EXPECT_EQ(a.m_strCoreMan, b.m_strCoreMan);
  EXPECT_EQ(a.m_strBobbin, b.m_strBobbin);
  EXPECT_EQ(a.m_strCorePartNum, b.m_strCorePartNum);
  EXPECT_EQ(a.m_strBobbinPartNum, b.m_strBobbinPartNum);
  EXPECT_DOUBLE_EQ(a.m_dAE, b.m_dAE);
  EXPECT_DOUBLE_EQ(a.m_dLE, b.m_dLE);
  EXPECT_DOUBLE_EQ(a.m_dAL, b.m_dAL);
  EXPECT_DOUBLE_EQ(a.m_dBAC, b.m_dBAC);
  EXPECT_DOUBLE_EQ(a.m_dBW, b.m_dBW);
  EXPECT_DOUBLE_EQ(a.m_dAW, b.m_dAW);
  EXPECT_DOUBLE_EQ(a.m_dSF, b.m_dSF);
  EXPECT_DOUBLE_EQ(a.m_dWF, b.m_dWF);
  EXPECT_EQ(a.m_nPrefAmericas, b.m_nPrefAmericas);
  EXPECT_EQ(a.m_nPrefEurope, b.m_nPrefEurope);
  EXPECT_EQ(a.m_nPrefAsia, b.m_nPrefAsia);
}

// Adds a heap copy; the database owns it on success, the helper frees it otherwise.
template <typename Record>
int AddCopy(CTrfDB& db, const Record& r, int validate) {
  // The copy keeps the template's type, so a CCustomTrfRecord argument is filed as a custom core.
  auto owned = std::make_unique<Record>(r);
  const int result = db.AddRecord(owned.get(), validate);
  if (result) owned.release();
  return result;
}

// GetLastError fills `code` and returns the text; `code` is read after the call.
std::string LastText(CTrfDB& db, int& code) { return db.GetLastError(code).str(); }

// Takes the record by value because MakeLine is not const, so the caller's record is not touched.
std::string PlainLine(CTrfRecord r) {
  CString line;
  EXPECT_EQ(1, r.MakeLine(line, 0));
  return line.str();
}

class TrfDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const CTrfRecord& r : {MakeCore(1, "EE16"), MakeCore(2, "EE19"), MakeCore(5, "EF25")}) {
      ASSERT_EQ(1, AddCopy(db, r, 1));
    }
  }
  CTrfDB db;
};

}  // namespace

// ---------------------------------------------------------------- text line

TEST(TrfRecordTest, LineColumnsSitAtTheirPositionsWithTheirWidths) {
  struct Column {
    int start;
    std::string text;
  };
  // The expected text of each column, padded to its width. Concatenating them in order must give
  // the whole line.
  const Column columns[] = {
      {0, "007"},
      {3, "EE25/13/7            "},
      {24, "L"},
      {25, "CoreMaker "},
      {35, "BB-25     "},
      {45, "PC40EE25-Z          "},
      {65, "1600  "},
      {71, "52.5  "},
      {77, "57.8  "},
      {83, "2400  "},
      {89, "10.4  "},
      {95, "38.25 "},
      {101, "0.25  "},
      {107, "0.5   "},
      {113, "BE-25-1110CPH   "},
      {129, "P"},
      {130, "R"},
      {131, " "},
  };
  const std::string line = PlainLine(SampleCore());
  ASSERT_EQ(132u, line.size());
  std::string expected;
  for (const Column& c : columns) {
    EXPECT_EQ(c.text, line.substr(c.start, c.text.size())) << "column " << c.start;
    // Each start must equal the length joined so far, which proves the columns adjoin with no gap
    // or overlap.
    EXPECT_EQ(static_cast<size_t>(c.start), expected.size());
    expected += c.text;
  }
  EXPECT_EQ(expected, line);

  CTrfRecord read;
  // Parsing the concatenated text gives back every field, so MakeLine and ParseLine agree on every
  // offset.
  ASSERT_EQ(1, read.ParseLine(expected.c_str(), 0));
  ExpectSameCore(SampleCore(), read);
}

TEST(TrfRecordTest, OverlongValuesAreCutToTheirColumns) {
  CTrfRecord r = SampleCore();
  // A four-digit ID keeps only its last three digits, "234". The core type loses its leading
  // blanks, while the maker column keeps its leading blank. AE 123456.75 fills the six characters
  // as "123456".
  r.m_nID = 1234;
  r.m_nSizeFlag = 0;
  r.m_strCoreType = "  A core type name longer than 21";
  r.m_strCoreMan = " Maker with a long name";
  r.m_dAE = 123456.75;
  r.m_dAL = -2.5;
  const std::string line = PlainLine(r);
  ASSERT_EQ(132u, line.size());
  EXPECT_EQ("234", line.substr(0, 3));
  EXPECT_EQ("A core type name long", line.substr(3, 21));
  EXPECT_EQ("S", line.substr(24, 1));
  EXPECT_EQ(" Maker wit", line.substr(25, 10));
  EXPECT_EQ("123456", line.substr(71, 6));
  EXPECT_EQ("-2.5  ", line.substr(83, 6));
}

TEST(TrfRecordTest, WholeNumbersKeepADecimalWhereTheColumnAsksForOne) {
  // AE, LE, BW, AW, SF and WF ask for one decimal, so whole values show ".0". BAC and AL ask for
  // none.
  CTrfRecord r("EE13", 7, 30, 2400, 9, 20, 1600, 1, 2);
  const std::string line = PlainLine(r);
  struct Column {
    int start;
    const char* text;
  };
  const Column columns[] = {{65, "1600  "}, {71, "7.0   "}, {77, "30.0  "}, {83, "2400  "},
                            {89, "9.0   "}, {95, "20.0  "}, {101, "1.0   "}, {107, "2.0   "}};
  for (const Column& c : columns) EXPECT_EQ(c.text, line.substr(c.start, 6)) << "column " << c.start;
}

TEST(TrfRecordTest, LinesShorterThanARecordAreRejected) {
  const std::string plain = PlainLine(SampleCore());
  struct Case {
    const char* what;
    std::string line;
    int accepted;
  };
  // The quoted 131-character case is 133 long with its quotes. It passes ParseLine's first length
  // test but fails the second.
  const Case cases[] = {
      {"132 characters", plain, 1},
      {"131 characters", plain.substr(0, 131), 0},
      {"quoted, 132 inside", "\"" + plain + "\"", 1},
      {"quoted, 131 inside", "\"" + plain.substr(0, 131) + "\"", 0},
      {"longer than a record", plain + "trailing text", 1},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    CTrfRecord r;
    EXPECT_EQ(c.accepted, r.ParseLine(c.line.c_str(), 0)) << c.what;
    if (c.accepted) {
      EXPECT_EQ("EE25/13/7", r.m_strCoreType) << c.what;
    }
  }
  CTrfRecord r;
  EXPECT_EQ(0, r.ParseLine(nullptr, 0));
}

TEST(TrfRecordTest, ScrambledLinesReadBack) {
  CTrfRecord sample = SampleCore();
  CString scrambled;
  ASSERT_EQ(1, sample.MakeLine(scrambled, 1));
  CString plain(PlainLine(sample));
  EXPECT_NE(plain, scrambled);
  EncryptString(plain);
  EXPECT_EQ(plain, scrambled);
  CTrfRecord read;
  ASSERT_EQ(1, read.ParseLine(scrambled, 1));
  ExpectSameCore(sample, read);
}

TEST(TrfRecordTest, RegionLettersGiveMarksAndPreference) {
  // 'X' is a letter that is neither 'P' nor 'R', so it reads as mark 2.
  std::string line = PlainLine(SampleCore());
  line.replace(129, 3, "PRX");
  CTrfRecord r;
  ASSERT_EQ(1, r.ParseLine(line.c_str(), 0));
  EXPECT_EQ(0, r.m_nPrefAmericas);
  EXPECT_EQ(1, r.m_nPrefEurope);
  EXPECT_EQ(2, r.m_nPrefAsia);
  EXPECT_NE(0, r.CheckIfPrefered(eRegionAmericas));
  EXPECT_EQ(0, r.CheckIfPrefered(eRegionEurope));
  EXPECT_EQ(0, r.CheckIfPrefered(eRegionAsia));
  // 3 is outside the three regions, so the answer is 0.
  EXPECT_EQ(0, r.CheckIfPrefered(static_cast<ECoreRegionType>(3)));
  // Mark 2 is written back as a blank, not as the 'X' that was read.
  EXPECT_EQ("PR ", PlainLine(r).substr(129));

  r.m_nPrefAmericas = 1;
  r.m_nPrefEurope = 0;
  r.m_nPrefAsia = 0;
  EXPECT_EQ(0, r.CheckIfPrefered(eRegionAmericas));
  EXPECT_NE(0, r.CheckIfPrefered(eRegionEurope));
  EXPECT_NE(0, r.CheckIfPrefered(eRegionAsia));
}

TEST(TrfRecordTest, AnyBytesParseSafelyAndMakeAFullLine) {
  // Fixed seed, so every run sees the same inputs.
  std::mt19937 random(2024);
  for (int i = 0; i < 2000; ++i) {
    // c_str() stops at the first NUL byte, so many inputs reach ParseLine shorter than their
    // length. Odd i parses with unscrambling and even i without.
    std::string bytes(random() % 300, '\0');
    for (char& c : bytes) c = static_cast<char>(random() % 256);
    CTrfRecord r;
    if (r.ParseLine(bytes.c_str(), static_cast<int>(i % 2))) {
      CString made;
      r.MakeLine(made, 0);
      EXPECT_EQ(132, made.GetLength());
    }
  }
}

// ---------------------------------------------------------------- copy rule

// Field by field, so that no copy (and no copy rule) is involved.
void SetFields(CTrfRecord& d, const CTrfRecord& s) {
  // Uses the implicit assignment of the base class and plain field stores. Only CTrfRecord's own
  // copy functions apply the rule, so the values arrive unchanged.
  static_cast<ITrfRecord&>(d) = s;
  d.m_nSizeFlag = s.m_nSizeFlag;
  d.m_strCoreMan = s.m_strCoreMan;
  d.m_strBobbin = s.m_strBobbin;
  d.m_strCorePartNum = s.m_strCorePartNum;
  d.m_strBobbinPartNum = s.m_strBobbinPartNum;
  d.m_nPrefAmericas = s.m_nPrefAmericas;
  d.m_nPrefEurope = s.m_nPrefEurope;
  d.m_nPrefAsia = s.m_nPrefAsia;
}

TEST(TrfRecordTest, EveryCopyReplacesZeroBacSfAndWf) {
  using Check = std::function<void(const CTrfRecord&)>;
  using Copier = std::function<void(const CTrfRecord&, const Check&)>;
  // Every way a record gets copied. Each copier hands its copy to a check run against the expected
  // record.
  const std::pair<const char*, Copier> copiers[] = {
      {"copy constructor", [](const CTrfRecord& s, const Check& check) { check(CTrfRecord(s)); }},
      {"assignment",
       [](const CTrfRecord& s, const Check& check) {
         CTrfRecord d;
         d = s;
         check(d);
       }},
      {"custom from core", [](const CTrfRecord& s, const Check& check) { check(CCustomTrfRecord(s)); }},
      {"custom copy constructor",
       [](const CTrfRecord& s, const Check& check) {
         // The original is filled field by field, so its zeros survive up to the copy being
         // tested.
         CCustomTrfRecord original;
         SetFields(original, s);
         check(CCustomTrfRecord(original));
       }},
      {"custom assignment",
       [](const CTrfRecord& s, const Check& check) {
         CCustomTrfRecord original;
         SetFields(original, s);
         CCustomTrfRecord d;
         d = original;
         check(d);
       }},
      {"update",
       [](const CTrfRecord& s, const Check& check) {
         CTrfDB db;
         // The held record gets the source's ID and another name. UpdateRecord with `sameId` 1
         // then overwrites it in place.
         ASSERT_EQ(1, AddCopy(db, MakeCore(s.m_nID, "held"), 1));
         CTrfRecord source;
         SetFields(source, s);
         ASSERT_EQ(1, db.UpdateRecord(db.Find(s.m_nID), &source, 1));
         check(*db.Find(s.m_nID));
       }},
  };
  struct Values {
    double bac, sf, wf, expectedBac, expectedSf, expectedWf;
  };
  // Zeros become 1600, 0.2 and 0.5. Positive and negative values pass unchanged, because only an
  // exact zero is replaced.
  const Values values[] = {
      {0, 0, 0, 1600, 0.2, 0.5},
      {1200, 0.3, 0.6, 1200, 0.3, 0.6},
      {-5, -0.1, -0.2, -5, -0.1, -0.2},
  };
  for (const auto& copier : copiers) {
    for (const Values& v : values) {
      SCOPED_TRACE(copier.first);
      CTrfRecord source;
      SetFields(source, SampleCore());
      source.m_dBAC = v.bac;
      source.m_dSF = v.sf;
      source.m_dWF = v.wf;
      CTrfRecord expected;
      SetFields(expected, source);
      // Apart from the three replaced quantities, a copy is the source itself.
      expected.m_dBAC = v.expectedBac;
      expected.m_dSF = v.expectedSf;
      expected.m_dWF = v.expectedWf;
      copier.second(source, [&](const CTrfRecord& copy) { ExpectSameCore(expected, copy); });
    }
  }
}

TEST(TrfRecordTest, ConstructionFromQuantitiesIsNotACopy) {
  // Building from quantities is not a copy, so a zero BAC stays zero here.
  CTrfRecord r("EE13", 1, 2, 3, 4, 5, 0, 0, 0);
  EXPECT_EQ("EE13", r.m_strCoreType);
  EXPECT_DOUBLE_EQ(1, r.m_dAE);
  EXPECT_DOUBLE_EQ(2, r.m_dLE);
  EXPECT_DOUBLE_EQ(3, r.m_dAL);
  EXPECT_DOUBLE_EQ(4, r.m_dBW);
  EXPECT_DOUBLE_EQ(5, r.m_dAW);
  EXPECT_DOUBLE_EQ(0, r.m_dBAC);
  EXPECT_FALSE(r.IsCustom());
  CCustomTrfRecord c("EE13", 1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_TRUE(c.IsCustom());
  EXPECT_DOUBLE_EQ(6, c.m_dBAC);
  EXPECT_DOUBLE_EQ(7, c.m_dSF);
  EXPECT_DOUBLE_EQ(8, c.m_dWF);
}

// ---------------------------------------------------------------- text file

TEST_F(TrfDBTest, TextFileIsScrambledAndReadsBack) {
  TempDir dir;
  // Gives the file four records: IDs 1, 2, 5 and the sample's 7.
  ASSERT_EQ(1, AddCopy(db, SampleCore(), 1));
  const std::string path = dir.File("QorDb$.trf");
  ASSERT_EQ(1, db.Write(path.c_str()));

  const std::string content = dir.Read("QorDb$.trf");
  std::vector<std::string> lines;
  // Splits on CR LF. Text after the last CR LF, if any, would not be counted.
  for (size_t at = 0, end; (end = content.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(content.substr(at, end - at));
  }
  // One header line plus four record lines.
  ASSERT_EQ(5u, lines.size());
  // Strips the enclosing quotes before unscrambling.
  CString header(lines[0].substr(1, lines[0].size() - 2));
  DecryptString(header);
  EXPECT_EQ(0, header.Find("Trans. Param's 4.0.0  "));
  // Each file line is the scrambled line of the record at the same position, in quotes, so records
  // are written in ascending ID order.
  for (int i = 0; i < 4; ++i) {
    CString scrambled(PlainLine(*db.GetRecord(i)));
    EncryptString(scrambled);
    EXPECT_EQ("\"" + scrambled.str() + "\"", lines[i + 1]);
  }

  CTrfDB read;
  ASSERT_EQ(1, read.Read(path.c_str()));
  ASSERT_EQ(4, read.GetRecCount());
  for (int i = 0; i < 4; ++i) ExpectSameCore(*db.GetRecord(i), *read.GetRecord(i));
  EXPECT_EQ(header, read.GetHeaderLine());
}

TEST_F(TrfDBTest, ReadSkipsBadAndDuplicateLines) {
  TempDir dir;
  auto scrambled = [](CTrfRecord r) {
    CString line;
    r.MakeLine(line, 1);
    return "\"" + line.str() + "\"\r\n";
  };
  CString header("Trans. Param's 4.0.0  05/06/03 10:00:00");
  EncryptString(header);
  // Erasing position 1 removes the first scrambled character after the opening quote. That leaves
  // 131 characters inside the quotes, so ParseLine refuses the line.
  const std::string shortLine = scrambled(MakeCore(3, "short")).erase(1, 1);
  // The lines, in order: EE16 with ID 1 is kept, the short line is refused, "other" repeats ID 1,
  // "ee16" repeats EE16 in another case, and EE20 with ID 4 is kept.
  dir.Write("cores.trf", "\"" + header.str() + "\"\r\n" + scrambled(MakeCore(1, "EE16")) + shortLine +
                             scrambled(MakeCore(1, "other")) + scrambled(MakeCore(2, "ee16")) +
                             scrambled(MakeCore(4, "EE20")));
  ASSERT_EQ(1, db.Read(dir.File("cores.trf").c_str()));
  // Read replaced the fixture's three records instead of adding to them.
  ASSERT_EQ(2, db.GetRecCount());
  EXPECT_EQ("EE16", db.Find(1)->m_strCoreType);
  EXPECT_EQ("EE20", db.Find(4)->m_strCoreType);
}

TEST_F(TrfDBTest, ReadRefusesMissingFilesAndOtherTitles) {
  TempDir dir;
  CString header("Device Param's 4.0.0  05/06/03 10:00:00");
  EncryptString(header);
  dir.Write("device.jax", "\"" + header.str() + "\"\r\n");
  // A null name returns at once, keeping the three records.
  EXPECT_EQ(0, db.Read(nullptr));
  EXPECT_EQ(3, db.GetRecCount());
  // A file that cannot be opened leaves the database empty, not as it was.
  EXPECT_EQ(0, db.Read(dir.File("missing.trf").c_str()));
  EXPECT_EQ(0, db.GetRecCount());
  ASSERT_EQ(1, AddCopy(db, MakeCore(1, "EE16"), 1));
  // The header title differs, so the file is refused and the record just added is gone as well.
  EXPECT_EQ(0, db.Read(dir.File("device.jax").c_str()));
  EXPECT_EQ(0, db.GetRecCount());
}

TEST_F(TrfDBTest, TextFormIntoAnArchive) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    ASSERT_EQ(1, db.Write(ar));
  }
  const std::string text(memory.Data().begin(), memory.Data().end());
  CString header(db.GetHeaderLine());
  header.TrimRight();
  // The held header line is compared without its trailing blanks.
  EncryptString(header);
  EXPECT_EQ(0u, text.find("\"" + header.str()));
  CString last(PlainLine(*db.Find(5)));
  EncryptString(last);
  // The last record (ID 5) closes the text: its line, two quotes and CR LF, which explains the 4.
  EXPECT_EQ(text.size() - last.GetLength() - 4, text.find("\"" + last.str() + "\"\r\n"));
  // One CR LF for the header and one for each of the three records.
  EXPECT_EQ(4, std::count(text.begin(), text.end(), '\n'));
}

// ---------------------------------------------------------------- binary block

TEST_F(TrfDBTest, BinaryBlockIsEncipheredAndReadsBack) {
  ASSERT_EQ(1, AddCopy(db, SampleCore(), 1));
  const std::vector<unsigned char> block = StoreBlock(db);
  const std::string bytes(block.begin(), block.end());
  // Neither the title nor a core type appears in plain text anywhere in the block.
  EXPECT_EQ(std::string::npos, bytes.find("Trans. Param's"));
  EXPECT_EQ(std::string::npos, bytes.find("EE25/13/7"));

  TempDir dir;
  dir.Write("QorDb$.trf", bytes);
  CTrfDB read;
  ASSERT_EQ(1, read.ReadBinary(dir.File("QorDb$.trf").c_str()));
  ASSERT_EQ(4, read.GetRecCount());
  for (int i = 0; i < 4; ++i) ExpectSameCore(*db.GetRecord(i), *read.GetRecord(i));
}

TEST(TrfDBBinaryTest, RepeatedIdsInABlockKeepTheLastRecord) {
  CTrfDB writer;
  ASSERT_EQ(1, AddCopy(writer, MakeCore(4, "first"), 1));
  std::vector<unsigned char> block = StoreBlock(writer);
  // A second record of ID 4 appended inside the enciphered block.
  qordata::ApplyBlockCipher(block.data(), block.size(), qordata::GetCipherKey());
  CMemFile tail;
  {
    CArchive ar(&tail, CArchive::store);
    CTrfRecord again = MakeCore(4, "second");
    again.Serialize(ar);
  }
  block.insert(block.end(), tail.Data().begin(), tail.Data().end());
  qordata::ApplyBlockCipher(block.data(), block.size(), qordata::GetCipherKey());

  CTrfDB read;
  LoadBlock(read, block);
  // The loader adds block records without checking, so the repeated ID replaces the first record
  // without raising an error.
  EXPECT_EQ(0, read.GetLastError());
  ASSERT_EQ(1, read.GetRecCount());
  EXPECT_EQ("second", read.Find(4)->m_strCoreType);
}

// ---------------------------------------------------------------- record operations

TEST_F(TrfDBTest, RecordOperationsReportExactCodesAndTexts) {
  // When `targetId` is not held, a local record with that ID stands in as target, which is how the
  // "update missing" case reaches code 76.
  auto update = [](int targetId, int sourceId, const char* type, int sameId) {
    return [=](CTrfDB& d) {
      CTrfRecord target = MakeCore(targetId, "");
      CTrfRecord* stored = d.Find(targetId);
      CTrfRecord source = MakeCore(sourceId, type);
      return d.UpdateRecord(stored ? stored : &target, &source, sameId);
    };
  };
  struct Case {
    const char* what;
    std::function<int(CTrfDB&)> op;
    int result;
    int code;
    const char* text;
    int count;
  };
  // Each case's count is the number of records after the operation on the fixture's three. "add
  // held ID unchecked" replaces record 2, taking the name ee16 without any check. "add null" fails
  // without setting an error, so the code is 0.
  const Case cases[] = {
      {"add new", [](CTrfDB& d) { return AddCopy(d, MakeCore(3, "EE20"), 1); }, 1, 0, "", 4},
      {"add held ID", [](CTrfDB& d) { return AddCopy(d, MakeCore(2, "EE99"), 1); }, 0, 77,
       "Duplicate record ID!\n", 3},
      {"add held name", [](CTrfDB& d) { return AddCopy(d, MakeCore(3, "ee19"), 1); }, 0, 77,
       "Duplicate Core type not allowed!\n", 3},
      {"add held ID unchecked", [](CTrfDB& d) { return AddCopy(d, MakeCore(2, "ee16"), 0); }, 1, 0, "", 3},
      {"add null", [](CTrfDB& d) { return d.AddRecord(static_cast<CTrfRecord*>(nullptr), 1); }, 0, 0, "", 3},
      {"update missing", update(9, 9, "EE30", 1), 0, 76, "UpdateRecord failed: could not find record to delete.",
       3},
      {"update own name in other case", update(1, 1, "ee16", 1), 1, 0, "", 3},
      {"update to held name", update(1, 1, "ee19", 1), 0, 77, "Duplicate Core type not allowed!\n", 3},
      {"update to held ID", update(1, 2, "EE30", 1), 0, 77, "Duplicate record ID is not allowed.", 3},
      {"update same ID refused", update(1, 1, "EE30", 0), 0, 77, "Duplicate record ID is not allowed.", 3},
      {"update to new ID", update(1, 7, "EE30", 0), 1, 0, "", 3},
      {"delete held", [](CTrfDB& d) { return d.DeleteRecord(d.Find(2)); }, 1, 0, "", 2},
      {"delete missing",
       [](CTrfDB& d) {
         CTrfRecord absent = MakeCore(9, "EE16");
         return d.DeleteRecord(&absent);
       },
       0, 76, "DeleteRecord failed: could not find requested record.", 3},
      {"validate held name",
       [](CTrfDB& d) { return d.ValidateName("ee19", nullptr); }, 0, 77, "Name [ee19] already exists.", 3},
      {"validate own name", [](CTrfDB& d) { return d.ValidateName("ee19", d.Find(2)); }, 1, 0, "", 3},
      {"validate free name", [](CTrfDB& d) { return d.ValidateName("EE30", nullptr); }, 1, 0, "", 3},
  };
  for (const Case& c : cases) {
    // Each case works on its own copy of the fixture, with the error cleared first, so an earlier
    // case's code cannot leak into the next one.
    CTrfDB d(db);
    d.ClearLastError();
    EXPECT_EQ(c.result, c.op(d)) << c.what;
    int code = -1;
    EXPECT_EQ(c.text, LastText(d, code)) << c.what;
    EXPECT_EQ(c.code, code) << c.what;
    EXPECT_EQ(c.count, d.GetRecCount()) << c.what;
  }
}

TEST_F(TrfDBTest, UpdateReKeysTheStoredRecordAndKeepsNamesInStep) {
  CTrfRecord* stored = db.Find(1);
  CTrfRecord source = MakeCore(7, "EE30");
  // A zero BAC in the source shows that the update goes through the copy rule.
  source.m_dBAC = 0;
  ASSERT_EQ(1, db.UpdateRecord(stored, &source, 0));
  EXPECT_EQ(nullptr, db.Find(1));
  // The same object is still stored; only its key moved from 1 to 7.
  EXPECT_EQ(stored, db.Find(7));
  EXPECT_EQ("EE30", stored->m_strCoreType);
  EXPECT_DOUBLE_EQ(1600, stored->m_dBAC);
  // The old name is free again, the new one taken.
  EXPECT_EQ(1, AddCopy(db, MakeCore(8, "ee16"), 1));
  EXPECT_EQ(0, AddCopy(db, MakeCore(9, "ee30"), 1));
}

TEST_F(TrfDBTest, UpdateThroughACopyChangesTheStoredRecord) {
  CTrfRecord copy(*db.Find(2));
  CTrfRecord source = MakeCore(2, "EE19A");
  // The target is a copy, but the stored record of ID 2 is the one changed, and the copy keeps its
  // old name.
  ASSERT_EQ(1, db.UpdateRecord(&copy, &source, 1));
  EXPECT_EQ("EE19A", db.Find(2)->m_strCoreType);
  EXPECT_EQ("EE19", copy.m_strCoreType);

  source.m_nID = 6;
  // The copy still carries ID 2, which names the stored record. The source's ID 6 re-keys that
  // record.
  ASSERT_EQ(1, db.UpdateRecord(&copy, &source, 0));
  EXPECT_EQ(nullptr, db.Find(2));
  EXPECT_EQ("EE19A", db.Find(6)->m_strCoreType);
}

TEST_F(TrfDBTest, DeleteDestroysOnlyTheStoredRecord) {
  // The caller's own copy with a held ID: the stored record goes, the copy stays usable.
  CTrfRecord copy(*db.Find(2));
  ASSERT_EQ(1, db.DeleteRecord(&copy));
  EXPECT_EQ(nullptr, db.Find(2));
  EXPECT_EQ(2, copy.m_nID);
  // The stored object itself.
  ASSERT_EQ(1, db.DeleteRecord(db.Find(5)));
  EXPECT_EQ(nullptr, db.Find(5));
  // A record held under another ID than its own stays with the database.
  CTrfRecord* held = db.Find(1);
  // The record filed under 1 now claims ID 5. The unchecked add finds nothing under 5 and files a
  // new record there, and deleting `held` then removes that new record.
  held->m_nID = 5;
  ASSERT_EQ(1, AddCopy(db, MakeCore(5, "EF25"), 0));
  ASSERT_EQ(1, db.DeleteRecord(held));
  // `held` is still filed under key 1, the first position, and its ID is set back to 1 afterwards.
  EXPECT_EQ(held, db.GetRecord(0));
  held->m_nID = 1;
}

TEST_F(TrfDBTest, AddingAHeldRecordAgainChangesNothing) {
  CTrfRecord* held = db.Find(2);
  // The stored object itself, added unchecked, is left alone. Added with checking, its ID counts
  // as a duplicate.
  EXPECT_EQ(1, db.AddRecord(held, 0));
  EXPECT_EQ(held, db.Find(2));
  EXPECT_EQ(3, db.GetRecCount());
  EXPECT_EQ(0, db.AddRecord(held, 1));
}

TEST(TrfDBValidateTest, OnlyCoreRecordsAreIgnoredByID) {
  class Other : public IQorAbstractRecord {
   public:
    int ParseLine(const char*, int) override { return 0; }
    int MakeLine(CString&, int) override { return 0; }
  };
  CTrfDB db;
  ASSERT_EQ(1, AddCopy(db, MakeCore(1, "EE16"), 1));
  Other other;
  CCustomTrfRecord custom(MakeCore(1, "x"));
  // A non-core record gives no ID to skip, so the held EE16 counts. A custom core with ID 1 skips
  // record 1. A null name matches nothing.
  EXPECT_EQ(0, db.ValidateName("EE16", &other));
  EXPECT_EQ(1, db.ValidateName("EE16", &custom));
  EXPECT_EQ(1, db.ValidateName(nullptr, nullptr));
}

// ---------------------------------------------------------------- walking

TEST(TrfDBWalkTest, NewIdsPositionsAndIterators) {
  CTrfDB db;
  EXPECT_EQ(0, db.GetNewRecordID());
  int pos = -7;
  // On an empty database `pos` keeps its value, -7.
  EXPECT_EQ(nullptr, db.GetFirstRecord(pos));
  EXPECT_EQ(-7, pos);
  CTrfDB::RecordIterator it;
  EXPECT_EQ(nullptr, db.GetFirstRecord(it));
  EXPECT_EQ(nullptr, db.GetNextRecord(it));

  ASSERT_EQ(1, AddCopy(db, MakeCore(10, "b"), 1));
  ASSERT_EQ(1, AddCopy(db, MakeCore(3, "a"), 1));
  EXPECT_EQ(11, db.GetNewRecordID());
  EXPECT_EQ(3, db.GetFirstRecord(pos)->m_nID);
  EXPECT_EQ(1, pos);
  // GetNextRecord does not step `pos`: it stays 1 and returns the record at that position.
  EXPECT_EQ(10, db.GetNextRecord(pos)->m_nID);
  EXPECT_EQ(1, pos);
  pos = 2;
  EXPECT_EQ(nullptr, db.GetNextRecord(pos));
  // A negative position is set to 0, giving the first record.
  pos = -1;
  EXPECT_EQ(3, db.GetNextRecord(pos)->m_nID);
  EXPECT_EQ(0, pos);
  EXPECT_EQ(10, db.GetRecord(1)->m_nID);
  EXPECT_EQ(nullptr, db.GetRecord(2));

  EXPECT_EQ(3, db.GetFirstRecord(it)->m_nID);
  EXPECT_EQ(10, db.GetNextRecord(it)->m_nID);
  ++it;
  EXPECT_EQ(nullptr, db.GetNextRecord(it));

  // With INT_MAX held, largest plus one would overflow, so -1 is returned.
  ASSERT_EQ(1, AddCopy(db, MakeCore(INT_MAX, "top"), 1));
  EXPECT_EQ(-1, db.GetNewRecordID());
}

TEST_F(TrfDBTest, CopiesOwnCopiesOfTheRecords) {
  ASSERT_EQ(1, AddCopy(db, CCustomTrfRecord(MakeCore(8, "mine")), 1));
  CTrfDB copy(db);
  CTrfDB assigned;
  assigned = db;
  for (CTrfDB* other : {&copy, &assigned}) {
    ASSERT_EQ(4, other->GetRecCount());
    // The records are distinct objects, the custom core stays custom, and the copy's name index
    // refuses EE16.
    EXPECT_NE(db.Find(1), other->Find(1));
    EXPECT_TRUE(other->Find(8)->IsCustom());
    EXPECT_FALSE(other->Find(1)->IsCustom());
    EXPECT_EQ(0, AddCopy(*other, MakeCore(9, "EE16"), 1));
  }
  // Assigned to itself under another name, as generic code may do without knowing.
  const CTrfDB& same = assigned;
  // Self-assignment through a reference must keep the four records.
  assigned = same;
  EXPECT_EQ(4, assigned.GetRecCount());
}

// ---------------------------------------------------------------- custom cores

TEST(TrfDBCustomTest, CopyCustomTrfsTakesUsableRecordsOfTheFirstFivePositions) {
  CTrfDB source;
  CTrfRecord flat = MakeCore(2, "flat");
  // All five dimensions are zero, so the record is unusable and skipped. zeroBac is usable, and
  // its BAC 0 becomes 1600 in the copy.
  flat.m_dAE = flat.m_dLE = flat.m_dAL = flat.m_dBW = flat.m_dAW = 0;
  CTrfRecord zeroBac = MakeCore(3, "EE20");
  zeroBac.m_dBAC = 0;
  for (const CTrfRecord& r : {MakeCore(1, "EE16"), flat, zeroBac}) ASSERT_EQ(1, AddCopy(source, r, 1));
  CTrfDB destination;
  ASSERT_EQ(1, AddCopy(destination, MakeCore(50, "old"), 1));

  ASSERT_EQ(1, CTrfDB::CopyCustomTrfs(destination, source));
  ASSERT_EQ(2, destination.GetRecCount());
  EXPECT_EQ(nullptr, destination.Find(50));
  EXPECT_TRUE(destination.Find(1)->IsCustom());
  EXPECT_TRUE(destination.Find(3)->IsCustom());
  EXPECT_DOUBLE_EQ(1600, destination.Find(3)->m_dBAC);
  EXPECT_EQ(3, source.GetRecCount());

  CTrfDB many;
  const char* names[] = {"0", "", "ee16", "EE16", "EE19", "EE20", "EE25"};
  // Added without checking so that "EE16" can sit next to "ee16". IDs equal positions 0 to 6.
  for (int i = 0; i < 7; ++i) ASSERT_EQ(1, AddCopy(many, MakeCore(i, names[i]), 0));
  ASSERT_EQ(1, CTrfDB::CopyCustomTrfs(destination, many));
  // "0" and "" are skipped, EE16 repeats ee16 without regard to case, and
  // positions 5 and 6 are past the five custom slots.
  ASSERT_EQ(2, destination.GetRecCount());
  EXPECT_EQ("ee16", destination.Find(2)->m_strCoreType);
  EXPECT_EQ("EE19", destination.Find(4)->m_strCoreType);
}

TEST(TrfDBCustomTest, CopyCustomTrfsOntoItself) {
  CTrfDB db;
  ASSERT_EQ(1, AddCopy(db, MakeCore(1, "EE16"), 1));
  // "0" is not a usable core type, so copying the database onto itself keeps only EE16, now as a
  // custom core.
  ASSERT_EQ(1, AddCopy(db, MakeCore(2, "0"), 1));
  ASSERT_EQ(1, CTrfDB::CopyCustomTrfs(db, db));
  ASSERT_EQ(1, db.GetRecCount());
  EXPECT_TRUE(db.Find(1)->IsCustom());
}

namespace {
// A destination that cannot get memory for its copies, one way or the other.
class StarvedTrfDB : public CTrfDB {
 public:
  explicit StarvedTrfDB(bool throws) : m_throws(throws) {}

 protected:
  // The first copy succeeds. From the second on, the method throws or returns null. The counter is
  // mutable because the method is const.
  std::unique_ptr<CCustomTrfRecord> CreateCustomCopy(const CTrfRecord& source) const override {
    if (++m_made < 2) return CTrfDB::CreateCustomCopy(source);
    if (m_throws) throw std::bad_alloc();
    return nullptr;
  }

 private:
  bool m_throws;
  mutable int m_made = 0;
};
}  // namespace

TEST(TrfDBCustomTest, CopyCustomTrfsWithoutMemoryThrowsCode79) {
  CTrfDB source;
  for (const CTrfRecord& r : {MakeCore(1, "EE16"), MakeCore(2, "EE19")}) ASSERT_EQ(1, AddCopy(source, r, 1));
  for (bool throws : {true, false}) {
    StarvedTrfDB destination(throws);
    ASSERT_EQ(1, AddCopy(destination, MakeCore(50, "old"), 1));
    try {
      // The second of the two source cores fails. The exception leaves "old" as the only record,
      // and the first copy is freed.
      CTrfDB::CopyCustomTrfs(destination, source);
      ADD_FAILURE() << "no exception";
    } catch (const CQorException& e) {
      EXPECT_EQ(79, e.m_nCode);
      EXPECT_EQ("", e.m_strMessage);
    }
    ASSERT_EQ(1, destination.GetRecCount());
    EXPECT_EQ("old", destination.Find(50)->m_strCoreType);
  }
}
