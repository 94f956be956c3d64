/*
 * Exercises the error catalogue: a record's fixed-column line and binary layout, then the
 * database's text, archive and block forms, its add, update, delete and name rules, walking and
 * copying. kOverloadLine is the reference 118-byte line that OverloadRecord must parse from and
 * write back to, byte for byte. Helpers build records, compare all seven fields, add owned copies
 * (Fill) and collect IDs in walk order (Ids). ErrorDbOpsTest starts with records 1 AAA, 2 BBB and
 * 5 CCC. Its table-driven tests copy that database for each case, so the cases cannot affect one
 * another.
 */
#include "components/error_db.h"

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

// text must not be longer than width, or the size_t difference wraps.
std::string Pad(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

const std::string kDescr = "Output overload";
// 007, two blanks, OVERLOAD in 15, the description in 80, flags 1 and 0 (a blank),
// vbExclamation in 15, the text T.
const std::string kOverloadLine = "007  " + Pad("OVERLOAD", 15) + Pad(kDescr, 80) + "1 " + Pad("vbExclamation", 15) + "T";

// Flags, kind and text keep their defaults: 0, 0, 0 and empty.
CErrRecord MakeRec(int id, const char* name, const char* descr = "") {
  CErrRecord r;
  r.m_nID = id;
  r.m_strName = name;
  r.m_strDescr = descr;
  return r;
}

// Gives the record that kOverloadLine encodes; flag2 stays 0, so its column is the blank at 101.
CErrRecord OverloadRecord() {
  CErrRecord r = MakeRec(7, "OVERLOAD", kDescr.c_str());
  r.m_nFlag1 = 1;
  r.m_nMsgType = 48;
  r.m_strText = "T";
  return r;
}

void ExpectSame(const CErrRecord& a, const CErrRecord& b) {
  EXPECT_EQ(a.m_nID, b.m_nID);
  EXPECT_EQ(a.m_strName, b.m_strName);
  EXPECT_EQ(a.m_strDescr, b.m_strDescr);
  EXPECT_EQ(a.m_nFlag1, b.m_nFlag1);
  EXPECT_EQ(a.m_nFlag2, b.m_nFlag2);
  EXPECT_EQ(a.m_nMsgType, b.m_nMsgType);
  EXPECT_EQ(a.m_strText.str(), b.m_strText.str());
}

// Adds copies of the given records, checked; the database owns the copies.
void Fill(CErrorDB& db, const std::vector<CErrRecord>& records) {
  // An ASSERT failure here ends only Fill, not the calling test. release follows only once the
  // database has accepted the record, so a refused copy is freed by owned.
  for (const CErrRecord& r : records) {
    auto owned = std::make_unique<CErrRecord>(r);
    ASSERT_EQ(1, db.AddRecord(owned.get(), 1)) << r.m_nID;
    owned.release();
  }
}

std::string Error(CErrorDB& db, int& code) { return db.GetLastError(code).str(); }

// This is how each line appears in a written text file: in double quotes and ended by CR LF.
std::string Quoted(const std::string& line) { return "\"" + line + "\"\r\n"; }

std::vector<unsigned char> StoreRecords(const std::vector<CErrRecord>& records) {
  return ArchiveBytes([&records](CArchive& ar) {
    for (CErrRecord r : records) r.Serialize(ar);
  });
}

// Steps pos itself, since GetNextRecord leaves the stepping to the caller.
std::vector<int> Ids(CErrorDB& db) {
  std::vector<int> ids;
  for (int pos = 0; CErrRecord* r = db.GetNextRecord(pos); ++pos) ids.push_back(r->m_nID);
  return ids;
}

// Records 1 AAA, 2 BBB, 5 CCC.
class ErrorDbOpsTest : public ::testing::Test {
 protected:
  void SetUp() override { Fill(db, {MakeRec(1, "AAA"), MakeRec(2, "BBB"), MakeRec(5, "CCC")}); }
  CErrorDB db;
  int code = 0;
};

}  // namespace

TEST(ErrRecordTest, Defaults) {
  CErrRecord r;
  EXPECT_EQ(999, r.m_nID);
  EXPECT_EQ("", r.m_strName);
  EXPECT_EQ("", r.m_strDescr);
  EXPECT_EQ(0, r.m_nFlag1);
  EXPECT_EQ(0, r.m_nFlag2);
  EXPECT_EQ(0, r.m_nMsgType);
  EXPECT_EQ("", r.m_strText);
  EXPECT_STREQ("CErrRecord", r.GetRuntimeClassName());
  CErrorDB db;
  std::unique_ptr<CErrRecord> fresh(db.CreateNewRecord());
  EXPECT_EQ(999, fresh->m_nID);
}

