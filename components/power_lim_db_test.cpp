/*
 * Tests the interval records and database through their public behaviour. The checks cover key
 * order, the fixed 19-column text line with its truncating columns, the binary layouts 0 and 1,
 * and text and binary file round trips. They also cover the add, update and delete rules when
 * records are copies or have keys edited in place, and interval lookup bounds. PowerLimDbOpsTest
 * preloads three Cost intervals of family 14 and recomputes the largest number, so tests built on
 * it start with GetMaxPilID() == 3. Helpers build records by value, and Fill transfers heap copies
 * to the database one at a time.
 */
#include "components/power_lim_db.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/file.h"
#include "tests/support/archive_blocks.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds a record by value from raw integers, so out-of-range or unnamed enum values can be
// tested.
CPilRecord MakePil(int family, int optim, int pilID, double pMin = 0.0, double pMax = 0.0) {
  CPilRecord r;
  r.m_eFamily = static_cast<EFamilyType>(family);
  r.m_eOptim = static_cast<EOptimType>(optim);
  r.m_nPilID = pilID;
  r.m_dPMin = pMin;
  r.m_dPMax = pMax;
  return r;
}

// Adds copies of the given records, checked; the database owns the copies.
void Fill(CPowerLimDB& db, const std::vector<CPilRecord>& records) {
  for (const CPilRecord& r : records) {
    auto owned = std::make_unique<CPilRecord>(r);
    // AddRecord runs with validation, and ownership is released only after it succeeds; a failure
    // ends the fixture or test through ASSERT.
    ASSERT_EQ(1, db.AddRecord(owned.get(), 1)) << r.m_nPilID;
    owned.release();
  }
}

std::string Error(CPowerLimDB& db, int& code) { return db.GetLastError(code).str(); }

// Produces the scrambled form of a line as the database writes it, so expected file contents can
// be built from plain text.
std::string Scrambled(const std::string& text) {
  CString s(text.c_str());
  EncryptString(s);
  return s.str();
}

void ExpectSame(const CPilRecord& a, const CPilRecord& b) {
  EXPECT_EQ(a.m_eFamily, b.m_eFamily);
  EXPECT_EQ(a.m_eOptim, b.m_eOptim);
  EXPECT_EQ(a.m_nPilID, b.m_nPilID);
  EXPECT_EQ(a.m_dPMin, b.m_dPMin);
  EXPECT_EQ(a.m_dPMax, b.m_dPMax);
}

std::vector<PilKey> Keys(CPowerLimDB& db) {
  std::vector<PilKey> keys;
  // Walks by position with GetNextRecord, which returns the record at the 0-based pos; the loop
  // steps pos itself.
  for (int pos = 0; CPilRecord* r = db.GetNextRecord(pos); ++pos) keys.push_back(r->GetKey());
  return keys;
}

// One record written field by field in a chosen layout, as an older module did.
void WriteRecordLayout(CArchive& ar, int version, int pilID, int family, int optim, double pMin, double pMax) {
  // The layout version is ORed into the low byte of the mark, so any version can be written,
  // including 0 for the older optimization coding.
  ar << static_cast<uint32_t>(0xBACDCD00u | static_cast<uint32_t>(version));
  ar << static_cast<int32_t>(pilID) << static_cast<int32_t>(family) << static_cast<int32_t>(optim) << pMin << pMax;
}

const char kDuplicate14Cost2[] = "Duplicate record ID: PilID=2, JAXKQ 130 kHz, Cost. Not allowed.";
const char kUpdateNotFound[] = "UpdateRecord failed: could not find record to delete.";

// Family 14, Cost: intervals 1 (0, 20], 2 (20, 50], 3 (50, 300].
class PowerLimDbOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The type value 256 here is eOptimCost, as the fixture's Find calls show.
    Fill(db, {MakePil(14, 256, 1, 0, 20), MakePil(14, 256, 2, 20, 50), MakePil(14, 256, 3, 50, 300)});
    db.CalcMaxPilID();
  }
  CPowerLimDB db;
  int code = 0;
};

}  // namespace

