/*
 * Tests the shared database base class through a small database of its own: records written as
 * "NNN name" text lines, or as a binary block where each record's fields follow a version mark.
 * The tests cover header parsing, header building, text files and archives, binary blocks from
 * memory and from files, and how loads refuse a wrong title, version, key or truncated input.
 * NoteDB keeps its records in an ID-keyed store, so reads and walks return them in ID order
 * whatever the insertion order. StoreBlock and LoadBlock run Serialize over an in-memory file.
 */
#include "framework/abstract_db.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/archive_version.h"
#include "framework/block_cipher.h"
#include "framework/block_reader.h"
#include "framework/record_store.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "tests/support/temp_dir.h"

namespace {
// A record of the test's own: "NNN name" lines, and a marked binary form.
class NoteRec : public IQorAbstractRecord {
 public:
  NoteRec() = default;
  NoteRec(int id, const char* name) : m_nID(id), m_strName(name) {}
  QOR_DECLARE_RUNTIME_CLASS(NoteRec)
  int ParseLine(const char* raw, int deciphered) override {
    CString line(raw);
    if (deciphered) DecryptString(line);
    if (line.GetLength() < 4) return 0;
    m_nID = std::atoi(line.Left(3));
    m_strName = line.Mid(4);
    return 1;
  }
  // Pads the ID to three digits, so ID 5 named "five" becomes "005 five", which ParseLine reads
  // back.
  int MakeLine(CString& line, int encipher) override {
    line.Format("%03d %s", m_nID, m_strName.c_str());
    if (encipher) EncryptString(line);
    return 1;
  }
  // Layout version 1. On load the fields are read only when a mark is found; otherwise the
  // position is left where it was and the record keeps its defaults.
  void Serialize(CArchive& ar) override {
    CArchiveVersionInfo mark(ar, this, 1);
    if (ar.IsStoring()) {
      mark.Mark();
      ar << static_cast<int32_t>(m_nID) << m_strName;
    } else if (mark.IsMark()) {
      int32_t id;
      ar >> id >> m_strName;
      m_nID = id;
    }
  }
  int m_nID = 0;
  CString m_strName;
};

class NoteDB : public IQorAbstractDB {
 public:
  explicit NoteDB(int encrypted) {
    m_bEncrypted = encrypted;
    SetHeaderToken("Note List");
    InitHeader();
  }
  int ReadHeader() override { return ReadHeaderLine(); }
  int WriteHeader() override { return WriteHeaderLine(" ", ""); }
  int GetRecCount() override { return static_cast<int>(m_records.Size()); }
  IQorAbstractRecord* GetRecord(unsigned int i) override { return m_records.At(i); }
  void Clear() override { m_records.Clear(); }
  // Each line is offered with a fresh record, and Add is the callback that keeps it once it
  // parses.
  int Read(const char* fileName) override {
    return ReadTextFile(fileName, [this](const CString& line) {
      return OfferLine(line, std::make_unique<NoteRec>(), [this](NoteRec* record) { return Add(record); });
    });
  }
  int Write(const char* fileName) override { return WriteTextFile(fileName, Walk()); }
  int Write(CArchive& ar) override { return WriteTextArchive(ar, MakeHeaderLine(" ", ""), Walk()); }
  void Serialize(CArchive& ar) override {
    SerializeBlock(
        ar, Walk(), [] { return std::make_unique<NoteRec>(); },
        [this](IQorAbstractRecord* r) { return Add(static_cast<NoteRec*>(r)); });
  }
  // Refuses a second record with an ID already held, reporting error 77. Only an accepted record
  // goes into the store.
  int Add(NoteRec* r) {
    if (m_records.Find(r->m_nID)) return SetLastError(77, "Duplicate record ID is not allowed.");
    m_records.Insert(std::unique_ptr<NoteRec>(r));
    return 1;
  }
  void SetHeader(const char* line) { m_strHeader = line; }

 private:
  // The walker visits the store in its own order, which is ascending ID.
  RecordWalker Walk() {
    return [this](const RecordVisitor& visit) { m_records.ForEach(visit); };
  }
  // Keyed on m_nID; lookups by ID drive both Add's duplicate check and the record order.
  qordata::CRecordStore<qordata::CIdKeyedTraits<NoteRec, &NoteRec::m_nID>> m_records;
};

std::vector<unsigned char> StoreBlock(NoteDB& db) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  db.Serialize(ar);
  // Detach hands back all bytes written to the in-memory file.
  return file.Detach();
}