TEST(ErrRecordTest, LineRoundTripByteForByte) {
  // 5+15+80+2+15 = 117 columns come before the text, and the text holds one character.
  ASSERT_EQ(118u, kOverloadLine.size());
  CErrRecord r;
  ASSERT_EQ(1, r.ParseLine(kOverloadLine.c_str(), 0));
  ExpectSame(OverloadRecord(), r);
  CString line;
  ASSERT_EQ(1, r.MakeLine(line, 0));
  EXPECT_EQ(kOverloadLine, line.str());

  // Scrambled both ways when asked.
  CString scrambled(kOverloadLine.c_str());
  // The expected scrambled line is EncryptString of the plain reference, so MakeLine with encipher
  // must equal it, and ParseLine with deciphered must undo it.
  EncryptString(scrambled);
  ASSERT_EQ(1, r.MakeLine(line, 1));
  EXPECT_EQ(scrambled, line);
  CErrRecord back;
  ASSERT_EQ(1, back.ParseLine(scrambled, 1));
  ExpectSame(OverloadRecord(), back);
}

TEST(ErrRecordTest, MessageKindNames) {
  struct Case {
    const char* column;
    int value;
  };
  // Reading matches names exactly: a change of case, an empty column or a longer name all fall
  // back to 16.
  const Case read[] = {
      {"vbCritical", 16},  {"vbQuestion", 32}, {"vbExclamation", 48}, {"vbInformation", 64},
      {"vbcritical", 16},  {"vbquestion", 16}, {"VBINFORMATION", 16}, {"", 16},
      {"vbQuestionMark", 16},
  };
  for (const Case& c : read) {
    std::string line = kOverloadLine;
    // Padding and then cutting to 15 keeps the line length, so the text still begins at 117.
    line.replace(102, 15, Pad(c.column, 15).substr(0, 15));
    CErrRecord r;
    ASSERT_EQ(1, r.ParseLine(line.c_str(), 0));
    EXPECT_EQ(c.value, r.m_nMsgType) << c.column;
    EXPECT_EQ("T", r.m_strText) << c.column;
  }

  const Case written[] = {{"vbCritical", 16}, {"vbQuestion", 32}, {"vbExclamation", 48}, {"vbInformation", 64},
                          {"vbCritical", 0},  {"vbCritical", 33}, {"vbCritical", -64}};
  for (const Case& c : written) {
    CErrRecord r = OverloadRecord();
    r.m_nMsgType = c.value;
    CString line;
    r.MakeLine(line, 0);
    EXPECT_EQ(Pad(c.column, 15), line.Mid(102, 15).str()) << c.value;
  }
}

TEST(ErrRecordTest, MakeLineColumnsKeepWhatFits) {
  struct Case {
    int id, flag1, flag2;
    const char* name;
    const char* text;
    const char* idColumn;
    const char* nameColumn;
    const char* flags;
    const char* tail;
  };
  // 1234 keeps its last three digits; flags of 12 and 10 write 2 and 0; a 17-letter name is cut to
  // 15; leading blanks of the name and the text are dropped, while a trailing blank of the text
  // stays.
  const Case cases[] = {
      {1234, 1, 0, "OVERLOAD", "T", "234  ", "OVERLOAD       ", "1 ", "T"},
      {5, 0, 7, "NAME", "  lead", "005  ", "NAME           ", "07", "lead"},
      {42, 12, 10, "ABCDEFGHIJKLMNOPQ", "x ", "042  ", "ABCDEFGHIJKLMNO", "20", "x "},
      {999, -3, 0, "  Lead", "", "999  ", "Lead           ", "3 ", ""},
  };
  for (const Case& c : cases) {
    CErrRecord r = MakeRec(c.id, c.name, kDescr.c_str());
    r.m_nFlag1 = c.flag1;
    r.m_nFlag2 = c.flag2;
    r.m_strText = c.text;
    CString line;
    ASSERT_EQ(1, r.MakeLine(line, 0));
    // The text column starts at 117 even when the text is empty.
    ASSERT_GE(line.GetLength(), 117) << c.id;
    EXPECT_EQ(c.idColumn, line.Left(5).str()) << c.id;
    EXPECT_EQ(c.nameColumn, line.Mid(5, 15).str()) << c.id;
    EXPECT_EQ(Pad(kDescr, 80), line.Mid(20, 80).str()) << c.id;
    EXPECT_EQ(c.flags, line.Mid(100, 2).str()) << c.id;
    EXPECT_EQ(c.tail, line.Mid(117).str()) << c.id;
  }
}