TEST(PilKeyTest, OrdersByFamilyThenOptimizationThenInterval) {
  const PilKey a{eFamilyJaxKQ130, eOptimCost, 2};
  const PilKey b{eFamilyJaxKQ130, eOptimEfficiency, 1};
  const PilKey c{eFamilyJaxKQ65, eOptimNone, 1};
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b < c);
  EXPECT_TRUE(a < c);
  EXPECT_FALSE(b < a);
  EXPECT_FALSE(a < a);
  EXPECT_TRUE(a == (PilKey{eFamilyJaxKQ130, eOptimCost, 2}));
  EXPECT_TRUE(a != (PilKey{eFamilyJaxKQ130, eOptimCost, 3}));
  // Interval numbers compare as signed integers.
  EXPECT_TRUE((PilKey{eFamilyJaxKQ130, eOptimCost, -1}) < (PilKey{eFamilyJaxKQ130, eOptimCost, 0}));

  CPowerLimDB db;
  // The records are added out of order, and the walk returns them sorted by family, then type,
  // then number.
  Fill(db, {MakePil(15, 0, 1), MakePil(14, 512, 1), MakePil(14, 256, 2)});
  const std::vector<PilKey> keys = Keys(db);
  ASSERT_EQ(3u, keys.size());
  EXPECT_EQ(a, keys[0]);
  EXPECT_EQ(b, keys[1]);
  EXPECT_EQ(c, keys[2]);
}

TEST(PilRecordTest, Defaults) {
  CPilRecord r;
  EXPECT_EQ(eFamilyJaxKQ130, r.m_eFamily);
  EXPECT_EQ(eOptimNone, r.m_eOptim);
  EXPECT_EQ(999, r.m_nPilID);
  EXPECT_EQ(0.0, r.m_dPMin);
  EXPECT_EQ(0.0, r.m_dPMax);
  EXPECT_STREQ("CPilRecord", r.GetRuntimeClassName());
}

TEST(PilRecordTest, LineColumnsAndTheTwoDigitOptimizationColumn) {
  struct Case {
    int family, optim, pilID;
    double pMin, pMax;
    const char* line;
    int optimReadBack;
  };
  // Each case gives the exact plain line and the value read back. Types 256, 512, 1280 and 1536
  // come back as 56, 12, 80 and 36. Family 120 becomes 20, number 1234 becomes 234, 1.2050 is
  // written "1.2", and 1234567 is cut to "123456".
  const Case cases[] = {
      {14, 0, 1, 0, 20, "1400001" "0     " "20    ", 0},
      {14, 256, 2, 20, 12.5, "1456002" "20    " "12.5  ", 56},
      {15, 512, 3, 1.25, 300, "1512003" "1.25  " "300   ", 12},
      {16, 1280, 12, 0.5, 1234567, "1680012" "0.5   " "123456", 80},
      {19, 1536, 999, 2.125, 7, "1936999" "2.125 " "7     ", 36},
      {120, 7, 1234, 1.2050, 0, "2007234" "1.2   " "0     ", 7},
  };
  for (const Case& c : cases) {
    CPilRecord r = MakePil(c.family, c.optim, c.pilID, c.pMin, c.pMax);
    CString line;
    ASSERT_EQ(1, r.MakeLine(line, 0));
    EXPECT_EQ(c.line, line.str()) << c.optim;
    ASSERT_EQ(1, r.MakeLine(line, 1));
    EXPECT_EQ(Scrambled(c.line), line.str());

    CPilRecord back;
    // Reading back the scrambled line checks that ParseLine reverses MakeLine, apart from the
    // columns that were cut.
    ASSERT_EQ(1, back.ParseLine(line, 1));
    EXPECT_EQ(c.optimReadBack, back.m_eOptim) << c.optim;
    EXPECT_EQ(c.family % 100, back.m_eFamily);
    EXPECT_EQ(c.pilID % 1000, back.m_nPilID);
  }
}

