/*
 * Tests the optimization-limit records and database with GoogleTest. The tests cover the fixed
 * name table, a record's text columns and binary layouts, checked and unchecked adds, updates and
 * deletes by name and key, ID lookups in and out of ascending order, copies, text and binary round
 * trips, hand-built enciphered blocks and the generated IDs header. Helpers build records, fill a
 * database through checked adds that hand over ownership only on success, read walk order and last
 * errors, and rebuild old binary layouts field by field. OptLimDbOpsTest starts each test from
 * three records, two of which share a key.
 */
#include "components/opt_lim_db.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "tests/support/archive_blocks.h"
#include "tests/support/temp_dir.h"

namespace {

// Family and optimization are passed as raw ints: 14 with 512 is the key written elsewhere as
// eFamilyJaxKQ130 with eOptimEfficiency. An empty description leaves that column all blanks.
COPLRecord MakeOpl(int id, const char* name, int family, int optim, int pilID, double value1 = 0.0,
                   double value2 = 0.0) {
  COPLRecord r;
  r.m_nID = id;
  r.m_strName = name;
  r.m_strDescription = "";
  r.m_eFamily = static_cast<EFamilyType>(family);
  r.m_eOptim = static_cast<EOptimType>(optim);
  r.m_nPilID = pilID;
  r.m_dValue1 = value1;
  r.m_dValue2 = value2;
  return r;
}

// Adds copies of the given records, checked; the database owns the copies.
void Fill(COptLimDB& db, const std::vector<COPLRecord>& records) {
  for (const COPLRecord& r : records) {
    auto owned = std::make_unique<COPLRecord>(r);
    // When the add is refused, the ASSERT returns early with the record still in the unique_ptr,
    // which frees it.
    ASSERT_EQ(1, db.AddRecord(owned.get(), 1)) << r.m_nID;
    // Released only after the database has accepted the record.
    owned.release();
  }
}

// Callers pass texts no longer than width; a longer one would make width - size wrap around.
std::string Pad(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

// Returns the text and puts the error code in code.
std::string Error(COptLimDB& db, int& code) { return db.GetLastError(code).str(); }

// Applies the same scrambling that MakeLine does with encipher, so expected lines can be compared
// scrambled.
std::string Scrambled(const std::string& text) {
  CString s(text.c_str());
  EncryptString(s);
  return s.str();
}

std::vector<int> Ids(COptLimDB& db) {
  std::vector<int> ids;
  // Walks by position and stops at the first null, giving the IDs in list order.
  for (int pos = 0; COPLRecord* r = db.GetNextRecord(pos); ++pos) ids.push_back(r->m_nID);
  return ids;
}

// Compares every field, including both doubles exactly.
void ExpectSame(const COPLRecord& a, const COPLRecord& b) {
  EXPECT_EQ(a.m_nID, b.m_nID);
  EXPECT_EQ(a.m_strName, b.m_strName);
  EXPECT_EQ(a.m_strDescription, b.m_strDescription);
  EXPECT_EQ(a.m_eFamily, b.m_eFamily);
  EXPECT_EQ(a.m_eOptim, b.m_eOptim);
  EXPECT_EQ(a.m_nPilID, b.m_nPilID);
  EXPECT_EQ(a.m_dValue1, b.m_dValue1);
  EXPECT_EQ(a.m_dValue2, b.m_dValue2);
}

// Writes one record the way Serialize reads it: the mark with the layout number in its low byte,
// then interval 2, family 16 and values 1.5 and 2.5.
void WriteRecordLayout(CArchive& ar, int version, int id, const char* name, int optim) {
  ar << static_cast<uint32_t>(0xBACDCD00u | static_cast<uint32_t>(version));
  ar << static_cast<int32_t>(id) << CString(name) << CString("old layout");
  ar << static_cast<int32_t>(2) << static_cast<int32_t>(16) << static_cast<int32_t>(optim) << 1.5 << 2.5;
}

std::vector<std::string> SplitCRLF(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  // A text that ends in CR LF leaves a final empty string, which the expected header lines count.
  for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
    lines.push_back(text.substr(from, at - from));
  }
  lines.push_back(text.substr(from));
  return lines;
}

// Exposes the string-loader seam of SaveIDsMap.
class TestableOptLimDB : public COptLimDB {
 public:
  using COptLimDB::SaveIDsMap;
};

// Captures message boxes for the scope.
class MessageBoxCapture {
 public:
  // Records each box's text and type and answers IDOK; the destructor puts back the previous
  // handler.
  MessageBoxCapture() {
    m_previous = SetMessageBoxHandler([this](const char*, const char* text, unsigned type) {
      texts.push_back(text);
      types.push_back(type);
      return IDOK;
    });
  }
  ~MessageBoxCapture() { SetMessageBoxHandler(m_previous); }
  std::vector<std::string> texts;
  std::vector<unsigned> types;

