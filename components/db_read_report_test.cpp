// The read loops tell what they drop, and read bytes in memory as they read files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/comp_db.h"
#include "components/error_db.h"
#include "components/power_lim_db.h"
#include "framework/read_reporter.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "tests/support/temp_dir.h"

namespace {
// Collects every drop that a read loop reports, in the order reported.
class Collector : public IQorReadReporter {
 public:
  void Dropped(const SReadDrop& drop) override { drops.push_back(drop); }
  std::vector<SReadDrop> drops;
};

// One device record as it sits in a text file in the clear: quoted and ended by CR LF.
std::string DeviceLine(int id, const char* name) {
  CQorCompRec record;
  record.m_nID = id;
  record.m_strName = name;
  CString line;
  record.MakeLine(line, 0);
  return "\"" + line.str() + "\"\r\n";
}

// A device file in the clear: header, a good line, a short line, a repeated ID,
// an empty line and two lines behind it.
std::string DeviceText() {
  // Writing an empty database in the clear to an archive yields just the header line. The lines
  // appended after it then number: 2 good, 3 short, 4 repeated ID, 5 empty, 6 and 7 behind the
  // empty line.
  CQorCompDB db;
  db.SetEncrypted(0);
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    db.Write(ar);
    ar.Flush();
  }
  const std::vector<unsigned char> header = memory.Detach();
  return std::string(header.begin(), header.end()) + DeviceLine(1, "ONE") + "\"too short\"\r\n" +
         DeviceLine(1, "AGAIN") + "\r\n" + DeviceLine(2, "TWO") + DeviceLine(3, "THREE");
}

// Writes raw bytes to a new file at path.
void WriteFile(const std::string& path, const void* data, size_t size) {
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  file.Write(data, static_cast<unsigned>(size));
}

// Builds a binary message block. Records are added without validation, and a record is released
// only when the database takes it, so a refused one is freed by its unique_ptr.
std::vector<unsigned char> MessagesBlock(const std::vector<int>& ids) {
  CErrorDB db;
  for (int id : ids) {
    auto record = std::make_unique<CErrRecord>();
    record->m_nID = id;
    record->m_strName = ("E" + std::to_string(id)).c_str();
    if (db.AddRecord(record.get(), 0)) record.release();
  }
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    db.Serialize(ar);
    ar.Flush();
  }
  return memory.Detach();
}
}  // namespace

TEST(ReadReportTest, TextLoopTellsEveryDroppedLine) {
  const std::string text = DeviceText();
  CQorCompDB db;
  db.SetEncrypted(0);
  Collector collector;
  db.SetReadReporter(&collector);
  // Only ONE is kept. The short line and the repeated ID are dropped, and the empty line ends the
  // loop.
  ASSERT_EQ(1, db.ReadTextBytes(text.data(), text.size()));
  EXPECT_EQ(1, db.GetRecCount());
  ASSERT_EQ(3u, collector.drops.size());

  EXPECT_EQ(EReadDrop::kNotARecord, collector.drops[0].what);
  EXPECT_EQ(3, collector.drops[0].number);
  // The byte count includes the CR LF: 11 + 2 = 13.
  EXPECT_EQ(std::string("\"too short\"\r\n").size(), collector.drops[0].bytes);
  EXPECT_EQ("\"too short\"", text.substr(collector.drops[0].offset, 11));

  EXPECT_EQ(EReadDrop::kRefusedLine, collector.drops[1].what);
  EXPECT_EQ(4, collector.drops[1].number);
  // The repeated ID is refused with code 77, and its message is passed on unchanged.
  EXPECT_EQ(77, collector.drops[1].code);
  EXPECT_EQ("Duplicate record ID!\n", collector.drops[1].text);

  const SReadDrop& tail = collector.drops[2];
  EXPECT_EQ(EReadDrop::kLinesNotRead, tail.what);
  EXPECT_EQ(5, tail.number);
  EXPECT_EQ(2, tail.lines);
  EXPECT_EQ(text.size(), tail.offset + tail.bytes);
  EXPECT_EQ("\r\n", text.substr(tail.offset, 2)) << "the range starts at the empty line";
}

TEST(ReadReportTest, LinesAfterTheRefusalThatEndsALoadAreTold) {
  CPowerLimDB db;
  db.SetEncrypted(0);
  // A power-limit database holding IDs 1 and 2, written in the clear to give a header and two
  // record lines.
  for (int id : {1, 2}) {
    auto record = std::make_unique<CPilRecord>();
    record->m_nPilID = id;
    ASSERT_EQ(1, db.AddRecord(record.get(), 1));
    record.release();
  }
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    db.Write(ar);
    ar.Flush();
  }
  std::vector<unsigned char> bytes = memory.Detach();
  std::string text(bytes.begin(), bytes.end());
  const size_t firstRecord = text.find("\r\n") + 2;
  const std::string firstLine = text.substr(firstRecord, text.find("\r\n", firstRecord) + 2 - firstRecord);
  text.insert(firstRecord + firstLine.size(), firstLine);  // record 1 twice, then record 2

  Collector collector;
  db.SetReadReporter(&collector);
  EXPECT_EQ(0, db.ReadTextBytes(text.data(), text.size()));
  ASSERT_EQ(2u, collector.drops.size());
  EXPECT_EQ(EReadDrop::kRefusedLine, collector.drops[0].what);
  EXPECT_EQ(3, collector.drops[0].number);
  EXPECT_EQ(EReadDrop::kLineNotRead, collector.drops[1].what);
  EXPECT_EQ(4, collector.drops[1].number);
}

