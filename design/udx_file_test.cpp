// The XML design file through Read and Write: round trips on top of the default
// design, hand-written documents, failures, and the all-or-nothing save.
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <expat.h>
#include <gtest/gtest.h>

#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "tests/support/failing_save.h"
#include "tests/support/host_texts.h"
#include "tests/support/temp_dir.h"
#include "xml/xml_archive.h"
#include "xml/xml_document.h"

namespace {

// The header's children are in a different order from the one ReadUDX loads them in, since they
// are found by name. The header line is built as DocType, Version, Date.
const char kHeader[] =
    "<Header><DocType>User Data File</DocType><Version>3.0.0</Version><Date>01/02/03 04:05:06</Date></Header>";

// `extra` goes between Value and Frozen, so a test can put an unknown child inside a record. All
// pieces go in unescaped.
std::string Record(int id, const std::string& name, const std::string& type, const std::string& value,
                   const std::string& frozen = "FALSE", const std::string& extra = "") {
  return "<Record><ID>" + std::to_string(id) + "</ID><Name>" + name + "</Name><Type>" + type + "</Type><Value>" +
         value + "</Value>" + extra + "<Frozen>" + frozen + "</Frozen></Record>";
}

std::string Document(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XmlDocument>\n" + body + "\n</XmlDocument>\n";
}

class UdxFileTest : public ::testing::Test {
 protected:
  // Loads the default design into the global database once per suite. Each Read then starts from
  // that template before merging the file.
  static void SetUpTestSuite() {
    ASSERT_NE(nullptr, GetUdfDB());
    ASSERT_EQ(1, GetUdfDB()->ReadPSSDT());
  }

  // Writes `xml` as a design file and reads it into `design`.
  int ReadXml(const std::string& xml, const std::string& name = "design.udx") {
    // Every call writes over the same file, so a case sees only its own document.
    dir.Write(name, xml);
    return design.Read(dir.File(name).c_str());
  }

  std::string ErrorText(int& code) { return design.GetLastError(code).str(); }

  TempDir dir;
  CUserRecDB design;
};

// A bare expat parse, independent of the module's own reader: element paths and
// texts in document order, and the document type's name.
struct ExpatView {
  // `path` is the stack of open elements. `text` is cleared at every start and end, so an element
  // with children keeps only the text after its last child.
  std::string doctype;
  std::vector<std::string> path;
  std::vector<std::pair<std::string, std::string>> elements;  // path, text
  std::string text;

  static void Start(void* data, const XML_Char* name, const XML_Char**) {
    auto* self = static_cast<ExpatView*>(data);
    self->path.push_back(name);
    self->text.clear();
  }
  static void End(void* data, const XML_Char*) {
    auto* self = static_cast<ExpatView*>(data);
    std::string joined;
    for (const std::string& part : self->path) joined += "/" + part;
    self->elements.emplace_back(joined, self->text);
    self->path.pop_back();
    self->text.clear();
  }
  static void Text(void* data, const XML_Char* s, int length) { static_cast<ExpatView*>(data)->text.append(s, length); }
  static void Doctype(void* data, const XML_Char* name, const XML_Char*, const XML_Char*, int) {
    static_cast<ExpatView*>(data)->doctype = name;
  }

  bool Parse(const std::string& bytes) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, Start, End);
    XML_SetCharacterDataHandler(parser, Text);
    XML_SetStartDoctypeDeclHandler(parser, Doctype);
    // The whole buffer goes in one XML_Parse call with the final flag set, so a truncated document
    // fails here.
    const bool ok = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
  }
  // The text of the n-th element (from 0) with this path.
  std::string TextOf(const std::string& wanted, int n = 0) const {
    for (const auto& [p, t] : elements) {
      // n counts down over matching paths only, so TextOf(p, 4) is the fifth element with path p.
      if (p == wanted && n-- == 0) return t;
    }
    return "<missing>";
  }
  int Count(const std::string& wanted) const {
    int count = 0;
    for (const auto& entry : elements) count += entry.first == wanted ? 1 : 0;
    return count;
  }
};