 private:
  MessageBoxHandler m_previous;
};

// The texts that come with error 76.
const char kNotFoundOnUpdate[] = "UpdateRecord failed: could not find record to update.";
const char kNotFoundOnDelete[] = "DeleteRecord failed: could not find record to delete.";

// The text of string 1019 for a name clash within a key.
std::string DuplicateName(const char* name, const char* family, const char* optim, int pilID) {
  return std::string("Duplicated Limit Name \"") + name +
         "\" for the Key\n(JAX Family - Optimization Type - Interval): " + family + " - " + optim + " - " +
         std::to_string(pilID) + "\nis not allowed.";
}

// List: 5 BP_MAX (14, 512, 2), 2 BP_MIN (14, 512, 2), 9 BP_MAX (14, 512, 3).
class OptLimDbOpsTest : public ::testing::Test {
 protected:
  // Records 5 and 9 share the name BP_MAX under different intervals, and 5 and 2 share a key.
  // Adding ID 2 after ID 5 switches the database to counting IDs.
  void SetUp() override {
    Fill(db, {MakeOpl(5, "BP_MAX", 14, 512, 2, 1, 0.3), MakeOpl(2, "BP_MIN", 14, 512, 2, 1, 0.1),
              MakeOpl(9, "BP_MAX", 14, 512, 3, 1, 0.35)});
  }
  COPLRecord* At(unsigned index) { return db.GetRecord(index); }
  COptLimDB db;
  int code = 0;
};

}  // namespace

TEST(OPLNamesTest, FixedTableOfLimitVariables) {
  ASSERT_EQ(48u, sizeof g_OPLNames / sizeof g_OPLNames[0]);
  std::set<std::string> names;
  // IDs follow table order from 1000, and each name fits 26 characters plus the terminator.
  for (int i = 0; i < 48; ++i) {
    EXPECT_EQ(1000 + i, g_OPLNames[i].iVarID);
    EXPECT_LE(std::strlen(g_OPLNames[i].strVarName), 26u);
    names.insert(g_OPLNames[i].strVarName);
  }
  EXPECT_EQ(48u, names.size());
  struct Anchor {
    int index;
    const char* name;
  };
  // Spot checks along the table instead of a full copy of it.
  for (const Anchor& a : {Anchor{0, "DGOAL"}, Anchor{9, "JAX2_VOR_MIN_LT170"}, Anchor{17, "TV_MIN_LTVOLIM_GT170"},
                          Anchor{25, "L_MAX"}, Anchor{28, "BP_MAX"}, Anchor{31, "IRATIO_NOMINAL_GT170"},
                          Anchor{39, "KRPKDP_NOM_POINT4"}, Anchor{42, "BP_MIN_MIN"}, Anchor{47, "BM_ADJ_NOMINAL"}}) {
    EXPECT_STREQ(a.name, g_OPLNames[a.index].strVarName) << a.index;
  }
}

TEST(OPLRecordTest, Defaults) {
  COPLRecord r;
  EXPECT_EQ(9999, r.m_nID);
  EXPECT_EQ("OPT_LIMIT_NAME", r.m_strName);
  EXPECT_EQ("OPT_LIMIT_DESCRIPTION", r.m_strDescription);
  EXPECT_EQ(eFamilyJaxKQ130, r.m_eFamily);
  EXPECT_EQ(eOptimNone, r.m_eOptim);
  EXPECT_EQ(0, r.m_nPilID);
  EXPECT_EQ(0.0, r.m_dValue1);
  EXPECT_EQ(0.0, r.m_dValue2);
  // The runtime class name comes from QOR_DECLARE_RUNTIME_CLASS.
  EXPECT_STREQ("COPLRecord", r.GetRuntimeClassName());
}

TEST(OPLRecordTest, LineColumns) {
  struct Case {
    COPLRecord record;
    const char* description;
    std::string line;
    const char* nameBack;
    const char* descriptionBack;
    int optimBack;
  };
  // The second case shows that ID 12345 keeps "2345", that the name loses its leading blanks while
  // the description keeps them, and that interval 1000 writes "000". The third case cuts a
  // 26-character name to 20 and a 34-character description to 30.
  const Case cases[] = {
      {MakeOpl(7, "BP_MAX", 14, 512, 2, 3, 0.125), "Peak flux",
       "0007" + Pad("BP_MAX", 20) + Pad("Peak flux", 30) + "1412002" + "3.00  " + "0.125 ", "BP_MAX", "Peak flux", 12},
      {MakeOpl(12345, "  LEADING", 20, 1536, 1000, -1.5, 123456.789), "  indented",
       "2345" + Pad("LEADING", 20) + Pad("  indented", 30) + "2036000" + "-1.50 " + "123456", "LEADING", "  indented",
       36},
      {MakeOpl(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 15, 256, 1, 0, 2.5), "0123456789012345678901234567890123",
       "0001ABCDEFGHIJKLMNOPQRST012345678901234567890123456789"
       "1556001"
       "0.00  "
       "2.50  ",
       "ABCDEFGHIJKLMNOPQRST", "012345678901234567890123456789", 56},
  };
  for (const Case& c : cases) {
    COPLRecord r = c.record;
    r.m_strDescription = c.description;
    CString line;
    ASSERT_EQ(1, r.MakeLine(line, 0));
    EXPECT_EQ(c.line, line.str());
    EXPECT_EQ(73, line.GetLength());
    ASSERT_EQ(1, r.MakeLine(line, 1));
    EXPECT_EQ(Scrambled(c.line), line.str());

    COPLRecord back;
    // The line is wrapped in quotes as files hold it, so ParseLine must strip them before
    // unscrambling.
    ASSERT_EQ(1, back.ParseLine(("\"" + line.str() + "\"").c_str(), 1));
    // Only the low four digits of the ID and the low three of the interval come back.
    EXPECT_EQ(c.record.m_nID % 10000, back.m_nID);
    EXPECT_EQ(c.nameBack, back.m_strName);
    EXPECT_EQ(c.descriptionBack, back.m_strDescription);
    EXPECT_EQ(c.record.m_eFamily, back.m_eFamily);
    // Only the last two digits of the optimization type survive, for example 12 from 512.
    EXPECT_EQ(c.optimBack, back.m_eOptim);
    EXPECT_EQ(c.record.m_nPilID % 1000, back.m_nPilID);
    // Value 2 is left out: 123456.789 comes back as 123456.
    EXPECT_EQ(c.record.m_dValue1, back.m_dValue1);
  }
}

