// The binary design format: round trips in replace and update mode, and blocks
// whose count or content cannot be trusted.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "design/user_rec_db.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The archive is flushed before the file's bytes are taken, so that whatever it still buffers is
// part of the result.
Bytes Store(CUserRecDB& design) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  design.BinarySerialize(ar);
  ar.Flush();
  return file.Data();
}

// Any exception from reading reaches the caller; the tests that expect one catch it here.
void Load(CUserRecDB& design, const Bytes& bytes) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  design.BinarySerialize(ar);
}

// Writes the four bytes low byte first: 1 becomes 01 00 00 00, and -5, taken as unsigned, becomes
// FB FF FF FF.
void AppendInt(Bytes& bytes, int32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The design owns the record only once AddRecord returns 1; if the assertion fails, the function
// returns early and the unique_ptr deletes the record.
void Add(CUserRecDB& design, unsigned long id, const char* name, double value) {
  auto record = std::make_unique<CUDFRecord>(id, name, "Described", UDF_FLOAT, "%6.2f", 0, 100, 1, value, 0);
  ASSERT_EQ(1, design.AddRecord(record.get(), 1));
  record.release();
}

// The record blocks of a design of these records, without count and unit flag.
Bytes Blocks(const std::vector<std::pair<unsigned long, double>>& records) {
  // Every record is named "V" and its ID, so a block for ID 2 carries the name V2.
  CUserRecDB design;
  for (const auto& [id, value] : records) Add(design, id, ("V" + std::to_string(id)).c_str(), value);
  Bytes whole = Store(design);
  // Drops the leading four-byte count and the trailing four-byte unit flag, leaving only the
  // record blocks.
  return Bytes(whole.begin() + 4, whole.end() - 4);
}

// The count is written as given and need not match the number of blocks, so tests can announce
// more or fewer blocks than they supply.
Bytes Block(int32_t count, const Bytes& blocks) {
  Bytes bytes;
  AppendInt(bytes, count);
  for (unsigned char byte : blocks) bytes.push_back(byte);
  return bytes;
}

// Everything a record carries, as one comparable text.
std::string Fields(const CUDFRecord& r) {
  CString line;
  // MakeLine runs on a copy, leaving the compared record untouched.
  CUDFRecord copy(r);
  copy.MakeLine(line, 0);
  return line.str() + "|" + r.GetFormatUS().str() + "|" + r.GetFormatSI().str() + "|" + r.m_strDefaultText.str() +
         "|" + r.GetStringValue().str() + "|" + std::to_string(r.GetValue()) + "|" + std::to_string(r.m_bAuxFlag);
}

class BinaryDesignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The source starts from the default template and then gets values the template does not have,
    // so a load that fell back on the template would show up in the comparison.
    ASSERT_EQ(1, source.ReadPSSDT());
    source.SetValue(6, 12.345, 1);
    source.SetUserSet(6, 1);
    source.SetStrValue(148, "JX-1 \"quoted\"");
    source.Find(5)->m_bAuxFlag = 1;
    source.Find(4)->SetMinValue(-7.5);
    source.SetSIUnits(1);
  }
  CUserRecDB source;
};

TEST_F(BinaryDesignTest, LoadingIntoAnEmptyDesignRecreatesEveryRecord) {
  CUserRecDB design;
  design.SetINVType(eInvtDcHigh);
  // The design is empty, so the stored count differs from its own and the load takes the replace
  // path.
  Load(design, Store(source));

  ASSERT_EQ(287, design.GetRecCount());
  CUserRecDB::RecordIterator it;
  for (CUDFRecord* r = source.GetFirstRecord(it); r; r = source.GetNextRecord(it)) {
    const CUDFRecord* back = design.Find(static_cast<int>(r->GetID()));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(Fields(*r), Fields(*back));
    // The lookup by name must reach the same record as the lookup by ID, which shows that both
    // indexes were filled.
    EXPECT_EQ(back, design.Find(r->GetName()));
  }
  EXPECT_EQ(1, design.IsSIUnits());
  // The unit conversion is rebuilt from the ID: gauss shown as millitesla.
  EXPECT_EQ("%6.0f", design.Find(76)->GetFormatSI());
  // Cached selections follow the variables, except the input type.
  EXPECT_EQ(eOptimCost, design.GetOptType());
  // These cached selections are recomputed from the loaded variables at the end of the load.
  EXPECT_EQ(0, design.GetJAXID());
  EXPECT_EQ(0, design.GetTransID());
  EXPECT_EQ(eFamilyJaxKQ130, design.GetFamily());
  EXPECT_EQ(eRegionAmericas, design.GetCoreRegion());
  // The input type is not among the recomputed selections, so it keeps the value set before the
  // load.
  EXPECT_EQ(eInvtDcHigh, design.GetINVType());
}