void LoadBlock(NoteDB& db, const std::vector<unsigned char>& bytes) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  db.Serialize(ar);
}
}  // namespace

TEST(LineScramblerTest, DoublesAndHalvesUpToTheFirstNul) {
  CString s("abc");
  EncryptString(s);
  EXPECT_EQ("\xC2\xC4\xC6", s);
  DecryptString(s);
  EXPECT_EQ("abc", s);
  CString empty;
  EncryptString(empty);
  EXPECT_TRUE(empty.IsEmpty());
  // 128 scrambles to 0, which then ends the unscrambling: such text does not survive.
  CString high("\x80z");
  EncryptString(high);
  EXPECT_EQ(std::string("\0\xF4", 2), high.str());
  DecryptString(high);
  EXPECT_EQ(std::string("\0\xF4", 2), high.str());
}

TEST(AbstractDbTest, HeaderVersionAndDate) {
  NoteDB db(0);
  db.SetHeaderToken("Error List File");
  db.SetHeader("Error List File4.0.0  05/06/03 10:00:00");
  CString version, date;
  ASSERT_EQ(1, db.GetHeaderVersion(version));
  EXPECT_EQ("4.0.0", version);
  ASSERT_EQ(1, db.GetHeaderDate(date));
  EXPECT_EQ("05/06/03 10:00:00", date);
  CTime t;
  ASSERT_EQ(1, db.GetHeaderDate(t));
  EXPECT_EQ(2003, t.GetYear());
  EXPECT_EQ(5, t.GetMonth());
  EXPECT_EQ(6, t.GetDay());
  EXPECT_EQ(10, t.GetHour());

  db.SetHeader("Error List File4.0.0");
  EXPECT_EQ(0, db.GetHeaderVersion(version));

  // Two-digit years up to 47 land in the 2000s and 48 or above in the 1900s; the pairs check both
  // sides of that split and both ends of the range.
  const std::pair<const char*, int> years[] = {{"47", 2047}, {"48", 1948}, {"00", 2000}, {"99", 1999}};
  for (const auto& y : years) {
    db.SetHeader(("Error List File 4.0.0  01/02/" + std::string(y.first) + " 03:04:05").c_str());
    ASSERT_EQ(1, db.GetHeaderDate(t));
    EXPECT_EQ(y.second, t.GetYear()) << y.first;
  }
  // The version is found after a header title other than the one set as the token.
  db.SetHeader("JAX Efficiency 2.1.0  01/02/03 03:04:05");
  ASSERT_EQ(1, db.GetHeaderVersion(version));
  EXPECT_EQ("2.1.0", version);
}

TEST(AbstractDbTest, InitHeaderAndHeaderString) {
  NoteDB db(0);
  EXPECT_EQ("Note List 4.0.0 ", db.GetHeaderLine());
  EXPECT_EQ("Note List 4.0.0  12/25/01 23:59:59", db.GetHeaderString(nullptr));
  EXPECT_EQ("Note List 2.5.0  12/25/01 23:59:59", db.GetHeaderString("2.5.0"));
  db.SetHeader("nothing");
  // A header with no version makes the built header string fall back to version 3.5.0.
  EXPECT_EQ("Note List 3.5.0  12/25/01 23:59:59", db.GetHeaderString(nullptr));
  NoteDB scrambled(1);
  CString expected("Note List 4.0.0  12/25/01 23:59:59");
  EncryptString(expected);
  // In a scrambled database the built header string is scrambled as a whole.
  EXPECT_EQ(expected, scrambled.GetHeaderString(nullptr));
}