// Checks a drop's kind, number, byte offset and byte length.
void ExpectDrop(const SReadDrop& drop, EReadDrop what, int number, uint64_t offset, uint64_t bytes) {
  EXPECT_EQ(what, drop.what);
  EXPECT_EQ(number, drop.number);
  EXPECT_EQ(offset, drop.offset);
  EXPECT_EQ(bytes, drop.bytes);
}

// The drops told while a message database loads `block`; `kept` := its records.
std::vector<SReadDrop> DropsOfBlock(const std::vector<unsigned char>& block, int& kept) {
  CErrorDB db;
  Collector collector;
  db.SetReadReporter(&collector);
  // The result is ignored; the kept count and the drops are what the callers check.
  db.ReadBinaryBytes(block.data(), block.size());
  kept = db.GetRecCount();
  return collector.drops;
}

TEST(ReadReportTest, BinaryLoopTellsAnUnmarkedTail) {
  // end is where the good block stops and the five junk bytes begin. The junk is the third item,
  // after two records, and it carries no record mark.
  std::vector<unsigned char> block = MessagesBlock({1, 2});
  const size_t end = block.size();
  const unsigned char junk[] = {1, 2, 3, 4, 5};
  block.insert(block.end(), junk, junk + sizeof junk);
  int kept = 0;
  const std::vector<SReadDrop> drops = DropsOfBlock(block, kept);
  EXPECT_EQ(2, kept);
  ASSERT_EQ(1u, drops.size());
  ExpectDrop(drops[0], EReadDrop::kBytesNotRead, 3, end, sizeof junk);
  EXPECT_EQ("no record mark", drops[0].text);
}

TEST(ReadReportTest, BinaryLoopTellsRefusedRecords) {
  // A block holding one ID twice: the second is refused and told.
  std::vector<unsigned char> repeated = MessagesBlock({1});
  // An empty block is the bytes that precede any record. So one minus none is exactly record 1's
  // bytes, and appending them makes a block holding ID 1 twice.
  const std::vector<unsigned char> one = MessagesBlock({1});
  const std::vector<unsigned char> none = MessagesBlock({});
  repeated.insert(repeated.end(), one.begin() + static_cast<std::ptrdiff_t>(none.size()), one.end());
  int kept = 0;
  const std::vector<SReadDrop> drops = DropsOfBlock(repeated, kept);
  EXPECT_EQ(1, kept);
  ASSERT_EQ(1u, drops.size());
  // The second copy is item 2. It starts where the first block ended and spans one record's bytes.
  ExpectDrop(drops[0], EReadDrop::kRefusedRecord, 2, one.size(), one.size() - none.size());
}

TEST(ReadReportTest, BytesReadAsTheirFileWould) {
  TempDir dir;
  const std::string text = DeviceText();
  const std::string path = dir.File("devices.txt");
  WriteFile(path, text.data(), text.size());
  CQorCompDB fromFile, fromBytes;
  fromFile.SetEncrypted(0);
  fromBytes.SetEncrypted(0);
  // The same bytes read from a file and from memory must give the same record count, header and
  // first record.
  ASSERT_EQ(1, fromFile.Read(path.c_str()));
  ASSERT_EQ(1, fromBytes.ReadTextBytes(text.data(), text.size()));
  ASSERT_EQ(fromFile.GetRecCount(), fromBytes.GetRecCount());
  EXPECT_EQ(fromFile.GetHeaderLine(), fromBytes.GetHeaderLine());
  EXPECT_EQ(fromFile.GetRecord(0)->m_strName, fromBytes.GetRecord(0)->m_strName);

  // A header of another kind is refused from bytes as from a file.
  CErrorDB messages;
  // A device header is refused by a message database, and so is an empty buffer.
  EXPECT_EQ(0, messages.ReadTextBytes(text.data(), text.size()));
  EXPECT_EQ(0, messages.ReadTextBytes(nullptr, 0));

  const std::vector<unsigned char> block = MessagesBlock({4, 5, 6});
  const std::string blockPath = dir.File("messages.bin");
  WriteFile(blockPath, block.data(), block.size());
  CErrorDB binaryFromFile, binaryFromBytes;
  EXPECT_EQ(1, binaryFromFile.ReadBinary(blockPath.c_str()));
  EXPECT_EQ(1, binaryFromBytes.ReadBinaryBytes(block.data(), block.size()));
  EXPECT_EQ(3, binaryFromBytes.GetRecCount());
  EXPECT_EQ(binaryFromFile.GetRecCount(), binaryFromBytes.GetRecCount());
  CErrorDB empty;
  // A null pointer with size zero gives 0, as a damaged block does.
  EXPECT_EQ(0, empty.ReadBinaryBytes(nullptr, 0)) << "no block at all is refused like a damaged one";
}
