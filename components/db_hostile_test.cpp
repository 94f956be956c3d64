// Hostile files for every component database, in its text form (read plain and
// scrambled) and its binary block (enciphered when the kind enciphers). Every row
// states what the reader must make of the file: its result, the records it keeps,
// and the last error where one is due.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/db_kinds_test_support.h"
#include "framework/block_cipher.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "tests/support/temp_dir.h"

namespace {

// The suites run over the table's kinds with a binary block: those are the
// kinds whose text form has a header.
class DbHostileTest : public ::testing::TestWithParam<const SDbKind*> {
 protected:
  const SKindTextLines& Lines() const { return KindTestData(*GetParam()).lines; }
  std::unique_ptr<IQorAbstractDB> Make() const { return GetParam()->create(); }
};

// What a row expects: Read's result, the records kept, and (unless kAnyCode) the
// last error.
constexpr int kAnyCode = -1;
struct Row {
  std::string what;
  std::vector<std::string> lines;  // the file's lines in the clear, header first
  int result;
  int records;
  int code;
  std::string text;
};

// The kind's header and record line, without quotes.
void SampleLines(const SKindTextLines& kind, std::string& header, std::string& record) {
  header = kind.header;
  record = kind.record;
}

std::vector<Row> Rows(const SKindTextLines& kind) {
  std::string header, record;
  SampleLines(kind, header, record);
  const std::string title = header.substr(0, header.find_first_of("0123456789"));
  std::vector<Row> rows = {
      {"empty file", {}, 0, 0, kind.headerCode, kind.headerText},
      {"header only", {header}, 1, 0, kAnyCode, ""},
      {"wrong title", {"Something Else 4.0.0  01/02/03 04:05:06", record}, 0, 0, kind.headerCode, kind.headerText},
      {"another version is read all the same", {title + "9.9.9  01/02/03 04:05:06", record}, 1, 1, kAnyCode, ""},
      {"an empty line ends the file", {header, "", record}, 1, 0, kAnyCode, ""},
      {"a record padded to a megabyte", {header, record + std::string(1 << 20, ' ')}, 1, 1, kAnyCode, ""},
      {"ten thousand times the same record", {header}, kind.duplicateResult, 1, 77, kind.duplicateText},
  };
  rows.back().lines.insert(rows.back().lines.end(), 10000, record);
  for (int end : kind.fieldEnds) {
    const bool kept = end >= kind.shortestRecord;
    rows.push_back({"record cut after column " + std::to_string(end), {header, record.substr(0, end)}, 1, kept ? 1 : 0,
                    kAnyCode, ""});
  }
  // A NUL byte ends the line for the record parser, like a cut there.
  std::string withNul = record;
  withNul[3] = '\0';
  rows.push_back({"NUL byte in column 3", {header, withNul}, 1, kind.shortestRecord <= 3 ? 1 : 0, kAnyCode, ""});
  return rows;
}

std::string FileOf(const std::vector<std::string>& lines, bool scrambled) {
  std::string bytes;
  for (const std::string& line : lines) {
    CString text(line);
    if (scrambled) EncryptString(text);
    // An empty line stays empty: quoted, it would be a line of its own.
    bytes += line.empty() ? "\r\n" : "\"" + text.str() + "\"\r\n";
  }
  return bytes;
}

class TextDbHostileTest : public DbHostileTest {};

TEST_P(TextDbHostileTest, EveryRowGivesItsResult) {
  TempDir dir;
  for (bool scrambled : {false, true}) {
    for (const Row& row : Rows(Lines())) {
      SCOPED_TRACE(row.what + (scrambled ? " (scrambled)" : " (plain)"));
      dir.Write("db.txt", FileOf(row.lines, scrambled));
      std::unique_ptr<IQorAbstractDB> db = Make();
      db->SetEncrypted(scrambled);
      EXPECT_EQ(row.result, db->Read(dir.File("db.txt").c_str()));
      EXPECT_EQ(row.records, db->GetRecCount());
      if (row.code != kAnyCode) {
        int code = 0;
        const CString text = db->GetLastError(code);
        EXPECT_EQ(row.code, code);
        // A stated text is the message's beginning; a file name may follow it.
        EXPECT_TRUE(row.text.empty() ? text.IsEmpty() : text.str().rfind(row.text, 0) == 0) << text.str();
      }
    }
  }
}

// Bytes of 128 and above are ordinary text in the clear: a record whose text
// column holds them is kept with them (a kind without one keeps the record).
TEST_P(TextDbHostileTest, HighBytesInTheClearAreKept) {
  std::string header, record;
  SampleLines(Lines(), header, record);
  const int from = Lines().textColumn >= 0 ? Lines().textColumn : Lines().fieldEnds[0];
  for (int i = from; i < from + 3; ++i) record[i] = static_cast<char>(0xE9 + i - from);
  TempDir dir;
  dir.Write("db.txt", FileOf({header, record}, false));
  std::unique_ptr<IQorAbstractDB> db = Make();
  db->SetEncrypted(0);
  ASSERT_EQ(1, db->Read(dir.File("db.txt").c_str()));
  ASSERT_EQ(1, db->GetRecCount());
  if (Lines().textColumn < 0) return;
  CString line;
  db->GetRecord(0)->MakeLine(line, 0);
  EXPECT_EQ(record.substr(from, 3), line.str().substr(from, 3));
}

// The binary block: rows are blocks in the clear, built from a database holding
// the sample's first record; a kind that enciphers gets them enciphered.
struct BlockRow {
  std::string what;
  std::string block;
  int result;
  int records;
  int code;  // 70 comes with the archive's text for a short read or a bad length
  std::string text;  // "*": whatever message the refusal left
};

const char kIncompatible[] = "Incompatible database version. Cannot be loaded.";
const char kPastTheEnd[] = "An attempt was made to read past the end of the archive";
const char kBadLength[] = "The archive holds an invalid length or count";

std::string BlockOf(IQorAbstractDB& db) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    const int cipher = db.IsEncrypted();
    db.SetEncrypted(0);
    db.Serialize(ar);
    db.SetEncrypted(cipher);
  }
  const std::vector<unsigned char>& bytes = memory.Data();
  return std::string(bytes.begin(), bytes.end());
}