TEST_F(BinaryDesignTest, LoadingIntoTheSameDesignOverwritesInPlace) {
  CUserRecDB design;
  // Both designs come from the same template, so the counts match and the load takes the update
  // path.
  ASSERT_EQ(1, design.ReadPSSDT());
  design.SetValue(6, 99, 1);
  design.SetStrValue(148, "other");
  const CUDFRecord* vo1 = design.Find(6);
  Load(design, Store(source));

  // The pointer is unchanged, so the record was overwritten in place and not replaced.
  EXPECT_EQ(vo1, design.Find(6));
  EXPECT_EQ(12.345, design.GetValue(6));
  EXPECT_EQ(1, design.GetUserSet(6));
  EXPECT_EQ("JX-1 \"quoted\"", design.GetStrValue(148));
  EXPECT_EQ(-7.5, design.GetMinValue(4));
  EXPECT_EQ(1, design.IsSIUnits());
}

TEST(BinaryDesignBlockTest, CountZeroOrLessClears) {
  // Neither count matches the one record, so the design is cleared, and no block is read for a
  // count of 0 or less.
  for (int32_t count : {0, -5}) {
    SCOPED_TRACE(count);
    CUserRecDB design;
    Add(design, 1, "A", 1);
    Bytes bytes = Block(count, {});
    AppendInt(bytes, 1);
    Load(design, bytes);
    EXPECT_EQ(0, design.GetRecCount());
    EXPECT_EQ(1, design.IsSIUnits());
  }
}

TEST(BinaryDesignBlockTest, SameCountUpdatesMatchingIdsOnly) {
  CUserRecDB design;
  Add(design, 1, "A", 1);
  Add(design, 2, "B", 2);
  Add(design, 3, "V3", 3);
  CUDFRecord* three = design.Find(3);
  // Blocks for 2, 3 and 9; the block for 2 renames it.
  Bytes bytes = Block(3, Blocks({{2, 20}, {3, 30}, {9, 90}}));
  AppendInt(bytes, 0);
  Load(design, bytes);

  EXPECT_EQ(3, design.GetRecCount());
  EXPECT_EQ(1, design.GetValue(1));
  EXPECT_EQ(20, design.GetValue(2));
  EXPECT_EQ("V2", design.Find(2)->GetName());
  EXPECT_EQ(30, design.GetValue(3));
  // Record 3 already has the name V3, so its update keeps the same object under that name.
  EXPECT_EQ(three, design.Find("V3"));
  EXPECT_EQ(nullptr, design.Find(9));
  EXPECT_EQ(nullptr, design.Find("B"));
  EXPECT_EQ(design.Find(2), design.Find("V2"));
}

TEST(BinaryDesignBlockTest, TruncatedBlockRaisesAndKeepsWhatWasRead) {
  Bytes bytes = Block(3, Blocks({{1, 1}, {2, 2}, {3, 3}}));
  // Cutting 10 bytes breaks the third block; the two blocks read before it stay in the design.
  bytes.resize(bytes.size() - 10);
  CUserRecDB design;
  EXPECT_THROW(Load(design, bytes), CArchiveException);
  EXPECT_EQ(2, design.GetRecCount());
  EXPECT_NE(nullptr, design.Find(2));
}

TEST(BinaryDesignBlockTest, HugeCountIsNotTrustedBeyondTheData) {
  // One record and the unit flag: the flag is read where the next block would start.
  Bytes withFlag = Block(2000000000, Blocks({{7, 7}}));
  AppendInt(withFlag, 1);
  CUserRecDB design;
  Load(design, withFlag);
  EXPECT_EQ(1, design.GetRecCount());
  EXPECT_EQ(1, design.IsSIUnits());

  // Without the flag the end of the data reaches the caller.
  CUserRecDB other;
  try {
    Load(other, Block(2000000000, Blocks({{7, 7}})));
    FAIL() << "no exception";
  } catch (CArchiveException& e) {
    EXPECT_EQ(CArchiveException::endOfFile, e.m_cause);
  }
  // The record read before the end of the data stays in the design.
  EXPECT_EQ(1, other.GetRecCount());
}

TEST(BinaryDesignBlockTest, BlockWithoutMarkAddsNothing) {
  // Two blocks announced, but the data holds no mark at all.
  Bytes bytes = Block(2, {});
  AppendInt(bytes, 1);
  // Neither 1 nor 5 is a mark, so no block is read; the 1 is then taken as the unit flag, and the
  // 5 is never read.
  AppendInt(bytes, 5);
  CUserRecDB design;
  Load(design, bytes);
  EXPECT_EQ(0, design.GetRecCount());
  EXPECT_EQ(1, design.IsSIUnits());
}

}  // namespace