TEST(OPLRecordTest, ParseLineShortAndOddLines) {
  COPLRecord r;
  ASSERT_EQ(1, r.ParseLine("0042DGOAL   ", 0));
  EXPECT_EQ(42, r.m_nID);
  EXPECT_EQ("DGOAL", r.m_strName);
  EXPECT_EQ("", r.m_strDescription);
  EXPECT_EQ(0, r.m_eFamily);
  EXPECT_EQ(0.0, r.m_dValue2);
  // A lone quote with unscrambling asked for still parses, as all zeros and empty texts.
  ASSERT_EQ(1, r.ParseLine("\"", 1));
  EXPECT_EQ(0, r.m_nID);
  EXPECT_EQ("", r.m_strName);
  // A null line also returns 1.
  ASSERT_EQ(1, r.ParseLine(nullptr, 0));

  // The fixed seed repeats the same 500 lines. Characters run from 1 to 255, so no NUL cuts c_str
  // short, and whatever is parsed must write back as 73 characters.
  std::mt19937 rng(3);
  for (int i = 0; i < 500; ++i) {
    std::string line(rng() % 100, ' ');
    for (char& c : line) c = static_cast<char>(1 + rng() % 255);
    COPLRecord any;
    EXPECT_EQ(1, any.ParseLine(line.c_str(), static_cast<int>(i % 2)));
    CString out;
    any.MakeLine(out, 0);
    EXPECT_EQ(73, out.GetLength());
  }
}

TEST(OPLRecordTest, BinaryRoundTripAndOlderLayout) {
  COPLRecord r = MakeOpl(77, "NS_MAX", 18, 1280, 4, 0.5, 12.25);
  r.m_strDescription = "A description longer than thirty characters";
  const std::vector<unsigned char> bytes = ArchiveBytes([&](CArchive& ar) { r.Serialize(ar); });
  // The mark carries layout 1 in its low byte, followed by ID 77 as four little-endian bytes.
  EXPECT_EQ((std::vector<unsigned char>{0x01, 0xCD, 0xCD, 0xBA, 77, 0, 0, 0}),
            std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8));
  {
    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load);
    COPLRecord back;
    back.Serialize(ar);
    ExpectSame(r, back);
    // Loading consumes exactly what storing wrote.
    EXPECT_EQ(0u, ar.BytesLeft());
  }
  struct Case {
    int version, stored;
    int loaded;
  };
  // The four layout-0 cases go through the old mapping; the layout-1 case keeps 3.
  for (const Case& c : {Case{0, 3, 1280}, Case{0, 7, 256}, Case{0, 2, 512}, Case{0, 4, 1536}, Case{1, 3, 3}}) {
    const std::vector<unsigned char> old =
        ArchiveBytes([&](CArchive& ar) { WriteRecordLayout(ar, c.version, 8, "L_MAX", c.stored); });
    CMemFile in(old.data(), old.size());
    CArchive ar(&in, CArchive::load);
    COPLRecord back;
    back.Serialize(ar);
    EXPECT_EQ(c.loaded, back.m_eOptim) << c.version << "/" << c.stored;
    EXPECT_EQ("L_MAX", back.m_strName);
    EXPECT_EQ(2, back.m_nPilID);
    EXPECT_EQ(eFamilyJaxKW130, back.m_eFamily);
    EXPECT_EQ(2.5, back.m_dValue2);
  }
  // The first four bytes do not form a mark, so the record keeps its default ID and all five bytes
  // stay unread.
  const unsigned char noMark[] = {9, 9, 9, 9, 9};
  CMemFile in(noMark, sizeof noMark);
  CArchive ar(&in, CArchive::load);
  COPLRecord untouched;
  untouched.Serialize(ar);
  EXPECT_EQ(9999, untouched.m_nID);
  EXPECT_EQ(5u, ar.BytesLeft());
}

TEST(OptLimDbTest, ConstructedEmpty) {
  COptLimDB db;
  EXPECT_EQ(1, db.IsEncrypted());
  EXPECT_EQ("Optim Limit", db.GetHeaderToken());
  EXPECT_EQ(0, db.GetRecCount());
  EXPECT_EQ(0, db.GetNewRecordID());
  EXPECT_EQ(1, db.ValidateName("anything", nullptr));
  // An empty database leaves pos as it was.
  int pos = 4;
  EXPECT_EQ(nullptr, db.GetFirstRecord(pos));
  EXPECT_EQ(4, pos);
  std::unique_ptr<COPLRecord> fresh(db.CreateNewRecord());
  EXPECT_EQ(9999, fresh->m_nID);
}

