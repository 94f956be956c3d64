/*
 * Tests XmlWriter, which writes an XML declaration, a doctype and nested elements to a stream,
 * optionally indenting with tabs and newlines. Finish closes any open elements and returns false
 * on misuse or a failed stream. Most text checks parse the output back with XmlDocument and
 * compare each element's ChildText with the expected bytes. ScopedEnv sets the host code page
 * setting for the scope of each check, because the writer's conversion of text into UTF-8 depends
 * on it.
 */
#include "xml/xml_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/support/host_texts.h"
#include "tests/support/temp_dir.h"
#include "xml/xml_document.h"

namespace {

// A small document of every kind of piece, with or without indentation.
std::string WriteSample(bool indent) {
  std::ostringstream out;
  XmlWriter writer(out, indent);
  writer.WriteDeclaration("UTF-8");
  writer.WriteDocumentType("Sample-Doc", "");
  writer.StartElement("Root");
  writer.StartElement("Head");
  writer.WriteElement("Kind", "plain");
  writer.WriteElement("Empty", "");
  writer.EndElement();
  writer.StartElement("Bare");
  writer.EndElement();
  writer.EndElement();
  // Finish returns true only when the calls above formed a complete document and the stream did
  // not fail.
  EXPECT_TRUE(writer.Finish());
  return out.str();
}

TEST(XmlWriterTest, WritesDeclarationDoctypeAndElements) {
  // With indentation, each piece starts its own line with one tab per depth. An element with no
  // content, like Empty or Bare, still gets separate start and end tags.
  EXPECT_EQ(WriteSample(true),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE Sample-Doc SYSTEM \"\">\n"
            "<Root>\n"
            "\t<Head>\n"
            "\t\t<Kind>plain</Kind>\n"
            "\t\t<Empty></Empty>\n"
            "\t</Head>\n"
            "\t<Bare></Bare>\n"
            "</Root>\n");
  // Without indentation, no whitespace at all is added between pieces.
  EXPECT_EQ(WriteSample(false),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE Sample-Doc SYSTEM \"\">"
            "<Root><Head><Kind>plain</Kind><Empty></Empty></Head><Bare></Bare></Root>");
}

TEST(XmlWriterTest, FinishClosesOpenElements) {
  std::ostringstream out;
  XmlWriter writer(out, false);
  writer.StartElement("a");
  writer.StartElement("b");
  writer.WriteElement("c", "1");
  EXPECT_TRUE(writer.Finish());
  // WriteElement closes c itself, so Finish only has to close b and then a, innermost first.
  EXPECT_EQ(out.str(), "<a><b><c>1</c></b></a>");
}

TEST(XmlWriterTest, TextsReadBackThroughTheParser) {
  struct Case {
    std::string written;
    std::string read;
  };
  const Case cases[] = {
      {"a & b < c > d", "a & b < c > d"},
      {"\"double\" 'single' ]]> &amp;", "\"double\" 'single' ]]> &amp;"},
      {"  \t\n  ", "  \t\n  "},
      {"crlf\r\ncr\rlf\n", "crlf\r\ncr\rlf\n"},
      {"", ""},
      {"\xC2\xB5\xE2\x82\xAC\xF0\x9F\x98\x80\x7F", "\xC2\xB5\xE2\x82\xAC\xF0\x9F\x98\x80\x7F"},
      // XML has no form at all for these controls: they are left out.
      {std::string("a\0b\x01\x08\x0B\x0C\x1F" "c", 9), "abc"},
      // Bytes that are not UTF-8 travel escaped and come back as they were.
      {"\xB5 \xC3 \xFF", "\xB5 \xC3 \xFF"},
      {"\xED\xA0\x80", "\xED\xA0\x80"},  // a surrogate
      {"\xEF\xBF\xBF", "\xEF\xBF\xBF"},  // U+FFFF
      {"\xC0\xAF", "\xC0\xAF"},          // overlong
  };
  // All cases are run under the utf8Host setting so that valid UTF-8 bytes pass through unchanged.
  ScopedEnv utf8Host(kCodePageSetting, "65001");
  // Both modes must read back the same texts, so the whitespace added for indentation is expected
  // never to become part of a t element's text.
  for (bool indent : {true, false}) {
    std::stringstream file;
    XmlWriter writer(file, indent);
    writer.WriteDeclaration("UTF-8");
    writer.StartElement("r");
    for (const Case& c : cases) writer.WriteElement("t", c.written);
    ASSERT_TRUE(writer.Finish());

    XmlDocument doc;
    // On failure, the parser's message and the whole written file are printed.
    ASSERT_TRUE(doc.Parse(file)) << doc.ErrorMessage() << "\n" << file.str();
    const XmlNode* element = doc.Root()->FirstChildElement();
    for (const Case& c : cases) {
      ASSERT_NE(element, nullptr);
      EXPECT_EQ(element->ChildText(), c.read) << "written: " << c.written;
      element = element->NextSiblingElement();
    }
    // Exactly one t element per case is expected, with nothing extra after the last.
    EXPECT_EQ(element, nullptr);
  }
}

// The file is UTF-8 whatever the host's code page: a Windows-1252 host's micro sign is
// written as the character, and every host text reads back as it was.
TEST(XmlWriterTest, HostTextsTravelInUtf8AndComeBackAsTheyWere) {
  // Under every host code page listed, each host text must read back byte for byte.
  for (const HostCodePage& page : HostCodePages()) {
    ScopedEnv setting(kCodePageSetting, page.setting);
    std::stringstream file;
    XmlWriter writer(file, true);
    writer.WriteDeclaration("UTF-8");
    writer.StartElement("r");
    for (const HostText& text : page.texts) writer.WriteElement("t", text.bytes);
    ASSERT_TRUE(writer.Finish());

    XmlDocument doc;
    ASSERT_TRUE(doc.Parse(file)) << doc.ErrorMessage() << "\n" << file.str();
    const XmlNode* element = doc.Root()->FirstChildElement();
    for (const HostText& text : page.texts) {
      ASSERT_NE(element, nullptr);
      EXPECT_EQ(element->ChildText(), text.bytes) << "code page " << page.setting << ": " << text.what;
      element = element->NextSiblingElement();
    }
  }
  ScopedEnv windows1252(kCodePageSetting, "1252");
  std::ostringstream file;
  XmlWriter writer(file, false);
  writer.WriteElement("t", "10 \xB5H");
  ASSERT_TRUE(writer.Finish());
  // Worked example: on a 1252 host the lone byte B5 is written as the two UTF-8 bytes C2 B5.
  EXPECT_EQ(file.str(), "<t>10 \xC2\xB5H</t>");
}

// With a declared encoding other than UTF-8, text bytes are written unconverted, though the 0x01
// control is still dropped. The parser then reads B5 as ISO-8859-1 and returns it as UTF-8 C2 B5.
TEST(XmlWriterTest, OtherEncodingsTakeTextAsItIs) {
  std::stringstream file;
  XmlWriter writer(file, false);
  ScopedEnv utf8Host(kCodePageSetting, "65001");
  writer.WriteDeclaration("ISO-8859-1");
  writer.WriteElement("r", "\xB5\x01");
  ASSERT_TRUE(writer.Finish());
  EXPECT_EQ(file.str(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xB5</r>");
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse(file));
  EXPECT_EQ(doc.Root()->ChildText(), "\xC2\xB5");
}

// Every case must end with Finish returning false and the stream's fail state set, so a caller
// that only checks the stream still sees the mistake.
TEST(XmlWriterTest, MisuseIsRefusedThroughTheStream) {
  using Steps = std::function<void(XmlWriter&)>;
  // Each case would be a well-formed document but for its one mistake.
  const std::pair<const char*, Steps> cases[] = {
      {"name with blank", [](XmlWriter& w) { w.StartElement("r"), w.StartElement("a b"); }},
      {"digit first", [](XmlWriter& w) { w.StartElement("r"), w.WriteElement("1a", ""); }},
      {"name with markup", [](XmlWriter& w) { w.StartElement("r"), w.StartElement("a><b"); }},
      {"empty name", [](XmlWriter& w) { w.StartElement("r"), w.WriteElement("", ""); }},
      {"end with nothing open", [](XmlWriter& w) { w.WriteElement("r", ""), w.EndElement(); }},
      {"second root", [](XmlWriter& w) { w.WriteElement("r", ""), w.WriteElement("s", ""); }},
      {"no root", [](XmlWriter& w) { w.WriteDeclaration("UTF-8"); }},
      {"late declaration", [](XmlWriter& w) { w.StartElement("r"), w.WriteDeclaration("UTF-8"); }},
      {"bad encoding", [](XmlWriter& w) { w.WriteDeclaration("UTF 8"), w.StartElement("r"); }},
      {"late doctype", [](XmlWriter& w) { w.StartElement("r"), w.WriteDocumentType("r", ""); }},
      {"second doctype",
       [](XmlWriter& w) {
         w.WriteDocumentType("r", ""), w.WriteDocumentType("r", ""), w.StartElement("r");
       }},
      {"quote in system id",
       [](XmlWriter& w) { w.WriteDocumentType("r", "x\"y"), w.StartElement("r"); }},
  };
  for (const auto& [what, steps] : cases) {
    SCOPED_TRACE(what);
    std::ostringstream out;
    XmlWriter writer(out, true);
    // Inside each lambda, the comma operator runs the writer calls left to right, so the mistake
    // comes after the steps that make it a mistake.
    steps(writer);
    EXPECT_FALSE(writer.Finish());
    EXPECT_TRUE(out.fail());
  }
}

TEST(XmlWriterTest, FinishReportsAFailedStream) {
  std::ofstream out;  // never opened: every write fails
  XmlWriter writer(out, true);
  // The call sequence is valid; only the stream's failure makes Finish report false.
  writer.WriteElement("r", "x");
  EXPECT_FALSE(writer.Finish());
}

}  // namespace