TEST(PilRecordTest, ParseLineQuotesAndShortLines) {
  struct Case {
    std::string line;
    int family, optim, pilID;
    double pMin, pMax;
  };
  // Quoted, half-quoted, short and empty lines. The missing columns read as 0, and a lone quote
  // reads as an empty line.
  const Case cases[] = {
      {"1456002" "20    " "50    ", 14, 56, 2, 20, 50},
      {"\"1456002" "20    " "50    \"", 14, 56, 2, 20, 50},
      {"\"1456002" "20    " "50    ", 14, 56, 2, 20, 50},
      {"1456002" "20", 14, 56, 2, 20, 0},
      {"15", 15, 0, 0, 0, 0},
      {"\"", 0, 0, 0, 0, 0},
      {"", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CPilRecord r;
    ASSERT_EQ(1, r.ParseLine(c.line.c_str(), 0)) << c.line;
    EXPECT_EQ(c.family, r.m_eFamily) << c.line;
    EXPECT_EQ(c.optim, r.m_eOptim) << c.line;
    EXPECT_EQ(c.pilID, r.m_nPilID) << c.line;
    EXPECT_EQ(c.pMin, r.m_dPMin) << c.line;
    EXPECT_EQ(c.pMax, r.m_dPMax) << c.line;
  }
  CPilRecord nullLine;
  // A null line still returns 1, and the number becomes 0 instead of the default 999.
  EXPECT_EQ(1, nullLine.ParseLine(nullptr, 1));
  EXPECT_EQ(0, nullLine.m_nPilID);
}

TEST(PilRecordTest, ParseLineSurvivesAnyBytes) {
  std::mt19937 rng(11);
  for (int i = 0; i < 500; ++i) {
    // Random lengths from 0 to 59 with bytes 1 to 255; no zero byte, so the whole string reaches
    // ParseLine.
    std::string line(rng() % 60, ' ');
    for (char& c : line) c = static_cast<char>(1 + rng() % 255);
    CPilRecord r;
    EXPECT_EQ(1, r.ParseLine(line.c_str(), static_cast<int>(i % 2)));
    CString out;
    EXPECT_EQ(1, r.MakeLine(out, 0));
    // Whatever was parsed, MakeLine cuts every field back to the 19-character line.
    EXPECT_EQ(19, out.GetLength());
  }
}

TEST(PilRecordTest, BinaryRoundTripWritesLayoutOne) {
  const CPilRecord r = MakePil(17, 1536, 4, 12.5, 40.25);
  const std::vector<unsigned char> bytes = ArchiveBytes([&](CArchive& ar) { CPilRecord(r).Serialize(ar); });
  // A 4-byte mark, three 32-bit integers and two doubles.
  ASSERT_EQ(4u + 12u + 16u, bytes.size());
  EXPECT_EQ((std::vector<unsigned char>{0x01, 0xCD, 0xCD, 0xBA, 0x04, 0, 0, 0, 17, 0, 0, 0, 0x00, 0x06, 0, 0}),
            std::vector<unsigned char>(bytes.begin(), bytes.begin() + 16));
  CMemFile in(bytes.data(), bytes.size());
  CArchive ar(&in, CArchive::load);
  CPilRecord back;
  back.Serialize(ar);
  ExpectSame(r, back);
  // The load consumes exactly what the store wrote.
  EXPECT_EQ(0u, ar.BytesLeft());
}

TEST(PilRecordTest, OlderLayoutMapsTheOptimizationType) {
  struct Case {
    int version, stored;
    EOptimType loaded;
  };
  // Layout 0 maps stored values 2 to 4 and turns anything else into Cost. Layout 1 keeps the raw
  // value, so 512 loads as eOptimEfficiency.
  const Case cases[] = {
      {0, 3, eOptimCostIlimReduction}, {0, 7, eOptimCost},       {0, 2, eOptimEfficiency},
      {0, 4, eOptimEffIlimReduction},  {0, 1, eOptimCost},       {0, 0, eOptimCost},
      {0, 512, eOptimCost},            {1, 3, static_cast<EOptimType>(3)}, {1, 512, eOptimEfficiency},
  };
  for (const Case& c : cases) {
    const std::vector<unsigned char> bytes =
        ArchiveBytes([&](CArchive& ar) { WriteRecordLayout(ar, c.version, 2, 15, c.stored, 1.0, 2.0); });
    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load);
    CPilRecord r;
    r.Serialize(ar);
    EXPECT_EQ(c.loaded, r.m_eOptim) << c.version << "/" << c.stored;
    EXPECT_EQ(2, r.m_nPilID);
    EXPECT_EQ(eFamilyJaxKQ65, r.m_eFamily);
    EXPECT_EQ(2.0, r.m_dPMax);
  }
}

TEST(PilRecordTest, RecordWithoutMarkReadsNothing) {
  const unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
  CMemFile in(bytes, sizeof bytes);
  CArchive ar(&in, CArchive::load);
  CPilRecord r;
  r.Serialize(ar);
  // No byte is consumed, and the record keeps its default number 999.
  EXPECT_EQ(8u, ar.BytesLeft());
  EXPECT_EQ(999, r.m_nPilID);
}

TEST(PowerLimDbTest, ConstructedEmpty) {
  CPowerLimDB db;
  EXPECT_EQ(1, db.IsEncrypted());
  EXPECT_EQ("Power Intervals", db.GetHeaderToken());
  EXPECT_EQ(0, db.GetRecCount());
  EXPECT_EQ(0, db.GetNewRecordID());
  EXPECT_EQ(0, db.GetMaxPilID());
  EXPECT_EQ(nullptr, db.GetRecord(0));
  int pos = 7;
  EXPECT_EQ(nullptr, db.GetFirstRecord(pos));
  // An empty walk leaves pos at the caller's value.
  EXPECT_EQ(7, pos);
  EXPECT_EQ(0, db.ValidateName("x", nullptr));
  std::unique_ptr<CPilRecord> fresh(db.CreateNewRecord());
  EXPECT_EQ(999, fresh->m_nPilID);
}

