/*
 * Tests the component record and its database across three forms: the fixed-column text line that
 * MakeLine writes and ParseLine reads (plain or scrambled with EncryptString), the versioned
 * binary record layout read and written through CArchive, and the database's quoted text file and
 * enciphered binary block. Helper functions build sample records, hand heap copies to a database
 * that takes them over, and write older binary layouts field by field so that loading them can be
 * checked. A fixture holding IDs 1, 2 and 5 drives the add, update, delete and name checks. In
 * most of those cases the test works on a copy of the database, so cases do not affect one
 * another.
 */
#include "components/comp_db.h"

#include <gtest/gtest.h>

#include <climits>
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

// 012 JAX255PN, limits 0.45/0.50, params 1.5/2, 124-140 kHz, 700 V, family 16,
// RScale 1, FSDelta 4: every column at its place.
const char kSampleLine[] =
    "012JAX255PN  0.45  0.50  1.5   2     124   140   700   161.000 4     ";

// Only the ID and the name are set. Every other field keeps the constructor's defaults, which
// DefaultsAndPackageQueries pins down, such as 999 for the group ID.
CQorCompRec MakeRec(int id, const char* name) {
  CQorCompRec r;
  r.m_nID = id;
  r.m_strName = name;
  return r;
}

// Each value here matches one column of kSampleLine, so the text tests can compare a parsed or
// generated line against this record field by field.
CQorCompRec SampleRecord() {
  CQorCompRec r = MakeRec(12, "JAX255PN");
  r.m_dILimitMin = 0.45;
  r.m_dILimitMax = 0.5;
  r.m_dParam3 = 1.5;
  r.m_dParam4 = 2;
  r.m_dFSMin = 124;
  r.m_dFSMax = 140;
  r.m_dBVDSS = 700;
  r.m_eFamily = eFamilyJaxKW130;
  r.m_dRScale = 1.0;
  r.m_dFSDelta = 4;
  return r;
}

// Adds copies of the given records, checked; the database owns the copies.
void Fill(CQorCompDB& db, const std::vector<CQorCompRec>& records) {
  // The unique_ptr frees a copy that AddRecord refuses, because a failed ASSERT_EQ returns before
  // release runs. Once the copy is accepted, the database owns it and release hands it over
  // without freeing it.
  for (const CQorCompRec& r : records) {
    auto owned = std::make_unique<CQorCompRec>(r);
    ASSERT_EQ(1, db.AddRecord(owned.get(), 1)) << r.m_nID;
    owned.release();
  }
}

// Returns the last error's text and stores its code in the caller's code variable.
std::string Error(CQorCompDB& db, int& code) { return db.GetLastError(code).str(); }

// Gives the scrambled form that MakeLine produces with flag 1 and that the text files hold.
std::string Scrambled(const char* text) {
  CString s(text);
  EncryptString(s);
  return s.str();
}

// Compares only the fields that a text line carries. After ParseLine, the group ID keeps its
// default and the package comes from the name, so those fields are left out here.
void ExpectSameText(const CQorCompRec& a, const CQorCompRec& b) {
  EXPECT_EQ(a.m_nID, b.m_nID);
  EXPECT_EQ(a.m_strName, b.m_strName);
  EXPECT_EQ(a.m_dILimitMin, b.m_dILimitMin);
  EXPECT_EQ(a.m_dILimitMax, b.m_dILimitMax);
  EXPECT_EQ(a.m_dParam3, b.m_dParam3);
  EXPECT_EQ(a.m_dParam4, b.m_dParam4);
  EXPECT_EQ(a.m_dFSMin, b.m_dFSMin);
  EXPECT_EQ(a.m_dFSMax, b.m_dFSMax);
  EXPECT_EQ(a.m_dBVDSS, b.m_dBVDSS);
  EXPECT_EQ(a.m_eFamily, b.m_eFamily);
  EXPECT_EQ(a.m_dRScale, b.m_dRScale);
  EXPECT_EQ(a.m_dFSDelta, b.m_dFSDelta);
}

// Adds the fields that only the binary layout keeps.
void ExpectSameAll(const CQorCompRec& a, const CQorCompRec& b) {
  ExpectSameText(a, b);
  EXPECT_EQ(a.m_nGID, b.m_nGID);
  EXPECT_EQ(a.m_ePackage, b.m_ePackage);
  EXPECT_EQ(a.m_dExtra1, b.m_dExtra1);
  EXPECT_EQ(a.m_dExtra2, b.m_dExtra2);
}

