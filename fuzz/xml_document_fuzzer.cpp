// The XML toolkit on arbitrary bytes: the parser and tree, the element archive
// walking whatever parsed, and the writer, whose output must always read back.
//
// A document that parses is written again element by element; the copy must
// parse and give every leaf element its text back. The input's bytes as one
// element's text must also make a document that parses.
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"
#include "xml/xml_archive.h"
#include "xml/xml_document.h"
#include "xml/xml_writer.h"

namespace {
bool HasChildElement(const XmlNode* node) { return node->FirstChildElement() != nullptr; }

// Leaf elements' texts in document order; the tree is walked without recursion.
std::vector<std::string> LeafTexts(const XmlNode* root) {
  std::vector<std::string> texts;
  std::vector<const XmlNode*> pending{root};
  while (!pending.empty()) {
    const XmlNode* node = pending.back();
    pending.pop_back();
    if (!HasChildElement(node)) {
      texts.push_back(node->ChildText());
      continue;
    }
    std::vector<const XmlNode*> children;
    for (const XmlNode* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
      children.push_back(child);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return texts;
}

// The tree again through the writer; false when the writer refused it.
bool Rewrite(const XmlNode* root, std::ostream& out) {
  XmlWriter writer(out, true);
  writer.WriteDeclaration("UTF-8");
  // Each entry: a node, and whether its element is being closed.
  std::vector<std::pair<const XmlNode*, bool>> pending{{root, false}};
  while (!pending.empty()) {
    auto [node, closing] = pending.back();
    pending.pop_back();
    if (closing) {
      writer.EndElement();
    } else if (!HasChildElement(node)) {
      writer.WriteElement(node->Name(), node->ChildText());
    } else {
      writer.StartElement(node->Name());
      pending.push_back({node, true});
      std::vector<const XmlNode*> children;
      for (const XmlNode* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
        children.push_back(child);
      for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back({*it, false});
    }
  }
  return writer.Finish();
}

// Walks the archive over the document as a reader of designs does, a bounded
// number of steps, reading each child's value in every form.
void WalkArchive(const std::string& input, size_t steps) {
  std::istringstream in(input);
  CXmlArchive ar(in, "Root");
  try {
    ar.LoadXmlFile();
    int depth = 0;
    CString name;
    while (steps-- > 0) {
      if (ar.GetNextElement(name)) {
        ar.LoadValueInt(name);
        ar.LoadValueDouble(name);
        ar.LoadValueBool(name);
        ar.LoadValueDword(name);
        ar.EnterElement();
        ++depth;
      } else if (depth > 0) {
        ar.LeaveElement();
        --depth;
      } else {
        break;
      }
    }
  } catch (CQorException&) {
  }
}

void CheckTextElement(const std::string& text) {
  std::ostringstream out;
  XmlWriter writer(out, false);
  writer.WriteElement("t", text);
  if (!writer.Finish()) return;
  std::istringstream in(out.str());
  XmlDocument copy;
  FuzzCheck(copy.Parse(in), "the writer made a document that does not parse");
}
}  // namespace

QORDATA_FUZZ_TARGET(xml_document) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  CheckTextElement(input);
  std::istringstream in(input);
  XmlDocument document;
  if (!document.Parse(in)) {
    FuzzCheck(document.Root() == nullptr && !document.ErrorMessage().empty(), "a failed parse left a tree");
    return;
  }
  WalkArchive(input, 4 * size + 16);
  std::ostringstream out;
  if (!Rewrite(document.Root(), out)) return;
  std::istringstream again(out.str());
  XmlDocument copy;
  FuzzCheck(copy.Parse(again), "a rewritten document does not parse");
  FuzzCheck(LeafTexts(copy.Root()) == LeafTexts(document.Root()), "a rewritten document changed its texts");
}