TEST(PowerLimDbTest, TextFileRoundTripIsScrambled) {
  TempDir dir;
  CPowerLimDB db;
  Fill(db, {MakePil(14, 0, 3, 50, 300), MakePil(14, 0, 1, 0, 20.5), MakePil(19, 0, 2, 20.5, 50)});
  const std::string path = dir.File("QorDb$.pil");
  ASSERT_EQ(1, db.Write(path.c_str()));

  const std::string bytes = dir.Read("QorDb$.pil");
  ASSERT_GT(bytes.size(), 2u);
  // The file's first line is the scrambled header between quotes; it is unscrambled here to check
  // its text.
  const std::string header = bytes.substr(1, bytes.find('"', 1) - 1);
  CString plain(header.c_str());
  DecryptString(plain);
  // The title is followed directly by the version, with no separator.
  EXPECT_EQ("Power Intervals4.0.0  ", plain.Left(22).str());
  EXPECT_EQ(22 + 17, plain.GetLength());
  EXPECT_NE(std::string::npos, bytes.find("\"" + Scrambled("1400001" "0     " "20.5  ") + "\"\r\n"));

  CPowerLimDB back;
  ASSERT_EQ(1, back.Read(path.c_str()));
  ASSERT_EQ(3, back.GetRecCount());
  EXPECT_EQ(3, back.GetMaxPilID());
  // Both databases are walked in key order, so position pos in each must hold the same interval.
  for (int pos = 0; CPilRecord* r = db.GetNextRecord(pos); ++pos) ExpectSame(*r, *back.GetRecord(pos));
  CString version;
  ASSERT_EQ(1, back.GetHeaderVersion(version));
  EXPECT_EQ("4.0.0", version);
}

TEST(PowerLimDbTest, ReadStopsAtTheFirstRefusedRecord) {
  TempDir dir;
  const std::string header = "\"" + Scrambled("Power Intervals3.9.1  05/06/03 10:00:00") + "\"\r\n";
  auto line = [](const char* text) { return "\"" + Scrambled(text) + "\"\r\n"; };
  // Intervals 5 and 2 are accepted, the second interval 2 is refused, and interval 9 after it is
  // never read.
  dir.Write("dup.pil", header + line("1456005" "0     " "20    ") + line("1456002" "20    " "50    ") +
                           line("1456002" "50    " "90    ") + line("1456009" "90    " "99    "));
  CPowerLimDB db;
  EXPECT_EQ(0, db.Read(dir.File("dup.pil").c_str()));
  int code = 0;
  // Type 56, read from the two-digit column, has no long name, so the message leaves it empty.
  EXPECT_EQ("Duplicate record ID: PilID=2, JAXKQ 130 kHz, . Not allowed.", Error(db, code));
  EXPECT_EQ(77, code);
  EXPECT_EQ(2, db.GetRecCount());
  // The number 5 comes from the records added before the refusal.
  EXPECT_EQ(5, db.GetMaxPilID());
  EXPECT_EQ(20.0, db.Find(eFamilyJaxKQ130, static_cast<EOptimType>(56), 2)->m_dPMin);

  dir.Write("empty.pil", header);
  // Read replaces the content, so a header without records empties the database and resets the
  // largest number to 0.
  EXPECT_EQ(1, db.Read(dir.File("empty.pil").c_str()));
  EXPECT_EQ(0, db.GetRecCount());
  EXPECT_EQ(0, db.GetMaxPilID());

  dir.Write("wrong.pil", "\"" + Scrambled("Optim Limit    4.0.0  05/06/03 10:00:00") + "\"\r\n" +
                             line("1456005" "0     " "20    "));
  // A file with a different title is rejected, and the old records are gone all the same.
  EXPECT_EQ(0, db.Read(dir.File("wrong.pil").c_str()));
  EXPECT_EQ(0, db.GetRecCount());
  EXPECT_EQ(0, db.Read(dir.File("missing.pil").c_str()));
}

TEST(PowerLimDbTest, WriteToArchive) {
  CPowerLimDB db;
  Fill(db, {MakePil(14, 512, 1, 0, 20)});
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ASSERT_EQ(1, db.Write(ar));
  }
  CMemFile in(file.Data().data(), file.Data().size());
  CArchive ar(&in, CArchive::load);
  std::vector<std::string> lines;
  CString line;
  while (ar.ReadString(line)) lines.push_back(line.str());
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("\"" + Scrambled("1412001" "0     " "20    ") + "\"", lines[1]);
}