// One record in a chosen layout, written field by field as an older module did.
void WriteRecordLayout(CArchive& ar, int version, int id, const char* name, double rscale) {
  // The layout number sits in the low byte of a fixed four-byte mark, and the reader chooses its
  // field list by that number.
  ar << static_cast<uint32_t>(0xBACDCD00u | static_cast<uint32_t>(version));
  ar << static_cast<int32_t>(id) << CString(name);
  // The eight doubles are written in reader order. OlderBinaryLayoutsLoad confirms that the first
  // goes to ILimitMax, the second to ILimitMin, the seventh to FSDelta and the eighth to BVDSS.
  for (double d : {2.5, 1.25, 3.0, 4.0, 60.0, 70.0, 5.0, 650.0}) ar << d;
  ar << static_cast<int32_t>(eFamilyJax22X) << rscale;
  // Layout 0 ends with one extra byte. The reader must consume it, because the test expects no
  // bytes left over.
  if (version == 0) ar << static_cast<uint8_t>(0x5A);
  // Only layouts 2 and above carry the package, the group ID and the two extras. Loading layouts 0
  // and 1 leaves those at YF, 999 and 0.
  if (version >= 2) ar << static_cast<int32_t>(ePackageR) << static_cast<int32_t>(42) << 7.5 << 8.5;
}

std::vector<unsigned char> Bytes(const CMemFile& file) { return file.Data(); }

// Records 1 AAA, 2 BBB, 5 CCC.
class CompDbOpsTest : public ::testing::Test {
 protected:
  // Every fixture test starts from IDs 1, 2 and 5, named AAA, BBB and CCC.
  void SetUp() override { Fill(db, {MakeRec(1, "AAA"), MakeRec(2, "BBB"), MakeRec(5, "CCC")}); }
  CQorCompDB db;
  // Receives the error code that Error reads.
  int code = 0;
};

}  // namespace

TEST(CompRecTest, DefaultsAndPackageQueries) {
  CQorCompRec r;
  EXPECT_EQ(999, r.m_nID);
  EXPECT_EQ(999, r.m_nGID);
  EXPECT_EQ("Jaxfet", r.m_strName);
  EXPECT_EQ(1000.0, r.m_dILimitMax);
  EXPECT_EQ(eFamilyJaxKQ130, r.m_eFamily);
  EXPECT_EQ(ePackageYF, r.GetPackage());
  EXPECT_STREQ("CQorCompRec", r.GetRuntimeClassName());

  struct Case {
    int package, p, r;
  };
  // Each case gives a package value and the exact results expected from IsPPkg and IsRPkg. Package
  // 17, for example, must give 1 and 16, so IsRPkg returns a flag value rather than a plain 1.
  for (const Case& c : {Case{1, 1, 0}, Case{3, 1, 0}, Case{12, 0, 0}, Case{16, 0, 16}, Case{17, 1, 16}}) {
    r.m_ePackage = static_cast<EPackageType>(c.package);
    EXPECT_EQ(c.p, r.IsPPkg()) << c.package;
    EXPECT_EQ(c.r, r.IsRPkg()) << c.package;
  }
}

TEST(CompRecTest, MakeLinePutsEveryColumnInPlace) {
  CQorCompRec r = SampleRecord();
  CString line;
  // Flag 0 yields the plain columns. Flag 1 yields the same line scrambled.
  ASSERT_EQ(1, r.MakeLine(line, 0));
  EXPECT_EQ(kSampleLine, line.str());
  ASSERT_EQ(1, r.MakeLine(line, 1));
  EXPECT_EQ(Scrambled(kSampleLine), line.str());
}

TEST(CompRecTest, MakeLineDecimalRules) {
  struct Case {
    int id;
    double rscale;
    const char* limit;
    const char* rscaleColumn;
  };
  // The decimal places depend on both the ID and RScale. ID 229 prints the limit with two places
  // and RScale 1.0 with three. ID 230 prints the limit with three places and RScale 0.25 with two.
  // ID 231 prints RScale 1.0000001 as a bare 1.
  const Case cases[] = {
      {229, 1.0, "0.45  ", "1.000 "},
      {230, 0.25, "0.450 ", "0.25  "},
      {231, 1.0000001, "0.450 ", "1     "},
  };
  for (const Case& c : cases) {
    CQorCompRec r = MakeRec(c.id, "X");
    r.m_dILimitMin = 0.45;
    r.m_dRScale = c.rscale;
    CString line;
    r.MakeLine(line, 0);
    // Every line is 69 characters long, whatever the values are.
    ASSERT_EQ(69, line.GetLength());
    // The minimum-limit column is six characters starting at column 13. RScale is six characters
    // starting at column 57, just after the two-character family code.
    EXPECT_EQ(c.limit, line.Mid(13, 6).str()) << c.id;
    EXPECT_EQ(c.rscaleColumn, line.Mid(57, 6).str()) << c.id;
  }
}