TEST_F(OptLimDbOpsTest, AddRecordValidates) {
  struct Case {
    COPLRecord record;
    int result, code;
    std::string text;
  };
  // Case two differs from BP_MAX only in case and so clashes. Case three clashes with the BP_MIN
  // record added below under key (19, 0, 2). Cases four and five use new keys and pass.
  const Case cases[] = {
      {MakeOpl(5, "X", 14, 512, 2), 0, 77, "Duplicated Limit ID \"5\" is not alowed"},
      {MakeOpl(7, "bp_max", 14, 512, 2), 0, 77, DuplicateName("bp_max", "JAXKQ 130 kHz", "Efficiency", 2)},
      {MakeOpl(7, "BP_MIN", 19, 0, 2), 0, 77, DuplicateName("BP_MIN", "Mivofet II", "No Optimization", 2)},
      {MakeOpl(7, "bp_max", 14, 512, 4), 1, 0, ""},
      {MakeOpl(8, "BP_MAX", 15, 512, 2), 1, 0, ""},
  };
  // This record gives case three something to clash with.
  Fill(db, {MakeOpl(1, "BP_MIN", 19, 0, 2)});
  for (const Case& c : cases) {
    auto owned = std::make_unique<COPLRecord>(c.record);
    ASSERT_EQ(c.result, db.AddRecord(owned.get(), 1)) << c.record.m_nID << c.record.m_strName;
    EXPECT_EQ(c.text, Error(db, code));
    EXPECT_EQ(c.code, code);
    // Only accepted records are released to the database.
    if (c.result) owned.release();
  }
  EXPECT_EQ((std::vector<int>{5, 2, 9, 1, 7, 8}), Ids(db));

  // Unchecked, as a binary load adds: duplicates go in, appended.
  auto duplicate = std::make_unique<COPLRecord>(MakeOpl(5, "BP_MAX", 14, 512, 2));
  ASSERT_EQ(1, db.AddRecord(duplicate.get(), 0));
  COPLRecord* stored = duplicate.release();
  EXPECT_EQ(stored, At(6));
  // A name lookup returns the first of the duplicates in list order.
  EXPECT_EQ(At(0), db.Find("bp_MAX", PilKey{eFamilyJaxKQ130, eOptimEfficiency, 2}));
  EXPECT_EQ(0, db.AddRecord(stored, 0));  // already stored
  EXPECT_EQ(0, db.AddRecord(static_cast<COPLRecord*>(nullptr), 0));
  EXPECT_EQ(7, db.GetRecCount());
}

TEST_F(OptLimDbOpsTest, UpdateRecord) {
  struct Case {
    COPLRecord target;
    COPLRecord source;
    int result, code;
    std::string text;
  };
  // Case two's target has interval 7, which no record uses. In the last case the target "bp_max"
  // still finds BP_MAX, and the source sets value 2 to 0.4.
  const Case cases[] = {
      {MakeOpl(5, "NOPE", 14, 512, 2), MakeOpl(5, "NOPE", 14, 512, 2), 0, 76, kNotFoundOnUpdate},
      {MakeOpl(5, "BP_MAX", 14, 512, 7), MakeOpl(5, "BP_MAX", 14, 512, 7), 0, 76, kNotFoundOnUpdate},
      {MakeOpl(5, "BP_MAX", 14, 512, 2), MakeOpl(2, "BP_MAX", 14, 512, 2), 0, 77,
       "Duplicated Limit ID \"2\" is not alowed"},
      {MakeOpl(5, "BP_MAX", 14, 512, 2), MakeOpl(5, "BP_MIN", 14, 512, 2), 0, 77,
       DuplicateName("BP_MIN", "JAXKQ 130 kHz", "Efficiency", 2)},
      // A change of letter case alone counts as a new name, which the record itself then holds.
      {MakeOpl(5, "BP_MAX", 14, 512, 2), MakeOpl(5, "Bp_Max", 14, 512, 2), 0, 77,
       DuplicateName("Bp_Max", "JAXKQ 130 kHz", "Efficiency", 2)},
      {MakeOpl(5, "bp_max", 14, 512, 2), MakeOpl(5, "BP_MAX", 14, 512, 2, 4, 0.4), 1, 0, ""},
  };
  for (const Case& c : cases) {
    // Presetting a stale error shows that success clears it and each failure replaces it.
    db.SetLastError(3, "stale");
    COPLRecord target = c.target;
    COPLRecord source = c.source;
    EXPECT_EQ(c.result, db.UpdateRecord(&target, &source, 0)) << c.text;
    EXPECT_EQ(c.text, Error(db, code));
    EXPECT_EQ(c.code, code);
  }
  EXPECT_EQ(0.4, At(0)->m_dValue2);
  EXPECT_EQ((std::vector<int>{5, 2, 9}), Ids(db));
}