TEST(AbstractDbTest, DesignFileRevisions) {
  NoteDB db(0);
  db.SetHeaderToken("User Data File");
  // Versions up to 1.0.14 give 1.0, up to 2.0.1 give 2.0, up to 2.5.1 give 2.5, and anything later
  // gives 3.0. Versions below 1, or a version with no major number, give 0.0, and a bare "1" gives
  // 1.0.
  const std::pair<const char*, double> cases[] = {
      {"1.0.14", 1.0}, {"1.0.15", 2.0}, {"2.0.1", 2.0}, {"2.0.2", 2.5}, {"2.5.1", 2.5},
      {"2.5.2", 3.0},  {"0.9.0", 0.0},  {".5.0", 0.0},  {"4.0.0", 3.0}, {"1", 1.0},
  };
  for (const auto& c : cases) {
    db.SetHeader(("User Data File " + std::string(c.first) + "  05/16/01 16:18:59").c_str());
    EXPECT_EQ(c.second, db.GetUDFRev()) << c.first;
  }
  db.SetHeader("User Data File");
  EXPECT_EQ(0.0, db.GetUDFRev());
  db.SetHeader("User Data File 0.1.0 x");
  // With this file name the result is 3.0 even though the header says 0.1.0.
  db.SetFileName("/somewhere/pssdt$.QOR ");
  EXPECT_EQ(3.0, db.GetUDFRev());
}

TEST(AbstractDbTest, BaseDefaults) {
  NoteDB db(0);
  IQorAbstractDB& base = db;
  // The base class's own file-header reading refuses with error 88.
  EXPECT_EQ(0, base.ReadFileHeader("x"));
  EXPECT_EQ(88, base.GetLastError());
  EXPECT_EQ(0, base.ParseFileHeader());
  EXPECT_EQ(0, base.Validate());
  EXPECT_EQ(-1, base.GetNewRecordID());
}

TEST(AbstractDbTest, TextFileRoundTripScrambledAndPlain) {
  for (int encrypted : {0, 1}) {
    TempDir dir;
    NoteDB db(encrypted);
    db.Add(new NoteRec(3, "three"));
    db.Add(new NoteRec(1, "one"));
    ASSERT_EQ(1, db.Write(dir.File("notes.txt").c_str()));
    std::string bytes = dir.Read("notes.txt");
    EXPECT_EQ('"', bytes[0]);
    // Record names show in the file's bytes only when the database is not scrambled.
    EXPECT_EQ(encrypted == 0, bytes.find("one") != std::string::npos);

    NoteDB back(encrypted);
    ASSERT_EQ(1, back.Read(dir.File("notes.txt").c_str()));
    ASSERT_EQ(2, back.GetRecCount());
    // Records written as 3 then 1 come back as 1 then 3, and an index past the end gives null.
    EXPECT_EQ("one", static_cast<NoteRec*>(back.GetRecord(0))->m_strName);
    EXPECT_EQ("three", static_cast<NoteRec*>(back.GetRecord(1))->m_strName);
    EXPECT_EQ(nullptr, back.GetRecord(2));
    CString version;
    EXPECT_EQ(1, back.GetHeaderVersion(version));
    EXPECT_EQ("4.0.0", version);
  }
}

TEST(AbstractDbTest, TextReadRefusals) {
  TempDir dir;
  NoteDB db(0);
  EXPECT_EQ(0, db.Read(dir.File("missing").c_str()));
  EXPECT_EQ(0, db.GetLastError());  // the open failure stays with the file object
  dir.Write("wrong.txt", "\"Other Title 4.0.0  01/01/01 00:00:00\"\r\n\"001 x\"\r\n");
  EXPECT_EQ(0, db.Read(dir.File("wrong.txt").c_str()));
  EXPECT_EQ(0, db.GetRecCount());
  // The header title matches even in another case, so the read succeeds; with a blank line ahead
  // of the record, no record is loaded.
  dir.Write("gap.txt", "\"NOTE LIST 4.0.0  01/01/01 00:00:00\"\r\n\r\n\"001 x\"\r\n");
  EXPECT_EQ(1, db.Read(dir.File("gap.txt").c_str()));
  EXPECT_EQ(0, db.GetRecCount());
  // The short line "01" is skipped, and the second 001 is refused as a duplicate with 77. The read
  // still returns 1 and keeps 001 and 002.
  dir.Write("dup.txt", "\"Note List 4.0.0  01/01/01 00:00:00\"\r\n\"001 x\"\r\n\"01\"\r\n\"001 y\"\r\n\"002 z\"\r\n");
  EXPECT_EQ(1, db.Read(dir.File("dup.txt").c_str()));
  EXPECT_EQ(2, db.GetRecCount());
  EXPECT_EQ(77, db.GetLastError());
}