TEST(CompRecTest, ParseLineReadsColumnsAndUnscrambles) {
  for (int scrambled : {0, 1}) {
    const std::string text = scrambled ? Scrambled(kSampleLine) : kSampleLine;
    CQorCompRec r;
    ASSERT_EQ(1, r.ParseLine(text.c_str(), scrambled));
    ExpectSameText(SampleRecord(), r);
    // The package comes from the name, and the group ID keeps its default because the line has no
    // column for it.
    EXPECT_EQ(ePackageP, r.m_ePackage);
    EXPECT_EQ(999, r.m_nGID);

    CQorCompRec shortLine;
    // A 68-character line, one short of a full record, is refused and leaves the record untouched.
    EXPECT_EQ(0, shortLine.ParseLine(text.substr(0, 68).c_str(), scrambled));
    EXPECT_EQ(999, shortLine.m_nID);
  }
}

TEST(CompRecTest, FamilyAndPackageFromLine) {
  struct Case {
    const char* name;
    const char* family;
    EFamilyType expectFamily;
    EPackageType expectPackage;
    unsigned long fromName;
  };
  // Family codes 20 and 07 and a blank code all give eFamilyJaxKQ130. A name ending in a lowercase
  // p does not give package P.
  const Case cases[] = {
      {"JAX255PN  ", "19", eFamilyMivofet2, ePackageP, 1},
      {"JAX255YN  ", "20", eFamilyJaxKQ130, ePackageYF, 4},
      {"JAX255GN  ", "07", eFamilyJaxKQ130, ePackageYF, 4},
      {"JAXPPP    ", "15", eFamilyJaxKQ65, ePackageYF, 4},
      {"JAX255p   ", "  ", eFamilyJaxKQ130, ePackageYF, 4},
  };
  for (const Case& c : cases) {
    std::string line = kSampleLine;
    // This replaces the ten-character name column starting at column 3 and the two-character
    // family column starting at column 55.
    line.replace(3, 10, c.name);
    line.replace(55, 2, c.family);
    CQorCompRec r;
    ASSERT_EQ(1, r.ParseLine(line.c_str(), 0)) << c.name;
    EXPECT_EQ(c.expectFamily, r.m_eFamily) << c.family;
    EXPECT_EQ(c.expectPackage, r.m_ePackage) << c.name;
    EXPECT_EQ(c.fromName, CQorCompRec::GetPackageFromName(r.m_strName)) << c.name;
  }
}

TEST(CompRecTest, ParseLineSurvivesAnyBytes) {
  // The fixed seed makes every run use the same lines. Each byte is between 1 and 255, so no NUL
  // shortens a line below 69 characters, and even indexes are parsed plain while odd ones are
  // unscrambled.
  std::mt19937 rng(7);
  for (int i = 0; i < 500; ++i) {
    std::string line(69 + rng() % 40, ' ');
    for (char& c : line) c = static_cast<char>(1 + rng() % 255);
    CQorCompRec r;
    ASSERT_EQ(1, r.ParseLine(line.c_str(), static_cast<int>(i % 2)));
    // Whatever the bytes, the family must land inside the enum's range.
    EXPECT_GE(r.m_eFamily, eFamilyJaxKQ130);
    EXPECT_LE(r.m_eFamily, eFamilyMivofet2);
  }
}

TEST(CompRecTest, BinaryRecordRoundTrip) {
  CQorCompRec r = SampleRecord();
  r.m_nGID = 17;
  r.m_ePackage = ePackagePG;
  r.m_dExtra1 = 0.125;
  r.m_dExtra2 = -3;
  // A name longer than the ten-character text column must survive the binary form whole.
  r.m_strName = "A name longer than ten";
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    r.Serialize(ar);
  }
  const std::vector<unsigned char> bytes = Bytes(file);
  ASSERT_GE(bytes.size(), 4u);
  const std::vector<unsigned char> mark(bytes.begin(), bytes.begin() + 4);
  // The first four bytes of the stream must hold the record's mark.
  EXPECT_EQ((std::vector<unsigned char>{0x02, 0xCD, 0xCD, 0xBA}), mark);

  CMemFile in(bytes.data(), bytes.size());
  CArchive ar(&in, CArchive::load);
  CQorCompRec back;
  back.Serialize(ar);
  ExpectSameAll(r, back);
  // Loading must consume exactly the bytes that storing wrote.
  EXPECT_EQ(0u, ar.BytesLeft());
}

