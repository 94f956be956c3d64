// The XML design file read from parser events (Read) against the same file walked
// through the element archive (ReadUDX): every document, well-formed or not, must
// give the same result, the same error and the same records.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/user_rec_db.h"
#include "tests/support/design_fixtures.h"
#include "tests/support/temp_dir.h"
#include "xml/xml_archive.h"

namespace {

// A design read as Read did it before the events: the template copied, the whole
// document parsed into a tree, ReadUDX walking it, then the records checked.
class ArchiveReadDesign : public CUserRecDB {
 public:
  int ReadThroughArchive(const std::string& document) {
    CopyRecords(LoadedTemplate());
    std::istringstream in(document);
    CXmlArchive ar(in, "XmlDocument");
    try {
      ar.LoadXmlFile();
      if (!ReadUDX(ar) || !CheckRecords()) return 0;
    } catch (CQorException& e) {
      return SetLastError(80, e);
    }
    return ClearLastError();
  }
};

struct Outcome {
  int result = 0;
  int code = 0;
  std::string text;
  std::string header;
  std::vector<std::string> records;
};

Outcome Of(CUserRecDB& design, int result) {
  Outcome outcome;
  outcome.result = result;
  outcome.text = design.GetLastError(outcome.code).str();
  outcome.header = design.GetHeaderLine().str();
  outcome.records = DesignSnapshot(design);
  return outcome;
}

const char kHeader[] =
    "<Header><DocType>User Data File</DocType><Version>3.0.0</Version><Date>01/02/03 04:05:06</Date></Header>";

std::string Record(const std::string& id, const std::string& value, const std::string& extra = "") {
  return "<Record><ID>" + id + "</ID><Name>N" + id + "</Name><Type>F</Type><Value>" + value + "</Value>" + extra +
         "<Frozen>TRUE</Frozen></Record>";
}

std::string Document(const std::string& body, const std::string& root = "XmlDocument") {
  return "<?xml version=\"1.0\"?>\n<" + root + ">\n" + body + "\n</" + root + ">\n";
}

std::vector<std::string> Documents() {
  return {
      Document(std::string(kHeader) + Record("6", "5.5") + Record("300", "1.5")),
      Document(std::string(kHeader) + Record("6", "5.5"), "AnyRoot"),
      // Records before the header are not read; a second header is not read either.
      Document(Record("6", "5.5") + kHeader + Record("7", "6.5") + kHeader + Record("8", "7.5")),
      // A header or record that lacks a child: the first one missing is named, and
      // the records after it are not merged.
      Document("<Header><Version>3.0.0</Version><DocType>x</DocType></Header>" + Record("6", "5.5")),
      Document("<Header><Date>d</Date><DocType>x</DocType></Header>"),
      Document("<Header><Date>d</Date><Version>v</Version></Header>"),
      Document(std::string(kHeader) + Record("6", "5.5") + "<Record><Name>X</Name><Type>F</Type></Record>" +
               Record("7", "6.5")),
      Document(std::string(kHeader) + "<Record><ID>6</ID><Name>X</Name><Type>F</Type><Value>1</Value></Record>"),
      Document("<Other>" + std::string(kHeader) + "</Other>" + Record("6", "5.5")),
      // Children in any order, the first of a name counting, text split by
      // elements and sections, entities, whitespace kept or trimmed.
      Document(std::string(kHeader) +
               "<Record><Frozen>true</Frozen><Value>7</Value><Type></Type><Name>A</Name><ID> 6 </ID>"
               "<Value>8</Value></Record>"),
      Document(std::string(kHeader) + Record("6", "1<x>99</x>2<![CDATA[.5]]>") + Record("148", "a &amp; b ", "")),
      Document(std::string(kHeader) +
               "<Record><ID>148</ID><Name>JAXNAME</Name><Type>T</Type><Value>  spaced  </Value>"
               "<Frozen> TRUE </Frozen></Record>"),
      Document(std::string(kHeader) + "<Record><ID>6</ID><Name>VO1</Name><Type>I</Type><Value>12.9</Value>"
                                      "<Frozen>FALSE</Frozen><ID>7</ID></Record>"),
      Document(std::string(kHeader) + Record("-5", "1") + Record("abc", "2") + Record("99999999999", "3")),
      Document(std::string(kHeader) + "<Record><Record>" + Record("6", "1") + "</Record></Record>"),
      Document("<Header><DocType>a<b>skipped</b>c</DocType><Version>v</Version><Date>d</Date></Header>" +
               Record("6", "2")),
      // Malformed further on: nothing is merged, whatever came before.
      Document(std::string(kHeader) + Record("6", "5.5") + "<Broken>"),
      Document(std::string(kHeader) + "<Record><ID>6</ID></Record>" + "&undefined;"),
      Document(""),
      "",
      "<XmlDocument>",
  };
}

TEST(UdxEventReaderTest, ReadsEveryDocumentAsTheArchiveWalkDoes) {
  LoadedTemplate();
  TempDir dir;
  for (const std::string& document : Documents()) {
    SCOPED_TRACE(document);
    dir.Write("design.udx", document);
    CUserRecDB events;
    const Outcome byEvents = Of(events, events.Read(dir.File("design.udx").c_str()));
    ArchiveReadDesign walked;
    const Outcome byArchive = Of(walked, walked.ReadThroughArchive(document));
    EXPECT_EQ(byArchive.result, byEvents.result);
    EXPECT_EQ(byArchive.code, byEvents.code);
    EXPECT_EQ(byArchive.text, byEvents.text);
    EXPECT_EQ(byArchive.records, byEvents.records);
    EXPECT_EQ(byArchive.header, byEvents.header);
  }
}

}  // namespace