TEST(ErrRecordTest, ShortAndOddLinesGiveEmptyFields) {
  struct Case {
    std::string line;
    int id;
    const char* name;
    int flag1, flag2, kind;
    const char* text;
  };
  // Columns past the end read as empty or 0, and the kind falls back to 16. A line cut at 101
  // still has flag1; "x-" in the flags reads as 0 and 0; blanks after the text are trimmed while
  // inner ones stay.
  const Case cases[] = {
      {"", 0, "", 0, 0, 16, ""},
      {"42", 42, "", 0, 0, 16, ""},
      {"042  NAME", 42, "NAME", 0, 0, 16, ""},
      {kOverloadLine.substr(0, 101), 7, "OVERLOAD", 1, 0, 16, ""},
      {kOverloadLine.substr(0, 102).replace(101, 1, "9"), 7, "OVERLOAD", 1, 9, 16, ""},
      {std::string(kOverloadLine).replace(100, 2, "x-"), 7, "OVERLOAD", 0, 0, 48, "T"},
      {kOverloadLine + "  and more   ", 7, "OVERLOAD", 1, 0, 48, "T  and more"},
  };
  for (const Case& c : cases) {
    CErrRecord r;
    ASSERT_EQ(1, r.ParseLine(c.line.c_str(), 0)) << c.line;
    EXPECT_EQ(c.id, r.m_nID) << c.line;
    EXPECT_EQ(c.name, r.m_strName) << c.line;
    EXPECT_EQ(c.flag1, r.m_nFlag1) << c.line;
    EXPECT_EQ(c.flag2, r.m_nFlag2) << c.line;
    EXPECT_EQ(c.kind, r.m_nMsgType) << c.line;
    EXPECT_EQ(c.text, r.m_strText) << c.line;
  }
  // A null line parses like an empty one, giving ID 0 and a return of 1.
  CErrRecord none;
  EXPECT_EQ(1, none.ParseLine(nullptr, 0));
  EXPECT_EQ(0, none.m_nID);
}

TEST(ErrRecordTest, ParseLineSurvivesAnyBytes) {
  // A fixed seed makes any failure repeat. Lines of up to 299 bytes alternate between plain and
  // scrambled parsing.
  std::mt19937 rng(5);
  for (int i = 0; i < 500; ++i) {
    std::string line(rng() % 300, ' ');
    // Bytes run from 1 to 255 and are never NUL, so c_str passes the whole line.
    for (char& c : line) c = static_cast<char>(1 + rng() % 255);
    CErrRecord r;
    ASSERT_EQ(1, r.ParseLine(line.c_str(), static_cast<int>(i % 2)));
    EXPECT_GE(r.m_nFlag1, 0);
    EXPECT_LE(r.m_nFlag1, 9);
    EXPECT_LE(r.m_strName.GetLength(), 15);
  }
}

TEST(ErrRecordTest, LineBreaksAndNulBytesAreWrittenAsBlanks) {
  CErrRecord r = MakeRec(3, std::string("NA\nME").c_str(), "a\rb");
  // The explicit length of 20 keeps the embedded NUL and "three" in the text.
  r.m_strText = CString(std::string("Warn: one\r\ntwo\0three", 20));
  CString line;
  ASSERT_EQ(1, r.MakeLine(line, 0));
  EXPECT_EQ(std::string::npos, line.str().find_first_of(std::string("\r\n\0", 3)));
  EXPECT_EQ("NA ME", line.Mid(5, 5).str());
  EXPECT_EQ("a b", line.Mid(20, 3).str());
  // The CR LF pair becomes two blanks and the NUL one blank, so every field keeps its width.
  EXPECT_EQ("Warn: one  two three", line.Mid(117).str());
}