TEST(CompRecTest, OlderBinaryLayoutsLoad) {
  struct Case {
    int version;
    EPackageType package;
    int gid;
    double extra1;
  };
  for (const Case& c : {Case{0, ePackageYF, 999, 0.0}, Case{1, ePackageYF, 999, 0.0}, Case{2, ePackageR, 42, 7.5},
                        Case{3, ePackageR, 42, 7.5}}) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      WriteRecordLayout(ar, c.version, 77, "JAX244PN", 0.5);
    }
    // The data is copied into a second memory file, so loading reads the stored bytes rather than
    // the writer's own buffer.
    CMemFile in(file.Data().data(), file.Data().size());
    CArchive ar(&in, CArchive::load);
    CQorCompRec r;
    r.Serialize(ar);
    EXPECT_EQ(0u, ar.BytesLeft()) << c.version;
    EXPECT_EQ(77, r.m_nID);
    EXPECT_EQ("JAX244PN", r.m_strName);
    EXPECT_EQ(2.5, r.m_dILimitMax);
    EXPECT_EQ(1.25, r.m_dILimitMin);
    EXPECT_EQ(5.0, r.m_dFSDelta);
    EXPECT_EQ(650.0, r.m_dBVDSS);
    EXPECT_EQ(eFamilyJax22X, r.m_eFamily);
    EXPECT_EQ(0.5, r.m_dRScale);
    EXPECT_EQ(c.package, r.m_ePackage) << c.version;
    EXPECT_EQ(c.gid, r.m_nGID) << c.version;
    EXPECT_EQ(c.extra1, r.m_dExtra1) << c.version;
  }
}

TEST(CompRecTest, RecordWithoutMarkReadsNothing) {
  const unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
  CMemFile in(bytes, sizeof bytes);
  CArchive ar(&in, CArchive::load);
  CQorCompRec r;
  r.Serialize(ar);
  // When the bytes do not start with the mark, loading consumes none of the 8 bytes and the record
  // keeps its defaults.
  EXPECT_EQ(8u, ar.BytesLeft());
  EXPECT_EQ(999, r.m_nID);
}

TEST(CompDbTest, ConstructedEmptyWithItsHeader) {
  CQorCompDB db;
  // A new database is scrambled by default, holds no records, and offers 0 as its first new ID.
  EXPECT_EQ(1, db.IsEncrypted());
  EXPECT_EQ("Device Param's", db.GetHeaderToken());
  EXPECT_EQ("Device Param's 4.0.0 ", db.GetHeaderLine());
  EXPECT_EQ(0, db.GetCount());
  EXPECT_EQ(0, db.GetNewRecordID());
  // CreateNewRecord returns a default record that the test then owns.
  std::unique_ptr<CQorCompRec> fresh(db.CreateNewRecord());
  EXPECT_EQ(999, fresh->m_nID);
}

TEST(CompDbTest, TextFileRoundTripIsScrambled) {
  TempDir dir;
  CQorCompRec fine = SampleRecord();
  fine.m_nID = 230;
  fine.m_strName = "JAX260YN";
  fine.m_dILimitMin = 0.125;
  CQorCompDB db;
  Fill(db, {SampleRecord(), fine});
  const std::string path = dir.File("QorDb$.jax");
  ASSERT_EQ(1, db.Write(path.c_str()));

  const std::string bytes = dir.Read("QorDb$.jax");
  ASSERT_GT(bytes.size(), 2u);
  EXPECT_EQ('"', bytes[0]);
  const std::string header = bytes.substr(1, bytes.find('"', 1) - 1);
  CString plain(header.c_str());
  DecryptString(plain);
  // After unscrambling, the header is 22 characters of title, version and two spaces, followed by
  // a 17-character timestamp.
  EXPECT_EQ("Device Param's 4.0.0  ", plain.Left(22).str());
  EXPECT_EQ(22 + 17, plain.GetLength());  // the date "%m/%d/%y %H:%M:%S"
  // Every record line is written scrambled, enclosed in quotes and ended by CRLF.
  EXPECT_NE(std::string::npos, bytes.find("\"" + Scrambled(kSampleLine) + "\"\r\n"));

  CQorCompDB back;
  ASSERT_EQ(1, back.Read(path.c_str()));
  ASSERT_EQ(2, back.GetCount());
  ExpectSameText(SampleRecord(), *back.Find(12));
  ExpectSameText(fine, *back.Find(230));
  EXPECT_EQ(ePackageP, back.Find(12)->m_ePackage);
  EXPECT_EQ(ePackageYF, back.Find(230)->m_ePackage);
  // Reading stores the file's header line, timestamp included.
  EXPECT_EQ(plain, back.GetHeaderLine());
}