TEST_F(OptLimDbOpsTest, UpdateKeepsThePlaceAndReindexes) {
  // The stored record itself, unchanged ID, name and key: it is the record replaced.
  COPLRecord* first = At(0);
  // Passing the stored record as both target and source passes, because it is the record being
  // replaced.
  ASSERT_EQ(1, db.UpdateRecord(first, first, 1));

  // Through a copy: the stored record changes, the copy does not.
  COPLRecord copy = *first;
  COPLRecord source = MakeOpl(11, "DGOAL", 14, 512, 9, 2, 0.9);
  ASSERT_EQ(1, db.UpdateRecord(&copy, &source, 0));
  EXPECT_EQ(first, At(0));
  ExpectSame(source, *first);
  EXPECT_EQ(5, copy.m_nID);
  // The old name and key, and ID 5, are no longer found; the new ones are.
  EXPECT_EQ(nullptr, db.Find("BP_MAX", PilKey{eFamilyJaxKQ130, eOptimEfficiency, 2}));
  EXPECT_EQ(first, db.Find("dgoal", PilKey{eFamilyJaxKQ130, eOptimEfficiency, 9}));
  EXPECT_EQ(0, db.Find(5));
  EXPECT_EQ(1, db.Find(11));
  // The largest ID is now 11, so the next is 12.
  EXPECT_EQ(12, db.GetNewRecordID());
  EXPECT_EQ((std::vector<int>{11, 2, 9}), Ids(db));

  // The freed ID and name are free for others now.
  Fill(db, {MakeOpl(5, "BP_MAX", 14, 512, 2)});
}

TEST_F(OptLimDbOpsTest, DeleteRecord) {
  // The second of two records sharing a key.
  ASSERT_EQ(1, db.DeleteRecord(At(1)));
  EXPECT_EQ((std::vector<int>{5, 9}), Ids(db));

  // BP_MIN in that key was just deleted.
  COPLRecord absent = MakeOpl(5, "BP_MIN", 14, 512, 2);
  EXPECT_EQ(0, db.DeleteRecord(&absent));
  EXPECT_EQ(kNotFoundOnDelete, Error(db, code));
  EXPECT_EQ(76, code);

  // A copy names the stored record; the copy stays the caller's.
  COPLRecord copy = *At(1);
  copy.m_nID = 1234;
  copy.m_strName = "bp_max";
  ASSERT_EQ(1, db.DeleteRecord(&copy));
  EXPECT_EQ((std::vector<int>{5}), Ids(db));
  EXPECT_EQ(1234, copy.m_nID);
  EXPECT_EQ(0, db.Find(9));
  EXPECT_EQ(0, db.DeleteRecord(static_cast<COPLRecord*>(nullptr)));
}

TEST_F(OptLimDbOpsTest, DeleteTakesTheFirstOfDuplicatesInListOrder) {
  auto later = std::make_unique<COPLRecord>(MakeOpl(40, "BP_MAX", 14, 512, 2));
  ASSERT_EQ(1, db.AddRecord(later.get(), 0));
  COPLRecord* stored = later.release();
  // The first BP_MAX in that key is ID 5, so deleting through the later record's pointer removes 5
  // and leaves the pointer valid.
  ASSERT_EQ(1, db.DeleteRecord(stored));
  EXPECT_EQ((std::vector<int>{2, 9, 40}), Ids(db));
  EXPECT_EQ(stored, db.Find("BP_MAX", PilKey{eFamilyJaxKQ130, eOptimEfficiency, 2}));
}

TEST_F(OptLimDbOpsTest, NewRecordIDAndWalks) {
  EXPECT_EQ(10, db.GetNewRecordID());
  // INT32_MAX is the largest ID, so there is no next ID and the result is -1.
  Fill(db, {MakeOpl(INT32_MAX, "TOP", 14, 0, 1)});
  EXPECT_EQ(-1, db.GetNewRecordID());

  int pos = 0;
  EXPECT_EQ(5, db.GetFirstRecord(pos)->m_nID);
  EXPECT_EQ(1, pos);
  EXPECT_EQ(2, db.GetNextRecord(pos)->m_nID);
  // A negative position is reset to 0.
  pos = -1;
  EXPECT_EQ(5, db.GetNextRecord(pos)->m_nID);
  EXPECT_EQ(0, pos);
  pos = 4;
  EXPECT_EQ(nullptr, db.GetNextRecord(pos));
  EXPECT_EQ(nullptr, db.GetRecord(4));

  COptLimDB::RecordIterator it;
  std::vector<int> seen{db.GetFirstRecord(it)->m_nID};
  // The caller steps the iterator after each record.
  for (COPLRecord* r; (r = db.GetNextRecord(it)) != nullptr; ++it) seen.push_back(r->m_nID);
  EXPECT_EQ((std::vector<int>{5, 2, 9, INT32_MAX}), seen);
  db.Clear();
  EXPECT_EQ(0, db.GetNewRecordID());
  EXPECT_EQ(nullptr, db.GetFirstRecord(it));
}