TEST(AbstractDbTest, TextIntoArchive) {
  NoteDB db(0);
  db.Add(new NoteRec(5, "five"));
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ASSERT_EQ(1, db.Write(ar));
  }
  std::string text(file.Data().begin(), file.Data().end());
  EXPECT_EQ(0u, text.find("\"Note List 4.0.0  "));
  // The header and each record are quoted, and every line ends in CRLF.
  EXPECT_NE(std::string::npos, text.find("\"\r\n\"005 five\"\r\n"));
  db.SetHeader("no version here");
  CMemFile other;
  CArchive ar(&other, CArchive::store);
  // A header without a version cannot be written: 0, with error 71.
  EXPECT_EQ(0, db.Write(ar));
  EXPECT_EQ(71, db.GetLastError());
}

TEST(AbstractDbTest, BinaryBlockRoundTripAndRefusals) {
  NoteDB db(1);
  db.Add(new NoteRec(1, "alpha"));
  db.Add(new NoteRec(2, "beta"));
  std::vector<unsigned char> block = StoreBlock(db);

  NoteDB back(1);
  LoadBlock(back, block);
  EXPECT_EQ(0, back.GetLastError());
  ASSERT_EQ(2, back.GetRecCount());
  EXPECT_EQ("beta", static_cast<NoteRec*>(back.GetRecord(1))->m_strName);

  NoteDB plain(0);
  plain.Add(new NoteRec(1, "alpha"));
  std::vector<unsigned char> open = StoreBlock(plain);
  // With no encipherment the block begins with the title as a length-prefixed string.
  EXPECT_EQ(9, open[0]);  // the title's length prefix, not enciphered
  EXPECT_EQ(std::string("Note List"), std::string(open.begin() + 1, open.begin() + 10));

  NoteDB wrongKey(1);
  {
    // A different key, taken from the environment for this scope only, makes the title and version
    // unreadable: error 74 and no records.
    ScopedEnv key("QORDATA_CIPHER_KEY", "another");
    LoadBlock(wrongKey, block);
  }
  EXPECT_EQ(74, wrongKey.GetLastError());
  EXPECT_EQ(0, wrongKey.GetRecCount());

  NoteDB truncated(1);
  // Every prefix of the two-record block, down to none, must set an error and yield at most the
  // first record.
  for (size_t cut = 0; cut < block.size(); ++cut) {
    std::vector<unsigned char> part(block.begin(), block.begin() + cut);
    LoadBlock(truncated, part);
    EXPECT_NE(0, truncated.GetLastError()) << cut;
    EXPECT_LE(truncated.GetRecCount(), 1) << cut;
  }
}

TEST(AbstractDbTest, BinaryBlockOfAnotherVersionOrTitleIsRefused) {
  auto craft = [](const char* title, int32_t major, int32_t minor, int32_t build) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    // Writes the title and four version words, the last being the private number, then enciphers
    // them with the current key as a real block would be.
    ar << CString(title) << major << minor << build << static_cast<int32_t>(1);
    std::vector<unsigned char> block = file.Detach();
    qordata::ApplyBlockCipher(block.data(), block.size(), qordata::GetCipherKey());
    return block;
  };
  struct Case {
    const char* title;
    int32_t major, minor, build;
    int code;
  };
  // Only a build difference is accepted. A different major or minor number, or a title differing
  // even only in case, is refused with 74.
  const Case cases[] = {
      {"Note List", 4, 0, 7, 0},  {"Note List", 3, 0, 0, 74}, {"Note List", 4, 1, 0, 74},
      {"note list", 4, 0, 0, 74}, {"Other", 4, 0, 0, 74},
  };
  for (const Case& c : cases) {
    NoteDB db(1);
    LoadBlock(db, craft(c.title, c.major, c.minor, c.build));
    EXPECT_EQ(c.code, db.GetLastError()) << c.title << " " << c.major << "." << c.minor;
    int code = 0;
    if (c.code == 74) {
      EXPECT_EQ("Incompatible database version. Cannot be loaded.", db.GetLastError(code));
    }
  }
}

TEST(AbstractDbTest, UnmarkedTrailingBytesEndTheLoad) {
  NoteDB db(0);
  db.Add(new NoteRec(1, "alpha"));
  std::vector<unsigned char> block = StoreBlock(db);
  // The extra bytes do not begin with a mark, so the next record finds none and the load stops
  // after the one real record.
  block.insert(block.end(), {1, 2, 3, 4, 5, 6, 7, 8});
  NoteDB back(0);
  LoadBlock(back, block);
  EXPECT_EQ(1, back.GetRecCount());
}