// Holds the five characters XML escapes, a CDATA terminator and a tab. It comes back unchanged
// only if the writer escapes each of them.
const char kAwkwardText[] = "A<B> & \"C\" 'D' ]]> \ttab";

TEST_F(UdxFileTest, WrittenDesignReadsBack) {
  CUserRecDB source;
  ASSERT_EQ(1, source.ReadPSSDT());
  // 65000.4 on an integer variable is written with "%.0f", so it reads back as 65000 with the text
  // "65000".
  source.SetValue(4, 65000.4, 1);  // FS, integer
  source.SetValue(6, 12.5, 1);     // VO1, "%6.2f"
  source.SetValue(12, 1.25, 1);    // IO1, "%6.3f"
  source.SetStrValue(148, kAwkwardText);  // JAXNAME, text
  source.SetUserSet(6, 1);
  source.SetUserSet(148, 1);
  // A frozen mirror variable keeps its value, so the file carries that one.
  source.SetUserSet(150, 1);
  source.SetOptType(eOptimEfficiency);
  // Variable 150 is frozen, so changing the optimisation type did not change it. The file must
  // then carry 256.
  ASSERT_EQ(256, source.GetValue(150));
  ASSERT_EQ(1, source.Write(dir.File("design.udx").c_str()));

  ASSERT_EQ(1, design.Read(dir.File("design.udx").c_str()));
  EXPECT_EQ(0, design.GetLastError());
  EXPECT_EQ(65000, design.GetValue(4));
  EXPECT_EQ("65000", design.GetStrValue(4));
  EXPECT_EQ(12.5, design.GetValue(6));
  EXPECT_EQ("12.50", design.GetStrValue(6));
  EXPECT_EQ(1.25, design.GetValue(12));
  EXPECT_EQ(kAwkwardText, design.GetStrValue(148));
  EXPECT_EQ(1, design.GetUserSet(6));
  EXPECT_EQ(1, design.GetUserSet(148));
  EXPECT_EQ(0, design.GetUserSet(4));
  // The selections travel in the internal numbering; the frozen one as it was.
  EXPECT_EQ(256, design.GetValue(150));
  EXPECT_EQ(eOptimCost, design.GetOptType());
  EXPECT_EQ(1, design.GetUserSet(150));

  // Every template variable must round-trip. Comparing formatted strings checks value and format
  // together without decoding either.
  ASSERT_EQ(source.GetRecCount(), design.GetRecCount());
  CUserRecDB::RecordIterator it;
  for (CUDFRecord* r = source.GetFirstRecord(it); r; r = source.GetNextRecord(it)) {
    const CUDFRecord* back = design.Find(static_cast<int>(r->GetID()));
    ASSERT_NE(nullptr, back) << r->GetID();
    EXPECT_EQ(r->GetFormattedString(101), back->GetFormattedString(101)) << r->GetName();
    EXPECT_EQ(r->GetUserSet(), back->GetUserSet()) << r->GetName();
  }
}

// Every text a host may hold, in its own code page, comes back byte for byte from
// the file, read as a file and through the element archive alike.
TEST_F(UdxFileTest, HostTextsComeBackByteForByte) {
  // Each text is read twice: through Read, which parses events, and through ReadUDX on a parsed
  // archive. Both must give the same bytes.
  ForEachHostText([this](const HostText& text) {
    CUserRecDB source;
    ASSERT_EQ(1, source.ReadPSSDT());
    source.SetStrValue(148, text.bytes.c_str());  // JAXNAME, text
    ASSERT_EQ(1, source.Write(dir.File("design.udx").c_str()));
    ASSERT_EQ(1, design.Read(dir.File("design.udx").c_str()));
    EXPECT_EQ(text.bytes, design.GetStrValue(148).str());

    std::istringstream in(dir.Read("design.udx"));
    CXmlArchive archive(in, "XmlDocument");
    archive.LoadXmlFile();
    CUserRecDB walked;
    // The walked design copies the template itself, because ReadUDX only merges records.
    ASSERT_EQ(1, walked.ReadPSSDT());
    ASSERT_EQ(1, walked.ReadUDX(archive));
    EXPECT_EQ(text.bytes, walked.GetStrValue(148).str());
  });
}

