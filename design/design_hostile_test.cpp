// Hostile files for the three forms of a design: the text user data file, the
// XML design file and the binary design block. Every row states the result, the
// last error, and what the design holds afterwards (the value of VACMIN, the
// first variable, which the rows' record sets to 90 over the template's 85).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/design_fixtures.h"
#include "design/user_rec_db.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kAnyCode = -1;
constexpr double kTemplateValue = 85.0;
constexpr double kFileValue = 90.0;

struct Row {
  std::string what;
  std::string file;
  int result;
  int code;          // kAnyCode: not stated
  std::string text;  // with code 80 from the XML reader: the text's beginning
  double vacmin;
};

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

void CheckRows(const std::vector<Row>& rows, const char* fileName) {
  LoadedTemplate();
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    dir.Write(fileName, row.file);
    CUserRecDB design;
    EXPECT_EQ(row.result, design.Read(dir.File(fileName).c_str()));
    int code = 0;
    const std::string text = design.GetLastError(code).str();
    if (row.code != kAnyCode) {
      EXPECT_EQ(row.code, code);
      EXPECT_EQ(0u, text.rfind(row.text, 0)) << text;
    }
    EXPECT_EQ(287, design.GetRecCount());
    EXPECT_EQ(row.vacmin, design.GetValue(1));
    EXPECT_EQ("VACMIN", std::string(design.Find(1)->GetName().c_str()));
  }
}

// ---- The text user data file.

const char kHeader[] = "\"User Data File 4.0.0  05/16/01 16:18:59\"\r\n";

// Template line 1 (VACMIN) with the value 90, unquoted.
std::string RecordLine() {
  std::string line = TemplateLines()[1];
  line.replace(84, 21, "90                   ");
  return line;
}

std::string Quoted(const std::string& line) { return "\"" + line + "\"\r\n"; }

std::vector<Row> UdfRows() {
  const std::string record = RecordLine();
  std::vector<Row> rows = {
      {"empty file", "", 0, 80, "", kTemplateValue},
      {"header only", kHeader, 1, 0, "", kTemplateValue},
      {"header and record", kHeader + Quoted(record), 1, 0, "", kFileValue},
      {"wrong title", "\"User Date File 4.0.0  05/16/01 16:18:59\"\r\n" + Quoted(record), 0, 1, "", kTemplateValue},
      {"version 0", "\"User Data File 0.9.0  05/16/01 16:18:59\"\r\n" + Quoted(record), 0, 1, "", kTemplateValue},
      {"version of two numbers", "\"User Data File 4.0  05/16/01 16:18:59\"\r\n" + Quoted(record), 0, 1, "",
       kTemplateValue},
      {"version without the date after it", "\"User Data File 4.0.0\"\r\n" + Quoted(record), 0, 1, "",
       kTemplateValue},
      {"a version beyond the int range", "\"User Data File 99999999999.0.0  05/16/01 16:18:59\"\r\n" + Quoted(record),
       1, 0, "", kFileValue},
      {"bytes of 128 and above in name and description",
       kHeader + Quoted(record.substr(0, 3) + "\xE9\xFC\xFF\x80\x81" + record.substr(8)), 1, 0, "", kFileValue},
      {"a record line padded to a megabyte", kHeader + Quoted(record + std::string(1 << 20, ' ')), 1, 0, "",
       kFileValue},
      {"ten thousand times the same record", kHeader + Repeated(Quoted(record), 10000), 1, 0, "", kFileValue},
  };
  // A cut line still merges: the columns it lacks read as empty, so its value
  // reads as 0 unless the value column made it into the line.
  for (int end : {3, 13, 38, 39, 43, 53, 63, 84, 105, 106, 107}) {
    rows.push_back({"record cut after column " + std::to_string(end), kHeader + Quoted(record.substr(0, end)), 1, 0,
                    "", end >= 105 ? kFileValue : 0.0});
  }
  // A NUL byte ends the line for the record parser, like a cut there.
  std::string withNul = record;
  withNul[20] = '\0';
  rows.push_back({"NUL byte in the description", kHeader + Quoted(withNul), 1, 0, "", 0.0});
  return rows;
}

TEST(DesignHostileTest, UserDataFile) { CheckRows(UdfRows(), "design.UDF"); }

// ---- The XML design file.

const char kXmlHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XmlDocument>\n<Header><DocType>User Data File</DocType>"
    "<Version>4.0.0</Version><Date>05/16/01 16:18:59</Date></Header>\n";
const char kXmlTail[] = "</XmlDocument>\n";
const char kXmlRecord[] =
    "<Record><ID>1</ID><Name>VACMIN</Name><Type>I</Type><Value>90</Value><Frozen>FALSE</Frozen></Record>\n";
const char kParseFailure[] = "Couldn't load XML file: ";