// A string of the archive: its length prefix and its bytes.
std::string ArchiveString(const std::string& text) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    ar << CString(text);
  }
  return std::string(memory.Data().begin(), memory.Data().end());
}

std::vector<BlockRow> BlockRows(const SDbKind& table) {
  const SKindTextLines& kind = KindTestData(table).lines;
  std::string header, record;
  SampleLines(kind, header, record);
  TempDir dir;
  dir.Write("sample.txt", FileOf({header, record}, false));
  std::unique_ptr<IQorAbstractDB> db = table.create();
  db->SetEncrypted(0);
  EXPECT_EQ(1, db->Read(dir.File("sample.txt").c_str()));
  const std::string withRecord = BlockOf(*db);
  db->Clear();
  const std::string head = BlockOf(*db);
  const std::string one = withRecord.substr(head.size());
  const size_t titleLength = static_cast<unsigned char>(head[0]);
  auto changed = [&head](size_t at, char byte) {
    std::string block = head;
    block[at] = byte;
    return block;
  };
  std::vector<BlockRow> rows = {
      {"empty file", "", 0, 0, 74, kIncompatible},
      {"head only", head, 1, 0, 0, ""},
      {"one record", head + one, 1, 1, 0, ""},
      {"wrong title", changed(1, 'x') + one, 0, 0, 74, kIncompatible},
      {"another major version", changed(1 + titleLength, head[1 + titleLength] + 1) + one, 0, 0, 74, kIncompatible},
      {"another minor version", changed(5 + titleLength, head[5 + titleLength] + 1) + one, 0, 0, 74, kIncompatible},
      {"another build is read all the same", changed(9 + titleLength, head[9 + titleLength] + 1) + one, 1, 1, 0, ""},
      {"title length beyond the file", changed(0, '\xFE') + one, 0, 0, 74, kIncompatible},
      {"ten thousand times the same record", head, kind.duplicatesCode == 0 ? 1 : 0, kind.duplicatesKept,
       kind.duplicatesCode, "*"},
  };
  for (int i = 0; i < 10000; ++i) rows.back().block += one;
  // A cut inside the record's mark leaves a record that reads nothing, which ends
  // the block; any later cut is a damaged record.
  for (size_t cut = 1; cut < one.size(); ++cut) {
    rows.push_back({"record cut after byte " + std::to_string(cut), head + one.substr(0, cut), cut < 4 ? 1 : 0, 0,
                    cut < 4 ? 0 : 70, ""});
  }
  if (kind.recordText != nullptr) {
    const std::string stored = ArchiveString(kind.recordText);
    const size_t at = one.find(stored);
    EXPECT_NE(std::string::npos, at) << kind.recordText;
    auto replaced = [&](const std::string& text) {
      return head + one.substr(0, at) + ArchiveString(text) + one.substr(at + stored.size());
    };
    std::string tooLong = one;
    tooLong[at] = '\xFE';
    rows.push_back({"string length beyond the file", head + tooLong, 0, 0, 70, kBadLength});
    rows.push_back({"NUL bytes in a string", replaced(std::string("A\0B\0", 4)), 1, 1, 0, ""});
    rows.push_back({"bytes of 128 and above in a string", replaced("\xE9\xFC\xFF\x80"), 1, 1, 0, ""});
    rows.push_back({"a string of a megabyte", replaced(std::string(1 << 20, 'M')), 1, 1, 0, ""});
  }
  return rows;
}

class BinaryDbHostileTest : public DbHostileTest {};

TEST_P(BinaryDbHostileTest, EveryRowGivesItsResult) {
  TempDir dir;
  for (const BlockRow& row : BlockRows(*GetParam())) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<IQorAbstractDB> db = Make();
    std::string block = row.block;
    if (db->IsEncrypted()) {
      qordata::ApplyBlockCipher(reinterpret_cast<unsigned char*>(&block[0]), block.size(), qordata::GetCipherKey());
    }
    dir.Write("db.bin", block);
    EXPECT_EQ(row.result, db->ReadBinary(dir.File("db.bin").c_str()));
    EXPECT_EQ(row.records, db->GetRecCount());
    int code = 0;
    const std::string text = db->GetLastError(code).str();
    EXPECT_EQ(row.code, code);
    if (row.code == 70 && row.text.empty()) {
      EXPECT_TRUE(text == kPastTheEnd || text == kBadLength) << text;
    } else if (row.text != "*") {
      EXPECT_EQ(row.text, text);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BinaryDbHostileTest, ::testing::ValuesIn(BinaryDbKinds()), KindTestName);

INSTANTIATE_TEST_SUITE_P(Kinds, TextDbHostileTest, ::testing::ValuesIn(BinaryDbKinds()), KindTestName);

}  // namespace