TEST(ErrRecordTest, BinaryRecordRoundTrip) {
  // The binary form keeps what the text form would cut: a four-digit ID, a flag of 12, a name
  // longer than 15, and CR LF and NUL inside the text.
  CErrRecord r = OverloadRecord();
  r.m_nID = 1234;
  r.m_nFlag2 = 12;
  r.m_strName = "A name longer than fifteen";
  r.m_strText = CString(std::string(300, 'w') + std::string("\r\n\0^", 4));
  const std::vector<unsigned char> bytes = StoreRecords({r});
  ASSERT_GE(bytes.size(), 4u);
  // The stored record begins with these four fixed bytes.
  EXPECT_EQ((std::vector<unsigned char>{0x00, 0xCD, 0xCD, 0xBA}),
            std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4));

  CMemFile in(bytes.data(), bytes.size());
  CArchive ar(&in, CArchive::load);
  CErrRecord back;
  back.Serialize(ar);
  ExpectSame(r, back);
  // No bytes are left over, so the reader consumed exactly what the writer produced.
  EXPECT_EQ(0u, ar.BytesLeft());
}

TEST(ErrRecordTest, RecordWithoutMarkReadsNothing) {
  const unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
  CMemFile in(bytes, sizeof bytes);
  CArchive ar(&in, CArchive::load);
  CErrRecord r;
  r.Serialize(ar);
  // Without a mark, nothing is read: the archive keeps all 8 bytes and the record keeps its
  // defaults.
  EXPECT_EQ(8u, ar.BytesLeft());
  EXPECT_EQ(999, r.m_nID);
}

TEST(ErrorDbTest, ConstructedEmptyWithItsHeader) {
  CErrorDB db;
  EXPECT_EQ(0, db.IsEncrypted());
  EXPECT_EQ("Error List File", db.GetHeaderToken());
  EXPECT_EQ("Error List File 4.0.0 ", db.GetHeaderLine());
  EXPECT_EQ(0, db.GetRecCount());
  // With no records, the next ID is 0 and position 0 yields null.
  EXPECT_EQ(0, db.GetNewRecordID());
  EXPECT_EQ(nullptr, db.GetRecord(0));
}

TEST(ErrorDbTest, TextFileRoundTripIsPlain) {
  TempDir dir;
  CErrRecord info = MakeRec(12, "LOWVIN", "Input voltage too low");
  info.m_nFlag1 = 3;
  info.m_nFlag2 = 4;
  info.m_nMsgType = 64;
  info.m_strText = "Info: the input is low. Fix: raise it";
  CErrorDB db;
  Fill(db, {info, OverloadRecord()});
  const std::string path = dir.File("QorDb$.err");
  ASSERT_EQ(1, db.Write(path.c_str()));

  const std::string bytes = dir.Read("QorDb$.err");
  // The opening quote, the title, the version and two blanks take 23 bytes.
  ASSERT_EQ("\"Error List File4.0.0  ", bytes.substr(0, 23));
  const size_t headerEnd = bytes.find("\"\r\n");
  // The count covers the quote, the 22 bytes before the stamp and the 17-character stamp.
  EXPECT_EQ(1 + 22 + 17u, headerEnd);  // the date "%m/%d/%y %H:%M:%S" follows
  // Record 7 is written right after the header, before record 12, because lines follow ascending
  // ID order.
  EXPECT_EQ(Quoted(kOverloadLine), bytes.substr(headerEnd + 3, kOverloadLine.size() + 4));

  CErrorDB back;
  ASSERT_EQ(1, back.Read(path.c_str()));
  ASSERT_EQ(2, back.GetRecCount());
  ExpectSame(OverloadRecord(), *back.Find(7));
  ExpectSame(info, *back.Find(12));
  CString version;
  ASSERT_EQ(1, back.GetHeaderVersion(version));
  EXPECT_EQ("4.0.0", version);
  // Reading keeps the header line as written, without its quotes.
  EXPECT_EQ(bytes.substr(1, headerEnd - 1), back.GetHeaderLine().str());
}