TEST_F(PowerLimDbOpsTest, AddRecord) {
  struct Case {
    CPilRecord record;
    int validate;
    int result;
    int code;
    const char* text;
  };
  // A duplicate is reported as 77 only with validation; without it AddRecord returns 0 and sets no
  // error. Keys differing in type or number are accepted either way.
  const Case cases[] = {
      {MakePil(14, 256, 2), 1, 0, 77, kDuplicate14Cost2},
      {MakePil(14, 256, 2), 0, 0, 0, ""},
      {MakePil(14, 512, 2), 1, 1, 0, ""},
      {MakePil(14, 256, 4), 0, 1, 0, ""},
  };
  for (const Case& c : cases) {
    // The error is cleared before each case, so an empty text proves the case itself set nothing.
    db.ClearLastError();
    auto owned = std::make_unique<CPilRecord>(c.record);
    ASSERT_EQ(c.result, db.AddRecord(owned.get(), c.validate)) << c.record.m_eOptim << c.validate;
    EXPECT_EQ(c.text, Error(db, code));
    EXPECT_EQ(c.code, code);
    if (c.result) {
      // The database keeps the caller's object itself, not a copy.
      EXPECT_EQ(owned.get(), db.Find(c.record.GetKey()));
      owned.release();
    }
  }
  EXPECT_EQ(5, db.GetRecCount());
  EXPECT_EQ(3, db.GetMaxPilID());  // only Read and CalcMaxPilID raise it
  EXPECT_EQ(0, db.AddRecord(static_cast<CPilRecord*>(nullptr), 1));

  // A stored record whose key was changed in place is not filed a second time.
  CPilRecord* stored = db.Find(eFamilyJaxKQ130, eOptimCost, 4);
  // Number 8 is not held, so only the store's check on its own objects refuses the second filing.
  stored->m_nPilID = 8;
  EXPECT_EQ(0, db.AddRecord(stored, 0));
  EXPECT_EQ(5, db.GetRecCount());
}

TEST_F(PowerLimDbOpsTest, UpdateRecord) {
  struct Case {
    PilKey target;
    CPilRecord source;
    int result, code;
    const char* text;
  };
  // An absent target gives 76. Moving interval 1 onto the held interval 2 gives 77. Keeping key 1
  // updates in place, and moving interval 3 to another family and type re-files it.
  const Case cases[] = {
      {{eFamilyJaxKQ130, eOptimCost, 9}, MakePil(14, 256, 9), 0, 76, kUpdateNotFound},
      {{eFamilyJaxKQ130, eOptimCost, 1}, MakePil(14, 256, 2), 0, 77, kDuplicate14Cost2},
      {{eFamilyJaxKQ130, eOptimCost, 1}, MakePil(14, 256, 1, 0, 25), 1, 0, ""},
      {{eFamilyJaxKQ130, eOptimCost, 3}, MakePil(15, 512, 1, 7, 8), 1, 0, ""},
  };
  for (const Case& c : cases) {
    // The stale error proves that success clears it.
    db.SetLastError(5, "stale");
    CPilRecord target = MakePil(c.target.m_eFamily, c.target.m_eOptim, c.target.m_nPilID);
    CPilRecord* stored = db.Find(c.target);
    CPilRecord source = c.source;
    // The stored record is passed when it exists; otherwise a copy names the absent key.
    EXPECT_EQ(c.result, db.UpdateRecord(stored ? stored : &target, &source, 0)) << c.target.m_nPilID;
    EXPECT_EQ(c.text, Error(db, code));
    EXPECT_EQ(c.code, code);
    if (c.result) {
      EXPECT_EQ(stored, db.Find(c.source.GetKey()));  // the same object, re-filed when needed
      ExpectSame(c.source, *stored);
    }
  }
  // Interval 3 now lives under its new key, and the count is unchanged.
  EXPECT_EQ(nullptr, db.Find(eFamilyJaxKQ130, eOptimCost, 3));
  EXPECT_EQ(3, db.GetRecCount());
}

TEST_F(PowerLimDbOpsTest, UpdateThroughACopyChangesTheStoredRecord) {
  CPilRecord copy = *db.Find(eFamilyJaxKQ130, eOptimCost, 2);
  CPilRecord source = MakePil(14, 256, 2, 21, 49);
  // The copy's key finds the stored record, which changes while the copy keeps 20.
  ASSERT_EQ(1, db.UpdateRecord(&copy, &source, 0));
  EXPECT_EQ(21.0, db.Find(eFamilyJaxKQ130, eOptimCost, 2)->m_dPMin);
  EXPECT_EQ(20.0, copy.m_dPMin);

  source = MakePil(14, 256, 5, 1, 2);
  // The copy still names interval 2, which it uses to move the stored record to number 5. A sameID
  // of 1 changes nothing.
  ASSERT_EQ(1, db.UpdateRecord(&copy, &source, 1));
  EXPECT_EQ(nullptr, db.Find(eFamilyJaxKQ130, eOptimCost, 2));
  EXPECT_EQ(1.0, db.Find(eFamilyJaxKQ130, eOptimCost, 5)->m_dPMin);
  EXPECT_EQ(3, db.GetRecCount());
}

