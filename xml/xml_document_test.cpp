/*
 * Tests XmlDocument, which reads a stream into a tree of element and text nodes and on failure
 * keeps only a message with its position. Every test parses from memory through ParseText, and
 * several reuse one XmlDocument across cases, so each Parse must replace whatever the previous one
 * left, tree or error. The cases cover how character data is merged into nodes, host code page
 * conversion, error positions, read errors, the nesting limit, external and expanding entities,
 * very long text and randomly damaged input.
 */
#include "xml/xml_document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "tests/support/host_texts.h"
#include "tests/support/temp_dir.h"

namespace {

// Wraps the text in a stream, so the parse takes the same chunked path as a file read.
bool ParseText(XmlDocument& doc, const std::string& text) {
  std::istringstream in(text);
  return doc.Parse(in);
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(XmlDocumentTest, BuildsElementsAndTextInDocumentOrder) {
  XmlDocument doc;
  ASSERT_TRUE(ParseText(doc,
                        "<?xml version=\"1.0\"?>\n<!-- prolog -->\n"
                        "<r>\n  <a k=\"v\"><!--c-->one</a>x&amp;&#x41;<b/>"
                        "<![CDATA[<c>&]]>tail<?pi data?>\n</r>\n"))
      << doc.ErrorMessage();
  EXPECT_EQ(doc.ErrorMessage(), "");
  const XmlNode* root = doc.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "r");
  EXPECT_EQ(root->Parent(), nullptr);

  // Whitespace, text, references, CDATA: adjacent character data ends up in one node.
  const XmlNode* space = root->FirstChild();
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->Kind(), XmlNodeKind::kText);
  EXPECT_EQ(space->Text(), "\n  ");
  EXPECT_EQ(space->Name(), "");
  const XmlNode* a = space->NextSibling();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IsElement());
  EXPECT_EQ(a->Name(), "a");
  EXPECT_EQ(a->Text(), "");
  EXPECT_EQ(a->Parent(), root);
  ASSERT_NE(a->FirstChild(), nullptr);  // attribute and comment dropped: only the text
  EXPECT_EQ(a->FirstChild(), a->LastChild());
  EXPECT_EQ(a->ChildText(), "one");
  const XmlNode* x = a->NextSibling();
  ASSERT_NE(x, nullptr);
  // The escaped ampersand and the character reference decode in place, giving "x", "&" and "A" in
  // one node.
  EXPECT_EQ(x->Text(), "x&A");
  const XmlNode* b = x->NextSibling();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Name(), "b");
  EXPECT_EQ(b->FirstChild(), nullptr);
  const XmlNode* tail = b->NextSibling();
  ASSERT_NE(tail, nullptr);
  // The CDATA section, the text after it and the final line feed form one node: the processing
  // instruction between them is dropped and does not end the run of text, because only an element
  // start or end does.
  EXPECT_EQ(tail->Text(), "<c>&tail\n");
  EXPECT_EQ(tail->NextSibling(), nullptr);
  EXPECT_EQ(root->LastChild(), tail);

  // The element lookups skip the whitespace and text siblings that FirstChild and NextSibling
  // return.
  EXPECT_EQ(root->FirstChildElement(), a);
  EXPECT_EQ(a->NextSiblingElement(), b);
  EXPECT_EQ(b->NextSiblingElement(), nullptr);
  EXPECT_EQ(b->FirstChildElement(), nullptr);
  EXPECT_EQ(root->FindChildElement("b"), b);
  EXPECT_EQ(root->FindChildElement("c"), nullptr);  // inside CDATA, so text
  // ChildText joins only the root's own text children; the "one" inside <a> is not part of it.
  EXPECT_EQ(root->ChildText(), "\n  x&A<c>&tail\n");
}

TEST(XmlDocumentTest, TextIsInTheHostsCodePageWhateverTheDocumentEncoding) {
  const struct {
    const char* codePage;
    const char* host;
  } cases[] = {{"65001", "\xC2\xB5"}, {"1252", "\xB5"}};
  // For each code page setting, the Latin-1 and UTF-8 spellings of the same character must both
  // come out as that setting's host bytes.
  for (const auto& c : cases) {
    ScopedEnv setting(kCodePageSetting, c.codePage);
    for (const char* document : {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xB5</r>",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xC2\xB5</r>"}) {
      XmlDocument doc;
      ASSERT_TRUE(ParseText(doc, document));
      EXPECT_EQ(doc.Root()->ChildText(), c.host) << c.codePage << ": " << document;
    }
  }
}