TEST(CompDbTest, ReadSkipsBadLinesAndRefusedRecords) {
  TempDir dir;
  std::string good = kSampleLine;
  std::string otherId = kSampleLine;
  otherId.replace(0, 3, "013");
  std::string sameNameOtherCase = kSampleLine;
  sameNameOtherCase.replace(0, 13, "014jax255pn  ");
  std::string highBytes(75, '\xC1');
  std::string withNul = Scrambled(std::string(kSampleLine).replace(0, 3, "015").c_str());
  withNul[20] = '\0';
  // The record with ID 13 also gets its own name, so only its ID differs from the good record's.
  otherId.replace(3, 10, "JAX270PN  ");
  // In order, the file holds: an accepted record with ID 12; a line cut to 68 characters; a repeat
  // of ID 12; the same name in lowercase under ID 14; a line of high bytes; a scrambled line with
  // a NUL at character 20; and ID 13. Everything after the empty line goes unread.
  const std::string text = "\"" + Scrambled("Device Param's 3.9.2  05/06/03 10:00:00") + "\"\r\n" +  //
                           "\"" + Scrambled(good.c_str()) + "\"\r\n" +                                  //
                           "\"" + Scrambled(good.substr(0, 68).c_str()) + "\"\r\n" +                    //
                           "\"" + Scrambled(good.c_str()) + "\"\r\n" +                                  // same ID
                           "\"" + Scrambled(sameNameOtherCase.c_str()) + "\"\r\n" +                     //
                           "\"" + highBytes + "\"\r\n" +                                                //
                           "\"" + withNul + "\"\r\n" +                               //
                           "\"" + Scrambled(otherId.c_str()) + "\"\r\n" +                               //
                           "\r\n\"" + Scrambled(kSampleLine) + "\"\r\n";  // after the empty line: unread
  dir.Write("in.jax", text);
  CQorCompDB db;
  ASSERT_EQ(1, db.Read(dir.File("in.jax").c_str()));
  std::vector<int> ids;
  // GetNextRecord returns the record at pos without moving it, so the loop itself steps pos.
  for (int pos = 0; CQorCompRec* r = db.GetNextRecord(pos); ++pos) ids.push_back(r->m_nID);
  // The high bytes unscramble to a line of 75 characters: a record with ID 0.
  EXPECT_EQ((std::vector<int>{0, 12, 13}), ids);
  CString version;
  // The version comes from the header that was read, even when it is not 4.0.0.
  ASSERT_EQ(1, db.GetHeaderVersion(version));
  EXPECT_EQ("3.9.2", version);

  dir.Write("wrong.jax", "\"" + Scrambled("Trans. Param's 4.0.0  05/06/03 10:00:00") + "\"\r\n\"" +
                             Scrambled(kSampleLine) + "\"\r\n");
  // A wrong title fails the whole read and leaves the database empty, although it held three
  // records beforehand.
  EXPECT_EQ(0, db.Read(dir.File("wrong.jax").c_str()));
  EXPECT_EQ(0, db.GetCount());
  EXPECT_EQ(0, db.Read(dir.File("missing.jax").c_str()));
}

TEST(CompDbTest, WriteToArchive) {
  CQorCompDB db;
  Fill(db, {SampleRecord(), MakeRec(3, "JAX")});
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // Writing to an archive produces the same quoted, scrambled lines as writing to a file.
    ASSERT_EQ(1, db.Write(ar));
  }
  CMemFile in(file.Data().data(), file.Data().size());
  CArchive ar(&in, CArchive::load);
  std::vector<std::string> lines;
  CString line;
  while (ar.ReadString(line)) lines.push_back(line.str());
  ASSERT_EQ(3u, lines.size());
  CString header(lines[0].substr(1, lines[0].size() - 2).c_str());
  DecryptString(header);
  EXPECT_EQ("Device Param's 4.0.0  ", header.Left(22).str());
  // Records follow in ID order, so ID 12 comes after ID 3.
  EXPECT_EQ("\"" + Scrambled(kSampleLine) + "\"", lines[2]);
}