std::vector<Row> UdxRows() {
  const std::string record = kXmlRecord;
  auto document = [](const std::string& body) { return kXmlHead + body + kXmlTail; };
  auto recordWith = [&record](const std::string& from, const std::string& to) {
    std::string changed = record;
    changed.replace(changed.find(from), from.size(), to);
    return changed;
  };
  std::vector<Row> rows = {
      {"empty file", "", 0, 80, kParseFailure, kTemplateValue},
      {"header only", document(""), 1, 0, "", kTemplateValue},
      {"header and record", document(record), 1, 0, "", kFileValue},
      {"another title is not checked",
       std::string(kXmlHead).replace(std::string(kXmlHead).find("User Data File"), 14, "Something Else") + record +
           kXmlTail,
       1, 0, "", kFileValue},
      {"another version is not checked",
       std::string(kXmlHead).replace(std::string(kXmlHead).find("4.0.0"), 5, "0.0.0") + record + kXmlTail, 1, 0, "",
       kFileValue},
      {"no header", "<XmlDocument>" + record + kXmlTail, 0, 80, "XML Element <XmlDocument>.<Header> not found",
       kTemplateValue},
      {"record without its value", document(recordWith("<Value>90</Value>", "")), 0, 80,
       "XML Element <Record>.<Value> not found", kTemplateValue},
      {"NUL byte", document(recordWith("VACMIN", std::string("VAC\0MIN", 7))), 0, 80, kParseFailure,
       kTemplateValue},
      {"bytes of 128 and above that are no UTF-8", document(recordWith("VACMIN", "VAC\xE9\xFCMIN")), 0, 80,
       kParseFailure, kTemplateValue},
      {"a name in UTF-8 is only compared", document(recordWith("VACMIN", "VAC\xC3\xA9MIN")), 1, 0, "", kFileValue},
      {"a value of a megabyte of digits saturates",
       document(recordWith("<Value>90</Value>", "<Value>" + std::string(1 << 20, '9') + "</Value>")), 1, 0, "",
       2147483647.0},
      {"ten thousand times the same record", document(Repeated(record, 10000)), 1, 0, "", kFileValue},
  };
  // Cut anywhere inside the record, the document is malformed.
  const std::string whole = document(record);
  const size_t start = whole.find("<Record>");
  for (size_t end = start + 1; end < start + record.size(); end = whole.find('>', end) + 1) {
    rows.push_back({"document cut after byte " + std::to_string(end), whole.substr(0, end), 0, 80, kParseFailure,
                    kTemplateValue});
  }
  return rows;
}

TEST(DesignHostileTest, XmlDesignFile) { CheckRows(UdxRows(), "design.udx"); }

// ---- The binary design block.

struct BlockRow {
  std::string what;
  std::string block;
  bool raises;   // CArchiveException reaches the caller
  int records;   // held afterwards by a design that held the template
  std::string name;  // of the record with ID 1, when one is held
};

std::string Stored(CUserRecDB& design) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    design.BinarySerialize(ar);
  }
  return std::string(memory.Data().begin(), memory.Data().end());
}

std::string Int32(uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

// The block of a design holding one variable, VACMIN, under the given name.
std::string OneRecordBlock(const std::string& name) {
  auto record = std::make_unique<CUDFRecord>(*LoadedTemplate().Find(1));
  record->m_strName = name;
  CUserRecDB design;
  EXPECT_EQ(1, design.AddRecord(record.get(), 1));
  record.release();
  return Stored(design);
}

std::vector<BlockRow> BlockRows() {
  const std::string block = OneRecordBlock("VACMIN");
  const std::string count = block.substr(0, 4), si = block.substr(block.size() - 4);
  const std::string record = block.substr(4, block.size() - 8);
  std::string otherLayout = record;
  otherLayout[0] = 7;  // the mark's low byte: the layout version
  std::string noMark = record;
  noMark[3] = 0;
  const size_t nameAt = record.find("\x06VACMIN");
  std::string longName = record;
  longName[nameAt] = '\xFE';
  std::vector<BlockRow> rows = {
      {"empty block", "", true, 287, "VACMIN"},
      {"count 0 and the unit flag", Int32(0) + si, false, 0, ""},
      {"one record", block, false, 1, "VACMIN"},
      {"a record of another layout version reads alike", count + otherLayout + si, false, 1, "VACMIN"},
      {"a record without its mark reads nothing", count + noMark + si, false, 0, ""},
      {"a count beyond the records", Int32(1000000) + record + si, false, 1, "VACMIN"},
      {"a string length beyond the block", count + longName + si, true, 0, ""},
      {"NUL bytes in the name", OneRecordBlock(std::string("VA\0MIN", 6)), false, 1, std::string("VA\0MIN", 6)},
      {"bytes of 128 and above in the name", OneRecordBlock("\xE9\xFC\xFF\x80"), false, 1, "\xE9\xFC\xFF\x80"},
      {"a name of a megabyte", OneRecordBlock(std::string(1 << 20, 'N')), false, 1, std::string(1 << 20, 'N')},
      {"ten thousand times the same record", Int32(10000) + Repeated(record, 10000) + si, false, 1, "VACMIN"},
  };
  // A cut inside the first record (after its mark) raises; the design has been
  // emptied for the new count and keeps nothing.
  for (size_t cut = 4; cut < record.size(); ++cut) {
    rows.push_back({"record cut after byte " + std::to_string(cut), count + record.substr(0, cut), true, 0, ""});
  }
  return rows;
}

TEST(DesignHostileTest, BinaryDesignBlock) {
  for (const BlockRow& row : BlockRows()) {
    SCOPED_TRACE(row.what);
    CUserRecDB design;
    ASSERT_TRUE(design.CopyRecords(LoadedTemplate()));
    CMemFile memory(reinterpret_cast<const unsigned char*>(row.block.data()), row.block.size());
    CArchive ar(&memory, CArchive::load);
    bool raised = false;
    try {
      design.BinarySerialize(ar);
    } catch (CArchiveException&) {
      raised = true;
    }
    EXPECT_EQ(row.raises, raised);
    EXPECT_EQ(row.records, design.GetRecCount());
    if (!row.name.empty()) {
      ASSERT_NE(nullptr, design.Find(1));
      EXPECT_EQ(row.name, design.Find(1)->GetName().str());
    }
  }
}

}  // namespace