// A block many read windows long, with a record longer than a window in its
// middle, loads whole from a file and from memory, clear or enciphered; cut
// inside that record, it keeps the records before it and reports the rest
// from the record's first byte.
TEST(AbstractDbTest, BlocksLongerThanTheReadWindowLoadWhole) {
  // Collects every drop the reader reports, so the test can check where the cut fell.
  struct Tail : IQorReadReporter {
    std::vector<SReadDrop> drops;
    void Dropped(const SReadDrop& drop) override { drops.push_back(drop); }
  };
  const int kRecords = 20000;
  const int kLongId = kRecords / 2;
  const std::string longName(3 * qordata::CBlockReader::kWindowBytes, 'L');
  // Names are up to 299 repeated letters, except the middle record, whose name is three read
  // windows long.
  auto nameOf = [&longName](int id) { return id == kLongId ? longName : std::string(id % 300, 'a' + id % 26); };
  for (int encrypted : {0, 1}) {
    NoteDB db(encrypted);
    for (int id = 1; id <= kRecords; ++id) db.Add(new NoteRec(id, nameOf(id).c_str()));
    const std::vector<unsigned char> block = StoreBlock(db);
    ASSERT_GT(block.size(), 10 * qordata::CBlockReader::kWindowBytes);
    TempDir dir;
    dir.Write("notes.bin", std::string(block.begin(), block.end()));
    NoteDB fromFile(encrypted), fromMemory(encrypted);
    EXPECT_EQ(1, fromFile.ReadBinary(dir.File("notes.bin").c_str()));
    EXPECT_EQ(1, fromMemory.ReadBinaryBytes(block.data(), block.size()));
    for (NoteDB* back : {&fromFile, &fromMemory}) {
      ASSERT_EQ(kRecords, back->GetRecCount());
      for (int i = 0; i < kRecords; ++i) {
        const auto* want = static_cast<NoteRec*>(db.GetRecord(static_cast<unsigned>(i)));
        const auto* got = static_cast<NoteRec*>(back->GetRecord(static_cast<unsigned>(i)));
        ASSERT_EQ(want->m_nID, got->m_nID);
        ASSERT_EQ(want->m_strName.str(), got->m_strName.str()) << want->m_nID;
      }
    }

    // The long record starts where the bytes of the records before it end.
    NoteDB before(encrypted);
    for (int id = 1; id < kLongId; ++id) before.Add(new NoteRec(id, nameOf(id).c_str()));
    // The size of a block holding only the records before the long one is the offset where the
    // long record begins.
    const size_t longStart = StoreBlock(before).size();
    Tail tail;
    NoteDB cut(encrypted);
    cut.SetReadReporter(&tail);
    // The cut keeps half of the long name's bytes after its start; those are the bytes reported as
    // not read.
    EXPECT_EQ(0, cut.ReadBinaryBytes(block.data(), longStart + longName.size() / 2));
    EXPECT_EQ(70, cut.GetLastError());
    EXPECT_EQ(kLongId - 1, cut.GetRecCount());
    ASSERT_EQ(1u, tail.drops.size());
    EXPECT_EQ(EReadDrop::kBytesNotRead, tail.drops[0].what);
    EXPECT_EQ(longStart, tail.drops[0].offset);
    EXPECT_EQ(longName.size() / 2, tail.drops[0].bytes);
  }
}

TEST(AbstractDbTest, ReadBinaryFromFile) {
  TempDir dir;
  NoteDB db(1);
  db.Add(new NoteRec(4, "four"));
  std::vector<unsigned char> block = StoreBlock(db);
  dir.Write("notes.bin", std::string(block.begin(), block.end()));
  NoteDB back(1);
  EXPECT_EQ(1, back.ReadBinary(dir.File("notes.bin").c_str()));
  EXPECT_EQ(1, back.GetRecCount());
  // A missing file throws instead of returning 0.
  EXPECT_THROW(back.ReadBinary(dir.File("missing.bin").c_str()), CFileException);
  dir.Write("empty.bin", "");
  // An empty file has no title or version to read, so it is refused with 74.
  EXPECT_EQ(0, back.ReadBinary(dir.File("empty.bin").c_str()));
  EXPECT_EQ(74, back.GetLastError());
}