// IDs are found the same whether they ascend along the list (repeats included)
// or a record, an update or a load has put them out of that order.
TEST(OptLimDbTest, FindsIDsInAndOutOfListOrder) {
  COptLimDB db;
  auto add = [&db](int id, const char* name) {
    auto owned = std::make_unique<COPLRecord>(MakeOpl(id, name, 14, 0, 1));
    ASSERT_EQ(1, db.AddRecord(owned.get(), 0)) << id;
    owned.release();
  };
  auto remove = [&db](const char* name) {
    COPLRecord probe = MakeOpl(0, name, 14, 0, 1);
    ASSERT_EQ(1, db.DeleteRecord(&probe)) << name;
  };
  auto held = [&db] {
    std::vector<int> ids;
    // held probes IDs -1 to 12 with Find.
    for (int id = -1; id <= 12; ++id) {
      if (db.Find(id)) ids.push_back(id);
    }
    return ids;
  };
  using Ids = std::vector<int>;
  add(1, "A");
  add(4, "B");
  // A repeated ID does not break ascending order, so binary search stays in use.
  add(4, "C");
  add(9, "D");
  EXPECT_EQ(Ids({1, 4, 9}), held());
  EXPECT_EQ(10, db.GetNewRecordID());
  // Record B still holds 4, so 4 stays found.
  remove("C");
  EXPECT_EQ(Ids({1, 4, 9}), held());
  remove("B");
  EXPECT_EQ(Ids({1, 9}), held());

  COPLRecord target = MakeOpl(0, "D", 14, 0, 1);
  COPLRecord source = MakeOpl(3, "D", 14, 0, 1);
  // The ID changes from 9 to 3, which switches the database to counts even though the list still
  // ascends.
  ASSERT_EQ(1, db.UpdateRecord(&target, &source, 0));
  EXPECT_EQ(Ids({1, 3}), held());
  EXPECT_EQ(4, db.GetNewRecordID());
  add(2, "E");
  add(2, "F");
  add(0, "G");
  EXPECT_EQ(Ids({0, 1, 2, 3}), held());
  remove("E");
  // Counts keep 2 found while F still holds it.
  EXPECT_EQ(Ids({0, 1, 2, 3}), held()) << "F still holds 2";
  remove("F");
  remove("A");
  EXPECT_EQ(Ids({0, 3}), held());
  source = MakeOpl(11, "D", 14, 0, 1);
  ASSERT_EQ(1, db.UpdateRecord(&target, &source, 0));
  EXPECT_EQ(Ids({0, 11}), held());
  EXPECT_EQ(12, db.GetNewRecordID());

  // The copy finds IDs the same way as the original.
  const COptLimDB copy(db);
  EXPECT_EQ(1, copy.Find(11));
  EXPECT_EQ(0, copy.Find(3));
  // Clear returns to ascending mode and forgets every count.
  db.Clear();
  EXPECT_EQ(Ids(), held());
  add(-1, "H");
  add(7, "I");
  EXPECT_EQ(Ids({-1, 7}), held());
  // Adding 3 after 7 switches to counting again.
  add(3, "J");
  remove("I");
  EXPECT_EQ(Ids({-1, 3}), held());
  EXPECT_EQ(4, db.GetNewRecordID());
}

TEST_F(OptLimDbOpsTest, CopiesOwnTheirRecords) {
  COptLimDB copy(db);
  EXPECT_EQ((std::vector<int>{5, 2, 9}), Ids(copy));
  // The copy holds records of its own, not the original's pointers.
  EXPECT_NE(At(0), copy.GetRecord(0));
  COptLimDB assigned;
  Fill(assigned, {MakeOpl(1, "X", 14, 0, 1)});
  assigned = copy;
  // Clearing the source of the assignment leaves the assigned database whole.
  copy.Clear();
  EXPECT_EQ((std::vector<int>{5, 2, 9}), Ids(assigned));
  EXPECT_NE(nullptr, assigned.Find("bp_min", PilKey{eFamilyJaxKQ130, eOptimEfficiency, 2}));
}

TEST_F(OptLimDbOpsTest, TextFileRoundTripKeepsListOrder) {
  TempDir dir;
  At(0)->m_strDescription = "Peak flux density";
  const std::string path = dir.File("QorDb$.opl");
  ASSERT_EQ(1, db.Write(path.c_str()));

  const std::string bytes = dir.Read("QorDb$.opl");
  // The header line is the scrambled text between the first pair of quotes.
  const std::string header = bytes.substr(1, bytes.find('"', 1) - 1);
  CString plain(header.c_str());
  DecryptString(plain);
  EXPECT_EQ("Optim Limit    4.0.0  ", plain.Left(22).str());
  EXPECT_EQ(std::string(13, ' '), plain.Right(13).str());
  // The header is the 22-character title and version part, a 17-character date, then 13 blanks.
  EXPECT_EQ(22 + 17 + 13, plain.GetLength());

  COptLimDB back;
  ASSERT_EQ(1, back.Read(path.c_str()));
  ASSERT_EQ((std::vector<int>{5, 2, 9}), Ids(back));
  for (unsigned i = 0; i < 3; ++i) {
    // The two-digit column keeps the last two digits of 512.
    COPLRecord expected = *At(i);
    // The written optimization column keeps 12 of 512.
    expected.m_eOptim = static_cast<EOptimType>(12);
    ExpectSame(expected, *back.GetRecord(i));
  }
}