TEST(XmlDocumentTest, ReportsParserMessageWithPosition) {
  struct Case {
    std::string text;
    std::string message;
    unsigned long line;
    unsigned long column;
  };
  const Case cases[] = {
      {"<r>\n  <a></b>\n</r>", "mismatched tag", 2, 8},
      {"", "no element found", 1, 1},
      {"<r/>\n<s/>", "junk after document element", 2, 1},
      {std::string("<r>a\0b</r>", 9), "not well-formed (invalid token)", 1, 5},
      {"<r>&nope;</r>", "undefined entity", 1, 4},
  };
  XmlDocument doc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Parsing a good document first makes the failing parse prove that it drops a tree that
    // already existed.
    ASSERT_TRUE(ParseText(doc, "<ok/>"));  // a failure must also drop the earlier tree
    EXPECT_FALSE(ParseText(doc, c.text));
    EXPECT_EQ(doc.Root(), nullptr);
    EXPECT_EQ(doc.ErrorMessage(), c.message + " at line " + std::to_string(c.line) + ", column " +
                                      std::to_string(c.column));
    EXPECT_EQ(doc.ErrorLine(), c.line);
    EXPECT_EQ(doc.ErrorColumn(), c.column);
  }
}

TEST(XmlDocumentTest, ReadErrorOfTheStreamFails) {
  // istream::read catches the thrown exception and sets badbit, which the reader reports as -1.
  struct FailingBuffer : std::streambuf {
    int_type underflow() override { throw std::runtime_error("disk gone"); }
  } buffer;
  std::istream in(&buffer);
  XmlDocument doc;
  EXPECT_FALSE(doc.Parse(in));
  EXPECT_EQ(doc.ErrorMessage(), "read error on the input stream");
  // A read error has no position, so nothing is appended to the message and the line stays 0.
  EXPECT_EQ(doc.ErrorLine(), 0u);
}

TEST(XmlDocumentTest, NestingIsLimited) {
  const int limit = XmlDocument::kMaxDepth;
  XmlDocument doc;
  // The deepest allowed tree parses and is torn down without recursion.
  ASSERT_TRUE(ParseText(doc, Repeat("<a>", limit) + "x" + Repeat("</a>", limit)));
  const XmlNode* node = doc.Root();
  int depth = 1;
  while (node->FirstChildElement() != nullptr) node = node->FirstChildElement(), ++depth;
  EXPECT_EQ(depth, limit);
  EXPECT_EQ(node->ChildText(), "x");

  // The <b/> is one level past the limit and begins after limit copies of the three-byte "<a>", so
  // with a limit of 10000 it fails at column 3 * 10000 + 1 = 30001.
  EXPECT_FALSE(ParseText(doc, Repeat("<a>", limit) + "<b/>" + Repeat("</a>", limit)));
  EXPECT_EQ(doc.ErrorMessage(), "elements nested deeper than 10000 levels at line 1, column " +
                                    std::to_string(3 * limit + 1));
  EXPECT_EQ(doc.Root(), nullptr);

  // Far deeper, and never closed, fails the same way instead of exhausting anything.
  EXPECT_FALSE(ParseText(doc, Repeat("<a>", 20 * limit)));
  EXPECT_EQ(doc.ErrorLine(), 1u);
}

TEST(XmlDocumentTest, ExternalEntitiesAreNotLoaded) {
  const std::string dir = ::testing::TempDir();
  const std::string secret_file = dir + "xml_document_test_secret.txt";
  const std::string dtd_file = dir + "xml_document_test_secret.dtd";
  std::ofstream(secret_file) << "SECRET";
  std::ofstream(dtd_file) << "<!ENTITY y \"SECRET\">";

  const std::string documents[] = {
      "<!DOCTYPE r [<!ENTITY y SYSTEM \"" + secret_file + "\">]><r>before&y;after</r>",
      "<!DOCTYPE r [<!ENTITY y SYSTEM \"file://" + secret_file + "\">]><r>before&y;after</r>",
      "<!DOCTYPE r SYSTEM \"" + dtd_file + "\"><r>before&y;after</r>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtd_file + "\"> %p;]><r>before&y;after</r>",
  };
  XmlDocument doc;
  for (const std::string& text : documents) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(ParseText(doc, text)) << doc.ErrorMessage();
    EXPECT_EQ(doc.Root()->ChildText(), "beforeafter");
  }
  // The files are removed only when every case got past its ASSERT; a failed ASSERT returns first
  // and leaves them behind.
  std::remove(secret_file.c_str());
  std::remove(dtd_file.c_str());
}