TEST(CompDbTest, BinaryBlockRoundTripThroughFile) {
  TempDir dir;
  CQorCompRec rich = SampleRecord();
  rich.m_nGID = 4;
  rich.m_ePackage = ePackageR;
  rich.m_dExtra1 = 1.5;
  rich.m_dExtra2 = 2.5;
  CQorCompDB db;
  Fill(db, {rich, MakeRec(400, "Big"), MakeRec(3, "Small")});
  {
    CFile file(dir.File("QorDb$.jax").c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    db.Serialize(ar);
    // The archive is flushed before the file closes, so the whole block reaches the disk.
    ar.Flush();
  }
  // Enciphered: the title is not readable in the file.
  EXPECT_EQ(std::string::npos, dir.Read("QorDb$.jax").find("Device"));

  CQorCompDB back;
  ASSERT_EQ(1, back.ReadBinary(dir.File("QorDb$.jax").c_str()));
  ASSERT_EQ(3, back.GetCount());
  // The binary block keeps the group ID, the package and the extras that the text form drops.
  ExpectSameAll(rich, *back.Find(12));
  // Indexes follow ID order, giving 3, 12 and 400.
  EXPECT_EQ(3, back.GetRecord(0)->m_nID);
  EXPECT_EQ(400, back.GetRecord(2)->m_nID);
}

TEST(CompDbTest, BinaryBlockWithOlderRecordLayouts) {
  CMemFile records;
  {
    CArchive ar(&records, CArchive::store);
    WriteRecordLayout(ar, 0, 20, "OLD0", 0.5);
    WriteRecordLayout(ar, 1, 10, "OLD1", 1.0);
    WriteRecordLayout(ar, 2, 30, "NEW2", 2.0);
  }
  CQorCompDB db;
  // The block holds the three records in layouts 0, 1 and 2 behind the database's title and
  // version numbers.
  LoadBlock(db, EncipheredBlock("Device Param's", 4, 0, 7, Bytes(records)));
  EXPECT_EQ(0, db.GetLastError());
  ASSERT_EQ(3, db.GetCount());
  EXPECT_EQ(ePackageYF, db.Find(20)->m_ePackage);
  EXPECT_EQ(ePackageYF, db.Find(10)->m_ePackage);
  EXPECT_EQ(ePackageR, db.Find(30)->m_ePackage);
  EXPECT_EQ(42, db.Find(30)->m_nGID);
  EXPECT_EQ(999, db.Find(10)->m_nGID);
}

TEST_F(CompDbOpsTest, AddRecord) {
  struct Case {
    int validate, id;
    const char* name;
    int result, code;
    const char* text;
  };
  // With validation on, a repeated ID and a name that differs only in case are both refused with
  // code 77. With validation off, the name is not checked, but a repeated ID is still refused, and
  // no error text is left behind.
  const Case cases[] = {
      {1, 1, "NEW", 0, 77, "Duplicate record ID!\n"},
      {1, 9, "bbb", 0, 77, "Duplicate component name is not allowed!\n"},
      {1, 9, "NEW", 1, 0, ""},
      {0, 9, "bbb", 1, 0, ""},
      {0, 1, "NEW", 0, 0, ""},
  };
  for (const Case& c : cases) {
    // Each case gets its own copy of the fixture, so accepted records do not build up from one
    // case to the next.
    CQorCompDB fresh(db);
    fresh.ClearLastError();
    auto r = std::make_unique<CQorCompRec>(MakeRec(c.id, c.name));
    CQorCompRec* raw = r.get();
    EXPECT_EQ(c.result, fresh.AddRecord(raw, c.validate)) << c.id << c.name;
    EXPECT_EQ(c.text, Error(fresh, code)) << c.id << c.name;
    EXPECT_EQ(c.code, code);
    // Only an accepted record now belongs to the database. A refused one is freed by the
    // unique_ptr.
    if (c.result) {
      EXPECT_EQ(raw, fresh.Find(c.id));
      r.release();
    }
    EXPECT_EQ(3 + c.result, fresh.GetCount());
  }
  EXPECT_EQ(0, db.AddRecord(static_cast<CQorCompRec*>(nullptr), 1));
}

TEST_F(CompDbOpsTest, UpdateRecord) {
  struct Case {
    int target, source;
    const char* name;
    int sameId, result, code;
    const char* text;
  };
  // The target is found by its ID, and 76 means it is absent. The rows show that the third
  // argument changes the checks: with 1, keeping ID 1 while taking BBB's name succeeds, but moving
  // to ID 9 is checked against every name. With 0, keeping the same ID is refused, while a new ID
  // may reuse the target's own name.
  const Case cases[] = {
      {7, 9, "NEW", 1, 0, 76, "Record to update was not found."},
      {1, 2, "NEW", 1, 0, 77, "Duplicate record ID is not allowed."},
      {1, 9, "bbb", 1, 0, 77, "Duplicate component name not allowed!\n"},
      // A changing ID checks the new name against every record, the renamed one too.
      {1, 9, "aaa", 1, 0, 77, "Duplicate component name not allowed!\n"},
      {1, 1, "bbb", 1, 1, 0, ""},
      {1, 1, "NEW", 0, 0, 77, "Duplicate record ID is not allowed."},
      {1, 9, "ZZZ", 0, 1, 0, ""},
      {1, 9, "AAA", 0, 1, 0, ""},
  };
  for (const Case& c : cases) {
    CQorCompDB fresh(db);
    // The failed check leaves code 77. The success rows expect empty text, so a successful update
    // must clear the old error.
    fresh.ValidateName("ccc");  // leaves an error that success must clear
    // The target is a separate copy, and only its ID is used to find the stored record.
    CQorCompRec target = MakeRec(c.target, "AAA");
    CQorCompRec source = MakeRec(c.source, c.name);
    source.m_dBVDSS = 725;
    EXPECT_EQ(c.result, fresh.UpdateRecord(&target, &source, c.sameId)) << c.target << c.source << c.name;
    EXPECT_EQ(c.text, Error(fresh, code)) << c.target << c.source << c.name;
    EXPECT_EQ(c.code, code);
    EXPECT_EQ(3, fresh.GetCount());
    if (c.result) {
      ASSERT_NE(nullptr, fresh.Find(c.source));
      EXPECT_EQ(c.name, fresh.Find(c.source)->m_strName);
      // The source's values are copied onto the stored record.
      EXPECT_EQ(725, fresh.Find(c.source)->m_dBVDSS);
      if (c.source != c.target) {
        EXPECT_EQ(nullptr, fresh.Find(c.target));
      }
      EXPECT_EQ("AAA", target.m_strName);  // a target that is a copy stays as it was
    }
  }
  EXPECT_EQ(0, db.UpdateRecord(nullptr, db.Find(1), 1));
  EXPECT_EQ(0, db.UpdateRecord(db.Find(1), nullptr, 1));
}

TEST_F(CompDbOpsTest, UpdateKeepsTheStoredObjectAndTheNameIndex) {
  CQorCompRec* stored = db.Find(1);
  CQorCompRec source = MakeRec(9, "ZZZ");
  // The stored object stays the same one and is re-keyed to 9. The name index gives up aaa and
  // takes zzz.
  ASSERT_EQ(1, db.UpdateRecord(stored, &source, 0));
  EXPECT_EQ(stored, db.Find(9));
  EXPECT_EQ(1, db.ValidateName("aaa"));
  EXPECT_EQ(0, db.ValidateName("zzz"));
  EXPECT_EQ("Name zzz already exists.", Error(db, code));
  EXPECT_EQ(77, code);

  // Edited in place and then updated onto itself: the old name is free again.
  CQorCompRec* ccc = db.Find(5);
  // Changing the name directly goes around the index. Updating the record onto itself rebuilds the
  // index entry, which frees CCC.
  ccc->m_strName = "DDD";
  ASSERT_EQ(1, db.UpdateRecord(ccc, ccc, 1));
  EXPECT_EQ(1, db.ValidateName("CCC"));
  EXPECT_EQ(0, db.ValidateName("ddd"));

  // The same, re-keyed at the same time.
  ccc->m_strName = "EEE";
  ccc->m_nID = 6;
  CQorCompRec rekeyed = *ccc;
  // The copy holds the new ID and name, while the stored object gets ID 5 back so the update can
  // still find it under its old ID.
  ccc->m_nID = 5;
  ASSERT_EQ(1, db.UpdateRecord(ccc, &rekeyed, 1));
  EXPECT_EQ(ccc, db.Find(6));
  EXPECT_EQ(1, db.ValidateName("DDD"));
  EXPECT_EQ(0, db.ValidateName("eee"));
}

TEST_F(CompDbOpsTest, DeleteRecord) {
  CQorCompRec copy = *db.Find(2);
  // Deleting uses the ID of the record passed in, so a copy removes the stored record and is left
  // to the caller.
  EXPECT_EQ(1, db.DeleteRecord(&copy));
  EXPECT_EQ(nullptr, db.Find(2));
  EXPECT_EQ("BBB", copy.m_strName);  // still the caller's
  EXPECT_EQ(1, db.ValidateName("bbb"));

  EXPECT_EQ(1, db.DeleteRecord(db.Find(5)));
  EXPECT_EQ(1, db.GetCount());

  db.ValidateName("AAA");
  CQorCompRec absent = MakeRec(5, "CCC");
  // A refused delete leaves the earlier ValidateName error in place.
  EXPECT_EQ(0, db.DeleteRecord(&absent));
  EXPECT_EQ("Name AAA already exists.", Error(db, code));
  EXPECT_EQ(77, code);
  EXPECT_EQ(0, db.DeleteRecord(static_cast<CQorCompRec*>(nullptr)));
}

TEST_F(CompDbOpsTest, ValidateName) {
  // Names are compared whole and without regard to case. A success clears the last error.
  EXPECT_EQ(0, db.ValidateName("aAa"));
  EXPECT_EQ("Name aAa already exists.", Error(db, code));
  EXPECT_EQ(77, code);
  EXPECT_EQ(1, db.ValidateName("AAAA"));
  EXPECT_EQ("", Error(db, code));
  EXPECT_EQ(0, code);

  CQorCompRec self = MakeRec(1, "AAA");
  CQorCompRec other = MakeRec(2, "AAA");
  // The name's current holder, matched by ID, may keep it. A record with another ID, or no record
  // at all, is refused.
  EXPECT_EQ(1, db.ValidateName("aaa", &self));
  EXPECT_EQ(0, db.ValidateName("aaa", &other));
  EXPECT_EQ(0, db.ValidateName("aaa", nullptr));

  db.Clear();
  EXPECT_EQ(0, db.GetCount());
  EXPECT_EQ(1, db.ValidateName("aaa"));
}

TEST(CompDbTest, WalksInIdOrder) {
  CQorCompDB db;
  int pos = 42;
  // On an empty database, a null result leaves pos as it was.
  EXPECT_EQ(nullptr, db.GetFirstRecord(pos));
  EXPECT_EQ(42, pos);
  CQorCompDB::RecordIterator it;
  EXPECT_EQ(nullptr, db.GetFirstRecord(it));
  EXPECT_EQ(nullptr, db.GetNextRecord(it));

  Fill(db, {MakeRec(17, "C"), MakeRec(3, "A"), MakeRec(10, "B")});
  ASSERT_EQ(3, db.GetFirstRecord(pos)->m_nID);
  // GetFirstRecord returns index 0 and sets pos to 1, the next index.
  EXPECT_EQ(1, pos);
  EXPECT_EQ(10, db.GetNextRecord(pos)->m_nID);
  EXPECT_EQ(1, pos);
  pos = 3;
  EXPECT_EQ(nullptr, db.GetNextRecord(pos));
  pos = -4;
  // A negative position is treated as 0 and written back.
  EXPECT_EQ(3, db.GetNextRecord(pos)->m_nID);
  EXPECT_EQ(0, pos);

  // The caller steps the iterator, as it steps a position.
  CQorCompRec* r = db.GetFirstRecord(it);
  ASSERT_NE(nullptr, r);
  std::vector<int> ids = {r->m_nID};
  // GetFirstRecord has already moved the iterator past the first record, so the loop reads before
  // it steps, just as it does with positions.
  for (; (r = db.GetNextRecord(it)) != nullptr; ++it) ids.push_back(r->m_nID);
  EXPECT_EQ((std::vector<int>{3, 10, 17}), ids);

  EXPECT_EQ(10, db.GetRecord(1)->m_nID);
  // Index 3 is one past the end, so the result is null.
  EXPECT_EQ(nullptr, db.GetRecord(3));
  EXPECT_EQ(3, db.GetRecCount());
  // The new ID is the largest ID plus one: 17 + 1 = 18.
  EXPECT_EQ(18, db.GetNewRecordID());
}

TEST(CompDbTest, NewRecordIdPastTheLargestInt) {
  CQorCompDB db;
  Fill(db, {MakeRec(3, "A"), MakeRec(17, "B")});
  EXPECT_EQ(18, db.GetNewRecordID());
  Fill(db, {MakeRec(INT_MAX, "Top")});
  // When INT_MAX is in use, no larger int exists, so GetNewRecordID returns -1 instead of
  // overflowing.
  EXPECT_EQ(-1, db.GetNewRecordID());
}

TEST(CompDbTest, CopiesAreDeepAndIndependent) {
  CQorCompDB db;
  Fill(db, {MakeRec(1, "AAA"), MakeRec(2, "BBB")});
  CQorCompDB copy(db);
  ASSERT_EQ(2, copy.GetCount());
  // A copy owns new record objects, so editing it leaves the source unchanged.
  EXPECT_NE(db.Find(1), copy.Find(1));
  copy.Find(1)->m_dBVDSS = 800;
  EXPECT_EQ(0, db.Find(1)->m_dBVDSS);
  // The name index is copied along with the records.
  EXPECT_EQ(0, copy.ValidateName("bbb"));
  EXPECT_EQ(db.GetHeaderLine(), copy.GetHeaderLine());

  CQorCompDB assigned;
  Fill(assigned, {MakeRec(7, "Gone")});
  // Assignment drops the earlier records and their names, so Gone is free again.
  assigned = db;
  EXPECT_EQ(2, assigned.GetCount());
  EXPECT_EQ(nullptr, assigned.Find(7));
  EXPECT_EQ(1, assigned.ValidateName("Gone"));
  EXPECT_EQ(0, assigned.ValidateName("aaa"));
  CQorCompDB& self = assigned;
  // Self-assignment must keep the records.
  assigned = self;
  EXPECT_EQ(2, assigned.GetCount());
}