TEST_F(UdxFileTest, WrittenFileIsPlainXmlForAnyParser) {
  CUserRecDB source;
  ASSERT_EQ(1, source.ReadPSSDT());
  source.SetStrValue(148, kAwkwardText);
  source.SetUserSet(5, 1);
  ASSERT_EQ(1, source.Write(dir.File("design.udx").c_str()));

  ExpatView view;
  ASSERT_TRUE(view.Parse(dir.Read("design.udx")));
  EXPECT_EQ("Zulmar-UDX", view.doctype);
  EXPECT_EQ("User Data File", view.TextOf("/XmlDocument/Header/DocType"));
  EXPECT_EQ("4.0.0", view.TextOf("/XmlDocument/Header/Version"));
  EXPECT_TRUE(std::regex_match(view.TextOf("/XmlDocument/Header/Date"),
                               std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)")));
  // The default design has 287 records. The first ID is 1, the last is 287 and they are in order,
  // so index n holds ID n+1. That is why SetUserSet(5) shows at index 4 and variable 148 at index
  // 147.
  EXPECT_EQ(287, view.Count("/XmlDocument/Record"));
  // Records in ID order, every one of them (no ID limit as in the text form).
  EXPECT_EQ("1", view.TextOf("/XmlDocument/Record/ID", 0));
  EXPECT_EQ("VACMIN", view.TextOf("/XmlDocument/Record/Name", 0));
  EXPECT_EQ("I", view.TextOf("/XmlDocument/Record/Type", 0));
  EXPECT_EQ("85", view.TextOf("/XmlDocument/Record/Value", 0));
  EXPECT_EQ("FALSE", view.TextOf("/XmlDocument/Record/Frozen", 0));
  EXPECT_EQ("TRUE", view.TextOf("/XmlDocument/Record/Frozen", 4));
  EXPECT_EQ(kAwkwardText, view.TextOf("/XmlDocument/Record/Value", 147));
  EXPECT_EQ("287", view.TextOf("/XmlDocument/Record/ID", 286));
  // Numbers in the C locale, floating values with their display format.
  EXPECT_EQ("  0.00", view.TextOf("/XmlDocument/Record/Value", 4));
}

TEST_F(UdxFileTest, HandWrittenDocumentsMergeOverTheTemplate) {
  // The Note element and the Record nested inside Other are not root-level Records, so neither is
  // read. The Extra child in record 6 is skipped.
  const std::string body = std::string(kHeader) + "<Note>ignored</Note>" +
                           Record(1, "VACMIN", "", "90.75") +                       // empty type: floating
                           Record(2, "VACMAX", "I", "230.9") +                      // integer
                           Record(6, "VO1", "F", "5.5", "true", "<Extra>9</Extra>") +
                           "<Other><Record>inside another element</Record></Other>" +
                           Record(300, "EXTRA", "F", "1.5", "FALSE");
  ASSERT_EQ(1, ReadXml(Document(body)));
  EXPECT_EQ("User Data File 3.0.0 01/02/03 04:05:06", design.GetHeaderLine());
  EXPECT_EQ(90.75, design.GetValue(1));
  // "230.9" on an integer variable is read as an integer and gives 230, not a rounded 231.
  EXPECT_EQ(230, design.GetValue(2));
  EXPECT_EQ(5.5, design.GetValue(6));
  EXPECT_EQ(1, design.GetUserSet(6));
  // Only Value, ValueText and UserSet come from the file.
  EXPECT_EQ("%6.2f", design.Find(6)->GetFormatUS());
  // The file gave an empty type, but merging keeps the template's integer type and takes only the
  // value.
  EXPECT_EQ(UDF_INTEGER, design.Find(1)->m_eType);
  // Template variables the file lacks keep their values; unknown ones are added.
  EXPECT_EQ(50, design.GetValue(3));
  ASSERT_NE(nullptr, design.Find(300));
  EXPECT_EQ(design.Find(300), design.Find("EXTRA"));
  // 287 template records plus the new ID 300 make 288.
  EXPECT_EQ(288, design.GetRecCount());
}

TEST_F(UdxFileTest, FrozenCountsInAnyCase) {
  const std::pair<const char*, int> cases[] = {{"TRUE", 1}, {"true", 1}, {"tRuE", 1}, {"FALSE", 0}, {"on", 0}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    // Each read of the same design starts again from the template, so an earlier case's flag
    // cannot leak into the next.
    ASSERT_EQ(1, ReadXml(Document(std::string(kHeader) + Record(6, "VO1", "F", "1", text))));
    EXPECT_EQ(expected, design.GetUserSet(6));
  }
}

TEST_F(UdxFileTest, FailuresAreCode80WithTheReason) {
  // The cases are, in order: no Header at all, where the root is named; a header without Date; and
  // a record without Value. Each makes Read return 0 with code 80.
  const std::pair<std::string, std::string> cases[] = {
      {Document(Record(1, "VACMIN", "I", "90")), "XML Element <XmlDocument>.<Header> not found"},
      {Document("<Header><DocType>User Data File</DocType><Version>3.0.0</Version></Header>"),
       "XML Element <Header>.<Date> not found"},
      {Document(std::string(kHeader) + "<Record><ID>1</ID><Name>VACMIN</Name><Type>I</Type><Frozen>TRUE</Frozen>"
                                       "</Record>"),
       "XML Element <Record>.<Value> not found"},
  };
  for (const auto& [xml, message] : cases) {
    SCOPED_TRACE(message);
    EXPECT_EQ(0, ReadXml(xml));
    int code = 0;
    EXPECT_EQ(message, ErrorText(code));
    EXPECT_EQ(80, code);
  }
}

TEST_F(UdxFileTest, MalformedXmlGivesTheParsersMessage) {
  for (const std::string& xml : {std::string("<XmlDocument><Header></XmlDocument>"), std::string(""),
                                std::string("<XmlDocument>&undefined;</XmlDocument>")}) {
    SCOPED_TRACE(xml);
    // XmlDocument gives the parser's message that Read is expected to quote after the "Couldn't
    // load XML file: " prefix.
    XmlDocument reference;
    std::istringstream in(xml);
    ASSERT_FALSE(reference.Parse(in));
    ASSERT_FALSE(reference.ErrorMessage().empty());

    EXPECT_EQ(0, ReadXml(xml));
    int code = 0;
    EXPECT_EQ("Couldn't load XML file: " + reference.ErrorMessage(), ErrorText(code));
    EXPECT_EQ(80, code);
    // The template copied before the read stays.
    EXPECT_EQ(287, design.GetRecCount());
  }
}

TEST_F(UdxFileTest, ExtensionIsMatchedWithoutRegardToCase) {
  CUserRecDB source;
  ASSERT_EQ(1, source.ReadPSSDT());
  source.SetValue(6, 7.25, 1);
  ASSERT_EQ(1, source.Write(dir.File("Design.UDX").c_str()));
  // The written file starts with "<?xml", which shows the upper-case extension still chose the XML
  // form.
  EXPECT_EQ(0u, dir.Read("Design.UDX").rfind("<?xml", 0));

  // Renamed so the read uses a different mix of case from the write.
  std::filesystem::rename(dir.File("Design.UDX"), dir.File("design.uDx"));
  ASSERT_EQ(1, design.Read(dir.File("design.uDx").c_str()));
  EXPECT_EQ(7.25, design.GetValue(6));
}

TEST_F(UdxFileTest, FailedSaveLeavesThePreviousFile) {
  CUserRecDB source;
  ASSERT_EQ(1, source.ReadPSSDT());
  dir.Write("design.udx", "previous");

  // Far below the document's size.
  const int result =
      WithFailingSave(dir.File("design.udx"), 512, [&] { return source.Write(dir.File("design.udx").c_str()); });

  EXPECT_EQ(0, result);
  // The write fails with 0 and error 71, and the old file's bytes are untouched.
  EXPECT_EQ(71, source.GetLastError());
  EXPECT_EQ("previous", dir.Read("design.udx"));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file() ? 1 : 0;
  // One file is left in the directory, so the failed save leaves no temporary file behind.
  EXPECT_EQ(1, files);
}

}  // namespace