// The classic exponential entity document, with its expansion placed at `use`.
std::string BillionLaughs(const std::string& use) {
  std::string text = "<!DOCTYPE lolz [<!ENTITY lol \"lol\">";
  // Each level is ten references to the level below, so lol9 would expand to 10^9 copies of "lol".
  for (int level = 1; level <= 9; ++level) {
    const std::string previous = level == 1 ? "lol" : "lol" + std::to_string(level - 1);
    const std::string body = Repeat("&" + previous + ";", 10);
    text += "<!ENTITY lol" + std::to_string(level) + " \"" + body + "\">";
  }
  return text + "]>" + use;
}

TEST(XmlDocumentTest, EntityExpansionAttacksFailCleanly) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The third case grows only linearly: 10 * 100 * 100 = 100000 empty elements, each charged
  // kNodeCost plus one name byte, about 7.3 MB, far above 1 MB plus 64 bytes per byte of an input
  // under a kilobyte.
  const Case cases[] = {
      // Text: the tree's own size limit stops it first.
      {BillionLaughs("<lolz>&lol9;</lolz>"), "document grows too large for its input size"},
      // Attribute values never reach the tree; the parser's own guard stops them.
      {BillionLaughs("<lolz a=\"&lol9;\"/>"),
       "limit on input amplification factor (from DTD and entities) breached"},
      // Linear, not exponential: 100 000 elements out of a few hundred bytes.
      {"<!DOCTYPE r [<!ENTITY e \"" + Repeat("<a/>", 100) + "\"><!ENTITY f \"" +
           Repeat("&e;", 100) + "\">]><r>" + Repeat("&f;", 10) + "</r>",
       "document grows too large for its input size"},
  };
  XmlDocument doc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_FALSE(ParseText(doc, c.text));
    EXPECT_EQ(doc.ErrorMessage().rfind(c.message + " at line 1, column ", 0), 0u)
        << doc.ErrorMessage();
    EXPECT_EQ(doc.Root(), nullptr);
  }
}

TEST(XmlDocumentTest, HugeTextAcrossChunksStaysOneNode) {
  // Three million bytes span many 64 KiB input chunks, so the parser hands the text over in pieces
  // that must all merge into one node.
  std::string text(3 * 1000 * 1000, 'x');
  for (std::size_t i = 0; i < text.size(); i += 997) text[i] = '\n';
  XmlDocument doc;
  ASSERT_TRUE(ParseText(doc, "<r>" + text + "</r>"));
  ASSERT_NE(doc.Root()->FirstChild(), nullptr);
  EXPECT_EQ(doc.Root()->FirstChild(), doc.Root()->LastChild());
  EXPECT_EQ(doc.Root()->FirstChild()->Text(), text);
}

TEST(XmlDocumentTest, DamagedDocumentsNeverCrash) {
  const std::string valid =
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"&#38;x\">]>"
      "<r><a>1 &e; &lt;</a><![CDATA[z]]><b k='v'>\xC2\xB5</b></r>";
  // A fixed seed makes the damaged documents the same on every run, so a failure can be
  // reproduced.
  unsigned state = 12345;
  XmlDocument doc;
  int failures = 0;
  for (int round = 0; round < 500; ++round) {
    std::string text = valid;
    for (int flips = 0; flips < 3; ++flips) {
      state = state * 1103515245u + 12345u;
      // Each flip puts the generator's top byte at a position taken from its middle bits.
      text[(state >> 8) % text.size()] = static_cast<char>(state >> 24);
    }
    const bool parsed = ParseText(doc, text);
    // Whatever the damage, success, a non-null root and an empty message must always go together.
    EXPECT_EQ(parsed, doc.Root() != nullptr);
    EXPECT_EQ(parsed, doc.ErrorMessage().empty());
    failures += parsed ? 0 : 1;
  }
  // At least one damaged document must fail, otherwise the flips would not be reaching the
  // parser's checks.
  EXPECT_GT(failures, 0);
}

}  // namespace