TEST_F(PowerLimDbOpsTest, UpdateNeverFilesTwoRecordsUnderOneKey) {
  // Interval 1's key fields now name interval 2, which validation then takes for
  // the record being replaced.
  CPilRecord* first = db.Find(eFamilyJaxKQ130, eOptimCost, 1);
  first->m_nPilID = 2;
  CPilRecord target = MakePil(14, 256, 1);
  CPilRecord source = MakePil(14, 256, 2, 3, 4);
  // Validation passes because the stored record's fields now read 2. The re-filing check then
  // finds interval 2 under key 2 and refuses with 77.
  EXPECT_EQ(0, db.UpdateRecord(&target, &source, 0));
  EXPECT_EQ(77, db.GetLastError());
  EXPECT_EQ(3, db.GetRecCount());
  // Nothing moved: the edited record is still first in key order.
  EXPECT_EQ(first, db.GetRecord(0));
}

TEST_F(PowerLimDbOpsTest, DeleteRecord) {
  CPilRecord absent = MakePil(14, 256, 7);
  EXPECT_EQ(0, db.DeleteRecord(&absent));
  // A missing key returns 0 without setting an error.
  EXPECT_EQ(0, db.GetLastError());
  EXPECT_EQ(0, db.DeleteRecord(static_cast<CPilRecord*>(nullptr)));

  // The stored object itself.
  ASSERT_EQ(1, db.DeleteRecord(db.Find(eFamilyJaxKQ130, eOptimCost, 2)));
  EXPECT_EQ(nullptr, db.Find(eFamilyJaxKQ130, eOptimCost, 2));

  // A copy: the stored record goes, the copy stays the caller's.
  CPilRecord copy(*db.Find(eFamilyJaxKQ130, eOptimCost, 1));
  ASSERT_EQ(1, db.DeleteRecord(&copy));
  EXPECT_EQ(1, db.GetRecCount());

  // A stored record whose key was changed in place to a held key stays stored.
  Fill(db, {MakePil(14, 256, 1)});
  CPilRecord* moved = db.Find(eFamilyJaxKQ130, eOptimCost, 3);
  moved->m_nPilID = 1;
  // Deleting by the edited key removes the new interval 1, not the object passed in.
  ASSERT_EQ(1, db.DeleteRecord(moved));
  EXPECT_EQ(1, db.GetRecCount());
  EXPECT_EQ(moved, db.GetRecord(0));
  EXPECT_EQ(1, moved->m_nPilID);
}

TEST_F(PowerLimDbOpsTest, CalcMaxPilID) {
  CPowerLimDB other;
  Fill(other, {MakePil(14, 256, 1), MakePil(14, 256, 4), MakePil(15, 0, 2)});
  // Adding does not raise the largest number.
  EXPECT_EQ(0, other.GetMaxPilID());
  EXPECT_EQ(1, other.CalcMaxPilID());
  EXPECT_EQ(4, other.GetMaxPilID());
  while (other.GetRecCount() > 0) ASSERT_EQ(1, other.DeleteRecord(other.GetRecord(0)));
  // Once every record is deleted, CalcMaxPilID returns 0 and keeps the previous 4.
  EXPECT_EQ(0, other.CalcMaxPilID());
  EXPECT_EQ(4, other.GetMaxPilID());
  other.Clear();
  EXPECT_EQ(0, other.GetMaxPilID());
}

TEST_F(PowerLimDbOpsTest, IntervalLookupPutsABoundIntoTheIntervalBelow) {
  struct Case {
    double power;
    int interval;  // 0: none
  };
  // 0 is outside (0,20] and below all intervals, and 300.5 is above them all. Each shared bound
  // lands in the lower interval.
  const Case cases[] = {{0.0, 0},  {-1.0, 0}, {0.001, 1}, {20.0, 1},  {20.000001, 2},
                        {50.0, 2}, {50.5, 3}, {300.0, 3}, {300.5, 0}};
  for (const Case& c : cases) {
    CPilRecord* found = db.FindInterval(eFamilyJaxKQ130, eOptimCost, c.power);
    EXPECT_EQ(c.interval, found ? found->m_nPilID : 0) << c.power;
  }
  EXPECT_EQ(nullptr, db.FindInterval(eFamilyJaxKQ130, eOptimEfficiency, 10.0));
  EXPECT_EQ(nullptr, db.FindInterval(eFamilyJaxKQ65, eOptimCost, 10.0));

  // Only numbers 1 to the largest one count, and the lowest number wins.
  Fill(db, {MakePil(14, 256, 0, 0, 1000), MakePil(14, 256, 4, 300, 1000), MakePil(14, 256, 5, 0, 10)});
  // At 5.0 interval 1 also matches, and the lowest number wins.
  EXPECT_EQ(1, db.FindInterval(eFamilyJaxKQ130, eOptimCost, 5.0)->m_nPilID);
  EXPECT_EQ(nullptr, db.FindInterval(eFamilyJaxKQ130, eOptimCost, 500.0));
  db.CalcMaxPilID();
  // After recomputing, the largest number is 5, so interval 4 covers 500.
  EXPECT_EQ(4, db.FindInterval(eFamilyJaxKQ130, eOptimCost, 500.0)->m_nPilID);
}