TEST(OptLimDbTest, ReadSkipsRefusedLinesAndGoesOn) {
  TempDir dir;
  auto line = [](const COPLRecord& r) {
    CString text;
    COPLRecord(r).MakeLine(text, 1);
    return "\"" + text.str() + "\"\r\n";
  };
  // The second line repeats ID 3 and is refused. The third is then new. The fourth clashes with
  // DGOAL in the same key, ignoring case.
  dir.Write("in.opl", "\"" + Scrambled("Optim Limit    3.2.1  05/06/03 10:00:00             ") + "\"\r\n" +
                          line(MakeOpl(3, "DGOAL", 14, 56, 1, 0, 0.5)) + line(MakeOpl(3, "NS_MIN", 14, 56, 1)) +
                          line(MakeOpl(4, "NS_MIN", 14, 56, 1)) + line(MakeOpl(1, "dgoal", 14, 56, 1)));
  COptLimDB db;
  ASSERT_EQ(1, db.Read(dir.File("in.opl").c_str()));
  EXPECT_EQ((std::vector<int>{3, 4}), Ids(db));
  int code = 0;
  EXPECT_EQ(DuplicateName("dgoal", "JAXKQ 130 kHz", "", 1), Error(db, code));
  EXPECT_EQ(77, code);
  EXPECT_EQ(0.5, db.GetRecord(0)->m_dValue2);

  // A null name returns 0 and leaves the two records in place.
  EXPECT_EQ(0, db.Read(nullptr));
  EXPECT_EQ(2, db.GetRecCount());
  dir.Write("wrong.opl", "\"" + Scrambled("Power Intervals4.0.0  05/06/03 10:00:00") + "\"\r\n");
  // A wrong title fails the read and still empties the database.
  EXPECT_EQ(0, db.Read(dir.File("wrong.opl").c_str()));
  EXPECT_EQ(0, db.GetRecCount());
}

TEST_F(OptLimDbOpsTest, WriteToArchive) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ASSERT_EQ(1, db.Write(ar));
  }
  CMemFile in(file.Data().data(), file.Data().size());
  CArchive ar(&in, CArchive::load);
  std::vector<std::string> lines;
  for (CString line; ar.ReadString(line);) lines.push_back(line.str());
  // The output is the header followed by one quoted line per record.
  ASSERT_EQ(4u, lines.size());
  CString expected;
  At(1)->MakeLine(expected, 1);
  // lines[2] is the second record, whose line is scrambled and quoted.
  EXPECT_EQ("\"" + expected.str() + "\"", lines[2]);
}

