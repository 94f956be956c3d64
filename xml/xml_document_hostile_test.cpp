// Hostile documents for the XML toolkit: each row is a document and what parsing
// it must give: the parser's message (its beginning; the position follows), or a
// tree with so many children under the root and the root's first child's text.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "xml/xml_document.h"

namespace {

struct Row {
  std::string what;
  std::string document;
  std::string error;    // empty: the document parses
  int children;         // child elements of the root, when it parses
  std::string text;     // text of the root's first child element, when it parses
};

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::vector<Row> Rows() {
  const std::string decl = kDeclaration;
  const std::string doc = decl + "<XmlDocument><Record><ID>1</ID></Record></XmlDocument>";
  const std::string mega(1 << 20, 'x');
  std::vector<Row> rows = {
      {"empty", "", "no element found", 0, ""},
      {"declaration only", decl, "no element found", 0, ""},
      {"whole", doc, "", 1, ""},
      {"any root name", decl + "<Other><a>t</a></Other>", "", 1, "t"},
      {"another XML version", "<?xml version=\"2.0\"?><r><a>t</a></r>", "", 1, "t"},
      {"a declaration that is not one", "<?xml verzion=\"1.0\"?><r/>", "XML declaration not well-formed", 0, ""},
      {"NUL byte", decl + std::string("<r><a>t\0u</a></r>", 17), "not well-formed (invalid token)", 0, ""},
      {"bytes of 128 and above that are no UTF-8", decl + "<r><a>\xE9\xFC</a></r>", "not well-formed (invalid token)",
       0, ""},
      {"bytes of 128 and above in Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><a>\xE9</a></r>", "", 1,
       qordata::Utf8ToHost("\xC3\xA9")},
      {"a line of a megabyte", decl + "<r><a>" + mega + "</a></r>", "", 1, mega},
      {"ten thousand equal elements", decl + "<r>" + Repeated("<a>t</a>", 10000) + "</r>", "", 10000, "t"},
      {"an entity that grows without end",
       decl + "<!DOCTYPE r [<!ENTITY a \"" + Repeated("x", 100) + "\"><!ENTITY b \"" + Repeated("&a;", 100) +
           "\"><!ENTITY c \"" + Repeated("&b;", 100) + "\">]><r><a>&c;&c;&c;</a></r>",
       "document grows too large for its input size", 0, ""},
      {"an external entity yields no text",
       decl + "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r><a>&e;</a></r>", "", 1, ""},
  };
  // Cut at each markup boundary, the document is unfinished or malformed.
  for (size_t end = doc.find("<XmlDocument>") + 1; end < doc.size(); end = doc.find_first_of("<>", end + 1)) {
    rows.push_back({"cut after byte " + std::to_string(end), doc.substr(0, end), "*", 0, ""});
  }
  return rows;
}

TEST(XmlDocumentHostileTest, EveryRowParsesAsStated) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    std::istringstream in(row.document);
    XmlDocument document;
    const bool parsed = document.Parse(in);
    EXPECT_EQ(row.error.empty(), parsed) << document.ErrorMessage();
    if (!parsed) {
      EXPECT_EQ(nullptr, document.Root());
      if (row.error != "*") {
        EXPECT_EQ(0u, document.ErrorMessage().rfind(row.error + " at line ", 0)) << document.ErrorMessage();
      } else {
        EXPECT_FALSE(document.ErrorMessage().empty());
      }
      continue;
    }
    int children = 0;
    for (const XmlNode* child = document.Root()->FirstChildElement(); child; child = child->NextSiblingElement())
      ++children;
    EXPECT_EQ(row.children, children);
    if (children > 0) {
      EXPECT_EQ(row.text, document.Root()->FirstChildElement()->ChildText());
    }
  }
}

}  // namespace