TEST_F(PowerLimDbOpsTest, WalksInKeyOrder) {
  // Type 0 sorts before 256, so interval 7 becomes the first record.
  Fill(db, {MakePil(14, 0, 7)});
  int pos = 0;
  CPilRecord* first = db.GetFirstRecord(pos);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(1, pos);
  EXPECT_EQ(7, first->m_nPilID);
  // After GetFirstRecord pos is 1, and the record at index 1 is interval 1.
  EXPECT_EQ(1, db.GetNextRecord(pos)->m_nPilID);
  pos = -3;
  EXPECT_EQ(7, db.GetNextRecord(pos)->m_nPilID);
  EXPECT_EQ(0, pos);
  pos = 4;
  // With four records, index 4 is past the end.
  EXPECT_EQ(nullptr, db.GetNextRecord(pos));

  CPowerLimDB::RecordIterator it;
  std::vector<int> seen{db.GetFirstRecord(it)->m_nPilID};
  // GetFirstRecord left `it` on the second record, and the loop steps it after each read.
  for (CPilRecord* r; (r = db.GetNextRecord(it)) != nullptr; ++it) seen.push_back(r->m_nPilID);
  EXPECT_EQ((std::vector<int>{7, 1, 2, 3}), seen);
  CPowerLimDB empty;
  EXPECT_EQ(nullptr, empty.GetFirstRecord(it));
}

TEST_F(PowerLimDbOpsTest, CopiesOwnTheirRecords) {
  CPowerLimDB copy(db);
  EXPECT_EQ(3, copy.GetRecCount());
  EXPECT_EQ(3, copy.GetMaxPilID());
  // Copies own separate objects, so their pointers differ.
  EXPECT_NE(db.GetRecord(0), copy.GetRecord(0));
  CPowerLimDB assigned;
  Fill(assigned, {MakePil(20, 0, 1)});
  // Assignment drops the family-20 record and takes copies, and clearing the source leaves them
  // intact.
  assigned = copy;
  copy.Clear();
  ASSERT_EQ(3, assigned.GetRecCount());
  ExpectSame(*db.GetRecord(2), *assigned.GetRecord(2));
}