TEST_F(OptLimDbOpsTest, BinaryBlockRoundTripKeepsListOrder) {
  TempDir dir;
  {
    CFile file(dir.File("QorDb$.opl").c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    db.Serialize(ar);
    ar.Flush();
  }
  // The block is enciphered, so the title is not readable in the file.
  EXPECT_EQ(std::string::npos, dir.Read("QorDb$.opl").find("Optim"));
  COptLimDB back;
  // A stale error here would make the load report failure unless Serialize clears it.
  back.SetLastError(9, "stale");
  ASSERT_EQ(1, back.ReadBinary(dir.File("QorDb$.opl").c_str()));
  ASSERT_EQ((std::vector<int>{5, 2, 9}), Ids(back));
  for (unsigned i = 0; i < 3; ++i) ExpectSame(*At(i), *back.GetRecord(i));
}

TEST(OptLimDbTest, HandMadeBlocks) {
  const std::vector<unsigned char> rest = ArchiveBytes([](CArchive& ar) {
    WriteRecordLayout(ar, 0, 30, "BM_MAX", 3);
    WriteRecordLayout(ar, 1, 20, "BM_MIN", 512);
    WriteRecordLayout(ar, 1, 20, "BM_MIN", 512);  // unchecked: kept
  });
  COptLimDB db;
  // A block titled "Optim Limit" with version 4.0 loads all three records unchecked.
  LoadBlock(db, EncipheredBlock("Optim Limit", 4, 0, 0, rest));
  EXPECT_EQ(0, db.GetLastError());
  ASSERT_EQ((std::vector<int>{30, 20, 20}), Ids(db));
  // Layout 0 stored 3, which maps to eOptimCostIlimReduction.
  EXPECT_EQ(eOptimCostIlimReduction, db.GetRecord(0)->m_eOptim);

  struct Case {
    const char* title;
    int major, minor;
    size_t keep;
    int code, records;
  };
  // A wrong major or minor version, or a title differing even in case, gives 74 and no records.
  // Cutting one byte gives 70 with two whole records kept; cutting to 6 bytes gives 70 and none.
  const Case cases[] = {
      {"Optim Limit", 3, 0, rest.size(), 74, 0},     {"Optim Limit", 4, 2, rest.size(), 74, 0},
      {"OPTIM LIMIT", 4, 0, rest.size(), 74, 0},     {"Power Intervals", 4, 0, rest.size(), 74, 0},
      {"Optim Limit", 4, 0, rest.size() - 1, 70, 2}, {"Optim Limit", 4, 0, 6, 70, 0},
  };
  for (const Case& c : cases) {
    COptLimDB other;
    // This record shows the load empties the database before reading the block.
    Fill(other, {MakeOpl(1, "KEPT_UNTIL_LOAD", 14, 0, 1)});
    const std::vector<unsigned char> cut(rest.begin(), rest.begin() + c.keep);
    LoadBlock(other, EncipheredBlock(c.title, c.major, c.minor, 0, cut));
    int code = 0;
    Error(other, code);
    EXPECT_EQ(c.code, code) << c.title << c.major << c.minor << " " << c.keep;
    EXPECT_EQ(c.records, other.GetRecCount()) << c.keep;
  }
}

TEST(OptLimDbTest, SaveIDsMapWritesTheLimitHeader) {
  TempDir dir;
  // The environment variable points the header file at the temporary folder.
  ScopedEnv appDir("QORDATA_APP_DIR", dir.path().c_str());
  COptLimDB db;
  // "A" appears twice and "a" once, to check exact comparison. The 17- and 16-character names land
  // on either side of the tab threshold.
  Fill(db, {MakeOpl(1, "A", 14, 256, 1), MakeOpl(2, "B", 14, 256, 1), MakeOpl(3, "A", 14, 256, 2),
            MakeOpl(4, "C", 14, 256, 1), MakeOpl(5, "a", 14, 256, 3), MakeOpl(6, "SEVENTEEN_CHARS_X", 14, 256, 1),
            MakeOpl(7, "SIXTEEN_CHARS_XY", 14, 256, 1)});
  ASSERT_EQ(1, db.SaveIDsMap());
  EXPECT_EQ("QorOPLDef.h", db.GetFileName());

  const std::vector<std::string> expected = {
      "// QorOPLDef.h",
      "//",
      "// Created <time>",
      std::string(70, '/'),
      "#ifndef _QOR_DATAEXTOPL_DEF_ID_H",
      "#define _QOR_DATAEXTOPL_DEF_ID_H",
      "",
      "#define QOR_DATAEXTOPL_VER_MAJOR\t\t4",
      "#define QOR_DATAEXTOPL_VER_MINOR\t\t0",
      "#define QOR_DATAEXTOPL_VER_REVISION\t\t0",
      "#define QOR_DATAEXTOPL_VER_BUILD\t\t1",
      "",
      "",
      "// Optimization limits variables",
      "#define QOR_OPLNAMES_ARRAY_DECLARE struct OPLNames\t\\",
      "{\t\t\t\t\t\t\t\\",
      "\tTCHAR strVarName[27];\t\t\t\t\\",
      "\tint  iVarID;\t\t\t\t\t\\",
      "} g_OPLNames[] = {\t\t\t\t\t\\",
      "\t\t\t\t\t\t\t\\",
      "\t{ _T(\"A\"), 1000 },\t\t\t\\",
      "\t{ _T(\"B\"), 1001 },\t\t\t\\",
      "\t{ _T(\"C\"), 1002 },\t\t\t\\",
      "\t{ _T(\"a\"), 1003 },\t\t\t\\",
      "\t{ _T(\"SEVENTEEN_CHARS_X\"), 1004 },\t\t\t\\",
      "\t{ _T(\"SIXTEEN_CHARS_XY\"), 1005 },\t\t\t\\",
      "};",
      "",
      "// Define optimization limits variables' IDs now",
      "",
      "#define  QOR_A\t\t1000",
      "#define  QOR_B\t\t1001",
      "#define  QOR_C\t\t1002",
      "#define  QOR_a\t\t1003",
      "#define  QOR_SEVENTEEN_CHARS_X\t1004",
      "#define  QOR_SIXTEEN_CHARS_XY\t\t1005",
      "",
      "#endif",
      "//",
      "",
      "",
  };
  const std::vector<std::string> lines = SplitCRLF(dir.Read("QorOPLDef.h"));
  ASSERT_EQ(expected.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    // The creation time changes on each run, so that line is matched by its pattern.
    if (i == 2) {
      EXPECT_TRUE(std::regex_match(lines[i], std::regex("// Created \\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d")))
          << lines[i];
    } else {
      EXPECT_EQ(expected[i], lines[i]) << "line " << i + 1;
    }
  }
}

TEST(OptLimDbTest, SaveIDsMapNameAndFailures) {
  TempDir dir;
  ScopedEnv appDir("QORDATA_APP_DIR", dir.path().c_str());
  TestableOptLimDB db;
  Fill(db, {MakeOpl(1, "DGOAL", 14, 256, 1)});

  std::vector<unsigned> asked;
  // The loader records which string is asked for, and returns a padded name that must be trimmed.
  ASSERT_EQ(1, db.SaveIDsMap([&asked](unsigned id, CString& text) {
    asked.push_back(id);
    text = " \tLimits.h  ";
    return true;
  }));
  EXPECT_EQ((std::vector<unsigned>{2}), asked);
  EXPECT_EQ("Limits.h", db.GetFileName());
  // The file opens with the trimmed name in its comment head.
  EXPECT_EQ(0u, dir.Read("Limits.h").rfind("// Limits.h\r\n", 0));

  {
    MessageBoxCapture boxes;
    dir.Write("QorOPLDef.h", "previous");
    // A failing loader shows the stop box and writes nothing, so the previous file stays.
    EXPECT_EQ(0, db.SaveIDsMap([](unsigned, CString&) { return false; }));
    ASSERT_EQ(1u, boxes.texts.size());
    EXPECT_EQ("Error Loading String: IDS_QOR_OPL_DEF_ID_H", boxes.texts[0]);
    EXPECT_EQ(static_cast<unsigned>(MB_ICONSTOP), boxes.types[0]);
    EXPECT_EQ("previous", dir.Read("QorOPLDef.h"));
  }

  // A folder that does not exist makes opening fail, and the data file's error, 81, becomes the
  // last error.
  ScopedEnv missingDir("QORDATA_APP_DIR", dir.File("no such folder").c_str());
  EXPECT_EQ(0, db.SaveIDsMap());
  EXPECT_EQ(81, db.GetLastError());
}