TEST(ErrorDbTest, ReadSkipsDuplicatesAndKeepsTheLastRefusal) {
  TempDir dir;
  // Replaces the ID and name columns, 0 to 19, of the reference line.
  auto line = [](const char* head) { return std::string(kOverloadLine).replace(0, 20, head); };
  const std::string header = Quoted("Error List File4.0.0  05/06/03 10:00:00");
  struct Case {
    std::vector<std::string> lines;
    std::vector<int> ids;
    int code;
    const char* text;
  };
  // In the first case, the second 7 is refused for its ID and then "overload" is refused for its
  // name, which stays the last error. In the second case the order is swapped, so the ID refusal
  // comes last.
  const Case cases[] = {
      {{line("007  OVERLOAD       "), line("007  OTHER          "), line("008  overload       ")},
       {7},
       77,
       "Duplicate Error name \"overload\" not allowed!"},
      {{line("007  OVERLOAD       "), line("008  overload       "), line("007  OTHER          ")},
       {7},
       77,
       "Duplicate record ID: 7."},
      // A record taken after a refusal passes its name check, which clears the error.
      {{line("007  OVERLOAD       "), line("007  OTHER          "), line("009  OTHER          ")}, {7, 9}, 0, ""},
  };
  for (const Case& c : cases) {
    std::string text = header;
    for (const std::string& l : c.lines) text += Quoted(l);
    dir.Write("in.err", text);
    CErrorDB db;
    ASSERT_EQ(1, db.Read(dir.File("in.err").c_str()));
    EXPECT_EQ(c.ids, Ids(db));
    int code = 0;
    EXPECT_EQ(c.text, Error(db, code));
    EXPECT_EQ(c.code, code);
  }
}

TEST(ErrorDbTest, ReadSurvivesOddLinesAndRefusesOtherFiles) {
  TempDir dir;
  std::string withNul = std::string(kOverloadLine).replace(0, 20, "011  NULLED         ");
  withNul[30] = '\0';
  // The title differs only in case from the expected one and is still accepted. A line holding
  // only "012" still yields record 12.
  const std::string text = Quoted("error list file 3.9.2  05/06/03 10:00:00") + Quoted(kOverloadLine) +
                           Quoted(std::string(400, '\xC1')) + Quoted(withNul) + Quoted("012") + "\r\n" +
                           Quoted(std::string(kOverloadLine).replace(0, 3, "013"));  // after the empty line: unread
  dir.Write("odd.err", text);
  CErrorDB db;
  ASSERT_EQ(1, db.Read(dir.File("odd.err").c_str()));
  // The high bytes read as a record with ID 0; the NUL ends its line early.
  EXPECT_EQ((std::vector<int>{0, 7, 11, 12}), Ids(db));
  EXPECT_EQ("NULLED", db.Find(11)->m_strName);
  // Columns 20 to 29 survive before the NUL at 30, so the description keeps ten characters and the
  // kind column is missing, which reads as 16.
  EXPECT_EQ("Output ove", db.Find(11)->m_strDescr);
  EXPECT_EQ(16, db.Find(11)->m_nMsgType);

  // A file with another title gives 0 and leaves the database empty.
  dir.Write("wrong.err", Quoted("Power Intervals4.0.0  05/06/03 10:00:00") + Quoted(kOverloadLine));
  EXPECT_EQ(0, db.Read(dir.File("wrong.err").c_str()));
  EXPECT_EQ(0, db.GetRecCount());
  EXPECT_EQ(0, db.Read(dir.File("missing.err").c_str()));
}

TEST(ErrorDbTest, LineBreaksInATextDoNotCutTheFile) {
  TempDir dir;
  CErrRecord broken = MakeRec(1, "FIRST");
  broken.m_strText = "Warn: one\r\n\r\ntwo";
  CErrorDB db;
  Fill(db, {broken, MakeRec(2, "SECOND")});
  ASSERT_EQ(1, db.Write(dir.File("x.err").c_str()));
  CErrorDB back;
  ASSERT_EQ(1, back.Read(dir.File("x.err").c_str()));
  EXPECT_EQ((std::vector<int>{1, 2}), Ids(back));
  // Each of the four CR LF bytes became a blank, so record 2 still started a line of its own.
  EXPECT_EQ("Warn: one    two", back.Find(1)->m_strText);
}

TEST(ErrorDbTest, WriteToArchive) {
  CErrorDB db;
  Fill(db, {OverloadRecord(), MakeRec(3, "THREE")});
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
  // The header comes first, then records 3 and 7 in ID order, each quoted; record 7 is the
  // reference line.
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("\"Error List File4.0.0  ", lines[0].substr(0, 23));
  EXPECT_EQ("\"" + kOverloadLine + "\"", lines[2]);
}