TEST_F(PowerLimDbOpsTest, BinaryBlockRoundTripThroughFile) {
  TempDir dir;
  Fill(db, {MakePil(16, 1536, 6, 1.5, 2.5)});
  {
    CFile file(dir.File("QorDb$.pil").c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    db.Serialize(ar);
    ar.Flush();
  }
  EXPECT_EQ(6, db.GetMaxPilID());  // recomputed before storing
  // The block is enciphered, so the title text never appears in plain form.
  EXPECT_EQ(std::string::npos, dir.Read("QorDb$.pil").find("Power"));

  CPowerLimDB back;
  // A stale error checks that loading clears the last error before ReadBinary judges the load.
  back.SetLastError(9, "stale");
  ASSERT_EQ(1, back.ReadBinary(dir.File("QorDb$.pil").c_str()));
  ASSERT_EQ(4, back.GetRecCount());
  EXPECT_EQ(6, back.GetMaxPilID());
  for (int pos = 0; pos < 4; ++pos) ExpectSame(*db.GetRecord(pos), *back.GetRecord(pos));
  // The added family-16 interval sorts last, and its type 1536 loads as eOptimEffIlimReduction.
  EXPECT_EQ(eOptimEffIlimReduction, back.GetRecord(3)->m_eOptim);
}

TEST(PowerLimDbTest, HandMadeBlockCarriesTheLargestIntervalNumber) {
  const std::vector<unsigned char> rest = ArchiveBytes([](CArchive& ar) {
    // The stored largest number 9 deliberately disagrees with the records.
    ar << static_cast<int32_t>(9);
    WriteRecordLayout(ar, 0, 1, 14, 3, 0, 20);
    WriteRecordLayout(ar, 1, 2, 14, 1280, 20, 40);
    WriteRecordLayout(ar, 0, 1, 15, 7, 0, 30);
    // In layout 0 a stored 3 maps to Cost ILIM Reduction, which is the same key that type 1280
    // gives in layout 1.
    WriteRecordLayout(ar, 1, 1, 14, 1280, 5, 6);  // same key as the first: dropped
  });
  CPowerLimDB db;
  LoadBlock(db, EncipheredBlock("Power Intervals", 4, 0, 3, rest));
  EXPECT_EQ(0, db.GetLastError());
  EXPECT_EQ(9, db.GetMaxPilID());  // as stored, not recomputed
  ASSERT_EQ(3, db.GetRecCount());
  EXPECT_EQ(20.0, db.Find(eFamilyJaxKQ130, eOptimCostIlimReduction, 1)->m_dPMax);
  EXPECT_EQ(40.0, db.Find(eFamilyJaxKQ130, eOptimCostIlimReduction, 2)->m_dPMax);
  EXPECT_EQ(30.0, db.Find(eFamilyJaxKQ65, eOptimCost, 1)->m_dPMax);

  const std::vector<unsigned char> stored = StoreBlock(db);
  CPowerLimDB back;
  LoadBlock(back, stored);
  // Storing recomputes the number from the records, so it becomes 2.
  EXPECT_EQ(2, back.GetMaxPilID());
  EXPECT_EQ(3, back.GetRecCount());
}

// A refused block has still given its largest interval number, which is read
// before the title and version are checked.
TEST(PowerLimDbTest, BlockRefusals) {
  const std::vector<unsigned char> rest = ArchiveBytes([](CArchive& ar) {
    ar << static_cast<int32_t>(7);
    WriteRecordLayout(ar, 1, 1, 14, 256, 0, 20);
  });
  struct Case {
    const char* title;
    int major, minor;
  };
  // An older major version, another minor version, a different letter case and another title are
  // all refused.
  for (const Case& c : {Case{"Power Intervals", 3, 0}, Case{"Power Intervals", 4, 1}, Case{"power intervals", 4, 0},
                        Case{"Optim Limit", 4, 0}}) {
    CPowerLimDB db;
    Fill(db, {MakePil(14, 0, 5)});
    LoadBlock(db, EncipheredBlock(c.title, c.major, c.minor, 3, rest));
    int code = 0;
    EXPECT_EQ("Incompatible database version. Cannot be loaded.", Error(db, code)) << c.title << c.major << c.minor;
    EXPECT_EQ(74, code);
    // The record added before the load is gone as well.
    EXPECT_EQ(0, db.GetRecCount());
    EXPECT_EQ(7, db.GetMaxPilID());
  }
  // One that ends before the number is refused all the same and keeps none.
  CPowerLimDB db;
  Fill(db, {MakePil(14, 0, 5)});
  LoadBlock(db, EncipheredBlock("Optim Limit", 4, 0, 3, {}));
  EXPECT_EQ(74, db.GetLastError());
  // The number ends at 0 instead of the 7 read in the cases above.
  EXPECT_EQ(0, db.GetMaxPilID());
}

TEST(PowerLimDbTest, TruncatedBlocksGiveCode70) {
  const std::vector<unsigned char> rest = ArchiveBytes([](CArchive& ar) {
    ar << static_cast<int32_t>(2);
    WriteRecordLayout(ar, 1, 1, 14, 256, 0, 20);
    WriteRecordLayout(ar, 1, 2, 14, 256, 20, 40);
  });
  struct Case {
    size_t keep;
    int records;
  };
  // 0: the interval number is missing; 2: cut inside it; 4 + 32 + 10: inside the second record.
  for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{4 + 32 + 10, 1}}) {
    CPowerLimDB db;
    const std::vector<unsigned char> cut(rest.begin(), rest.begin() + c.keep);
    LoadBlock(db, EncipheredBlock("Power Intervals", 4, 0, 3, cut));
    EXPECT_EQ(70, db.GetLastError()) << c.keep;
    // Records read before the cut are kept: one record for the cut inside the second record.
    EXPECT_EQ(c.records, db.GetRecCount()) << c.keep;
  }
}

TEST(PowerLimDbTest, BlocksOfAnyBytesAreSurvived) {
  std::mt19937 rng(5);
  const std::vector<unsigned char> valid = ArchiveBytes([](CArchive& ar) {
    ar << static_cast<int32_t>(2);
    WriteRecordLayout(ar, 1, 1, 14, 256, 0, 20);
    WriteRecordLayout(ar, 0, 2, 14, 3, 20, 40);
  });
  for (int i = 0; i < 100; ++i) {
    std::vector<unsigned char> rest = valid;
    // Three random bytes are overwritten, then the block is cut at a random length, possibly to
    // nothing.
    for (int flips = 0; flips < 3; ++flips) rest[rng() % rest.size()] = static_cast<unsigned char>(rng());
    rest.resize(rng() % (rest.size() + 1));
    CPowerLimDB db;
    LoadBlock(db, EncipheredBlock("Power Intervals", 4, 0, 3, rest));
    // Damage must never create records; there are at most the two written.
    EXPECT_LE(db.GetRecCount(), 2);
  }
}