TEST(ErrorDbTest, BinaryBlockRoundTripThroughFile) {
  TempDir dir;
  CErrRecord odd = MakeRec(400, "ODD", "Description");
  odd.m_nFlag2 = 5;
  odd.m_nMsgType = 32;
  // A 70000-byte text ending in CR LF and NUL, which the binary form must keep whole.
  odd.m_strText = CString(std::string(70000, 'x') + std::string("\r\n\0", 3));
  CErrorDB db;
  Fill(db, {odd, OverloadRecord(), MakeRec(3, "THREE")});
  {
    CFile file(dir.File("QorDb$.err").c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    db.Serialize(ar);
    // Flushed inside the scope, so the file holds every byte before ReadBinary opens it.
    ar.Flush();
  }
  // Not enciphered: the title is readable in the file.
  EXPECT_EQ(1u, dir.Read("QorDb$.err").find("Error List File"));

  CErrorDB back;
  ASSERT_EQ(1, back.ReadBinary(dir.File("QorDb$.err").c_str()));
  // IDs come back in ascending order whatever the order of insertion.
  EXPECT_EQ((std::vector<int>{3, 7, 400}), Ids(back));
  ExpectSame(odd, *back.Find(400));
  ExpectSame(OverloadRecord(), *back.Find(7));
}

TEST(ErrorDbTest, BinaryBlockAcceptsOtherBuildsAndDropsRepeatedIds) {
  // Records are stored without checks: the second ID 2 must be dropped, and "one" clashes with ONE
  // only by name.
  const std::vector<unsigned char> records =
      StoreRecords({MakeRec(2, "TWO"), MakeRec(1, "ONE"), MakeRec(2, "AGAIN"), MakeRec(4, "one")});
  CErrorDB db;
  LoadBlock(db, PlainBlock("Error List File", 4, 0, 99, records));
  // No error remains, since an unchecked refusal sets none, and the first record with ID 2 is
  // kept.
  EXPECT_EQ(0, db.GetLastError());
  EXPECT_EQ((std::vector<int>{1, 2, 4}), Ids(db));
  EXPECT_EQ("TWO", db.Find(2)->m_strName);
}

TEST_F(ErrorDbOpsTest, AddRecord) {
  struct Case {
    int check, id;
    const char* name;
    int result, code;
    const char* text;
  };
  // Checked adds refuse an existing ID before looking at the name. Unchecked adds skip the name
  // check and take bbb, yet still refuse ID 1, leaving code 0.
  const Case cases[] = {
      {1, 1, "NEW", 0, 77, "Duplicate record ID: 1."},
      {1, 9, "bbb", 0, 77, "Duplicate Error name \"bbb\" not allowed!"},
      {1, 9, "NEW", 1, 0, ""},
      {0, 9, "bbb", 1, 0, ""},
      {0, 1, "NEW", 0, 0, ""},
  };
  for (const Case& c : cases) {
    // Each case runs on a copy with its error cleared, so the fixture's three records stay
    // unchanged.
    CErrorDB fresh(db);
    fresh.ClearLastError();
    auto r = std::make_unique<CErrRecord>(MakeRec(c.id, c.name));
    CErrRecord* raw = r.get();
    EXPECT_EQ(c.result, fresh.AddRecord(raw, c.check)) << c.id << c.name;
    EXPECT_EQ(c.text, Error(fresh, code)) << c.id << c.name;
    EXPECT_EQ(c.code, code);
    // Released only when the database took ownership; otherwise r frees the refused record.
    if (c.result) {
      EXPECT_EQ(raw, fresh.Find(c.id));
      r.release();
    }
    EXPECT_EQ(3 + c.result, fresh.GetRecCount());
  }
  EXPECT_EQ(0, db.AddRecord(static_cast<CErrRecord*>(nullptr), 1));
}

TEST_F(ErrorDbOpsTest, UpdateRecord) {
  struct Case {
    int old, source;
    const char* name;
    int sameId, result, code;
    const char* text;
  };
  // Cases follow UpdateRecord's order of checks: a missing old ID (76), then the name against
  // every record but old's, then the ID rule. aaa on record 1 is its own name in another case; AAA
  // moved to 9 keeps its name because old's record is excluded.
  const Case cases[] = {
      {7, 9, "NEW", 1, 0, 76, "UpdateRecord failed: could not find record to delete."},
      {1, 9, "bbb", 1, 0, 77, "Duplicate Error name \"bbb\" not allowed!"},
      {1, 1, "Bbb", 1, 0, 77, "Duplicate Error name \"Bbb\" not allowed!"},
      {1, 2, "NEW", 1, 0, 77, "Duplicate record ID is not allowed."},
      {1, 1, "NEW", 0, 0, 77, "Duplicate record ID is not allowed."},
      {1, 1, "aaa", 1, 1, 0, ""},
      {1, 9, "ZZZ", 0, 1, 0, ""},
      {1, 9, "AAA", 0, 1, 0, ""},
  };
  for (const Case& c : cases) {
    CErrorDB fresh(db);
    fresh.ValidateName("ccc", nullptr);  // leaves an error that success must clear
    // Only old's ID matters; UpdateRecord never writes to old.
    CErrRecord old = MakeRec(c.old, "AAA");
    CErrRecord source = MakeRec(c.source, c.name, "changed");
    EXPECT_EQ(c.result, fresh.UpdateRecord(&old, &source, c.sameId)) << c.old << c.source << c.name;
    EXPECT_EQ(c.text, Error(fresh, code)) << c.old << c.source << c.name;
    EXPECT_EQ(c.code, code);
    EXPECT_EQ(3, fresh.GetRecCount());
    if (c.result) {
      ASSERT_NE(nullptr, fresh.Find(c.source));
      EXPECT_EQ(c.name, fresh.Find(c.source)->m_strName);
      EXPECT_EQ("changed", fresh.GetErrDescription(c.source));
      if (c.source != c.old) {
        // A moved record leaves no entry under its old ID.
        EXPECT_EQ(nullptr, fresh.Find(c.old));
      }
      EXPECT_EQ("AAA", old.m_strName);  // an old record that is a copy stays as it was
    }
  }
  EXPECT_EQ(0, db.UpdateRecord(nullptr, db.Find(1), 1));
  EXPECT_EQ(0, db.UpdateRecord(db.Find(1), nullptr, 1));
}

TEST_F(ErrorDbOpsTest, UpdateKeepsTheStoredObjectAndTheNameIndex) {
  CErrRecord* stored = db.Find(1);
  CErrRecord source = MakeRec(9, "ZZZ");
  // The stored object itself is passed as old and moved to the free ID 9, which does not need
  // sameIdAllowed.
  ASSERT_EQ(1, db.UpdateRecord(stored, &source, 0));
  // The same address now answers for ID 9, and the name index has dropped AAA in favour of ZZZ.
  EXPECT_EQ(stored, db.Find(9));
  EXPECT_EQ(1, db.ValidateName("aaa", nullptr));
  EXPECT_EQ(0, db.ValidateName("zzz", nullptr));

  // Edited in place and then updated onto itself: the old name is free again.
  CErrRecord* ccc = db.Find(5);
  ccc->m_strName = "DDD";
  // old and source are one stored object. The copy made before Take survives the removal, and
  // re-filing moves the name index from CCC to DDD.
  ASSERT_EQ(1, db.UpdateRecord(ccc, ccc, 1));
  EXPECT_EQ(1, db.ValidateName("CCC", nullptr));
  EXPECT_EQ(0, db.ValidateName("ddd", nullptr));
}

TEST_F(ErrorDbOpsTest, DeleteRecord) {
  CErrRecord copy = *db.Find(2);
  // Deleting through a copy removes the stored record by ID and leaves the copy untouched.
  EXPECT_EQ(1, db.DeleteRecord(&copy));
  EXPECT_EQ(nullptr, db.Find(2));
  EXPECT_EQ("BBB", copy.m_strName);  // still the caller's
  EXPECT_EQ(1, db.ValidateName("bbb", nullptr));

  // The stored object itself is destroyed, so the pointer is not used afterwards.
  EXPECT_EQ(1, db.DeleteRecord(db.Find(5)));
  EXPECT_EQ((std::vector<int>{1}), Ids(db));

  CErrRecord absent = MakeRec(5, "CCC");
  EXPECT_EQ(0, db.DeleteRecord(&absent));
  EXPECT_EQ("Requested record with ID 5 was not found in DB.", Error(db, code));
  EXPECT_EQ(76, code);
  EXPECT_EQ(0, db.DeleteRecord(static_cast<CErrRecord*>(nullptr)));

  // Deleting by ID is not offered.
  EXPECT_EQ(1, db.DeleteRecord(1u));
  EXPECT_EQ(1, db.GetRecCount());
}

TEST_F(ErrorDbOpsTest, ValidateName) {
  EXPECT_EQ(0, db.ValidateName("aAa", nullptr));
  EXPECT_EQ("Duplicate Error name \"aAa\" not allowed!", Error(db, code));
  EXPECT_EQ(77, code);
  EXPECT_EQ(1, db.ValidateName("AAAA", nullptr));
  EXPECT_EQ("", Error(db, code));
  EXPECT_EQ(0, code);

  CErrRecord self = MakeRec(1, "other name");
  CErrRecord other = MakeRec(2, "AAA");
  // except is matched by ID. self has ID 1, whose stored name is AAA, so aaa passes although
  // self's own name differs; other has ID 2, so AAA still clashes.
  EXPECT_EQ(1, db.ValidateName("aaa", &self));
  EXPECT_EQ(0, db.ValidateName("aaa", &other));

  db.Clear();
  EXPECT_EQ(0, db.GetRecCount());
  EXPECT_EQ(1, db.ValidateName("aaa", nullptr));
}

TEST_F(ErrorDbOpsTest, FindAndDescription) {
  Fill(db, {OverloadRecord()});
  EXPECT_EQ(7, db.Find(7)->m_nID);
  EXPECT_EQ(nullptr, db.Find(8));
  EXPECT_EQ(kDescr, db.GetErrDescription(7).str());
  // Record 1 exists with an empty description, which is returned instead of the fallback.
  EXPECT_EQ("", db.GetErrDescription(1));
  EXPECT_EQ("Unknown error", db.GetErrDescription(8));
  // -1 becomes a large unsigned ID and then key -1, which no record has.
  EXPECT_EQ("Unknown error", db.GetErrDescription(-1));
}

TEST(ErrorDbTest, WalksInIdOrder) {
  CErrorDB db;
  int pos = 42;
  EXPECT_EQ(nullptr, db.GetFirstRecord(pos));
  // On an empty database, the position keeps its 42.
  EXPECT_EQ(42, pos);
  CErrorDB::RecordIterator it;
  EXPECT_EQ(nullptr, db.GetFirstRecord(it));
  EXPECT_EQ(nullptr, db.GetNextRecord(it));

  Fill(db, {MakeRec(17, "C"), MakeRec(3, "A"), MakeRec(10, "B")});
  ASSERT_EQ(3, db.GetFirstRecord(pos)->m_nID);
  // GetFirstRecord sets pos to 1, ready for the next record, while GetNextRecord leaves pos for
  // the caller to step.
  EXPECT_EQ(1, pos);
  EXPECT_EQ(10, db.GetNextRecord(pos)->m_nID);
  EXPECT_EQ(1, pos);
  pos = 3;
  EXPECT_EQ(nullptr, db.GetNextRecord(pos));
  pos = -4;
  // A negative position is reset to 0 and reads the first record.
  EXPECT_EQ(3, db.GetNextRecord(pos)->m_nID);
  EXPECT_EQ(0, pos);

  // The caller steps the iterator, as it steps a position.
  CErrRecord* r = db.GetFirstRecord(it);
  ASSERT_NE(nullptr, r);
  std::vector<int> ids = {r->m_nID};
  // The iterator from GetFirstRecord already points at the second record, so the loop reads before
  // it steps.
  for (; (r = db.GetNextRecord(it)) != nullptr; ++it) ids.push_back(r->m_nID);
  EXPECT_EQ((std::vector<int>{3, 10, 17}), ids);

  EXPECT_EQ(10, db.GetRecord(1)->m_nID);
  EXPECT_EQ(nullptr, db.GetRecord(3));
  // 17 is the largest ID, so the next is 18. Once INT_MAX is present, no larger ID exists and -1
  // is returned.
  EXPECT_EQ(18, db.GetNewRecordID());
  Fill(db, {MakeRec(INT_MAX, "TOP")});
  EXPECT_EQ(-1, db.GetNewRecordID());
}

TEST(ErrorDbTest, CopiesAreDeepAndIndependent) {
  CErrorDB db;
  Fill(db, {MakeRec(1, "AAA"), MakeRec(2, "BBB")});
  CErrorDB copy(db);
  ASSERT_EQ(2, copy.GetRecCount());
  // Distinct addresses show that each database owns its records, so changing one leaves the other
  // alone.
  EXPECT_NE(db.Find(1), copy.Find(1));
  copy.Find(1)->m_strDescr = "changed";
  EXPECT_EQ("", db.GetErrDescription(1));
  EXPECT_EQ(0, copy.ValidateName("bbb", nullptr));

  CErrorDB assigned;
  Fill(assigned, {MakeRec(7, "GONE")});
  // Assignment replaces the previous records and their names, so GONE is free again.
  assigned = db;
  EXPECT_EQ((std::vector<int>{1, 2}), Ids(assigned));
  EXPECT_EQ(1, assigned.ValidateName("gone", nullptr));
  EXPECT_EQ(0, assigned.ValidateName("aaa", nullptr));
}
