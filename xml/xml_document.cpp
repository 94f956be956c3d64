/*
 * Builds and navigates the element tree: Parse runs the event parser with an XmlTreeBuilder, which
 * appends every element and text node to the document's deque and links parent, first/last child
 * and next sibling pointers as events arrive. Navigation follows those sibling links and passes
 * over text nodes. A failed parse keeps the parser's message and position but drops any partial
 * tree.
 */
#include "xml/xml_document.h"

#include <istream>
#include <utility>

#include "xml/xml_events.h"

namespace {
// A function-local static lets Name and Text return a reference that stays valid for the wrong
// kind of node.
const std::string& EmptyString() {
  static const std::string empty;
  return empty;
}
}  // namespace

XmlNode::XmlNode(XmlNodeKind kind, std::string value) : kind_(kind), value_(std::move(value)) {}

const std::string& XmlNode::Name() const { return IsElement() ? value_ : EmptyString(); }

const std::string& XmlNode::Text() const { return IsElement() ? EmptyString() : value_; }

const XmlNode* XmlNode::FirstChildElement() const {
  const XmlNode* child = first_child_;
  // When the first child is text, the search continues from its next sibling, so that text node is
  // skipped.
  return child == nullptr || child->IsElement() ? child : child->NextSiblingElement();
}

const XmlNode* XmlNode::NextSiblingElement() const {
  const XmlNode* node = next_sibling_;
  while (node != nullptr && !node->IsElement()) node = node->next_sibling_;
  return node;
}

const XmlNode* XmlNode::FindChildElement(const std::string& name) const {
  const XmlNode* child = FirstChildElement();
  while (child != nullptr && child->value_ != name) child = child->NextSiblingElement();
  return child;
}

std::string XmlNode::ChildText() const {
  std::string text;
  for (const XmlNode* child = first_child_; child != nullptr; child = child->next_sibling_) {
    if (!child->IsElement()) text += child->value_;
  }
  return text;
}

static_assert(sizeof(XmlNode) <= XmlEventParser::kNodeCost, "the parse limit counts at least a node per event");

// Turns the parser's events into nodes of one document; the parser has already
// counted each against the size limit.
class XmlTreeBuilder : public XmlEventHandler {
 public:
  explicit XmlTreeBuilder(XmlDocument& document) : doc_(document) {}

  void StartElement(const char* name) override {
    XmlNode* node = Append(XmlNodeKind::kElement, name);
    // The first element seen, while no element is open, becomes the root.
    if (current_ == nullptr) doc_.root_ = node;
    current_ = node;
  }

  // Closing an element moves back to its parent; after the root closes, current_ is null again.
  void EndElement() override { current_ = current_->parent_; }

  // Adjacent pieces of text go into one text node.
  void Text(const char* text, std::size_t length, bool continued) override {
    if (continued) {
      // Continued text is added to the current element's last child, the text node that the
      // previous Text call appended.
      current_->last_child_->value_.append(text, length);
    } else {
      Append(XmlNodeKind::kText, std::string(text, length));
    }
  }

 private:
  // Makes a node as the last child of the current element.
  XmlNode* Append(XmlNodeKind kind, std::string value) {
    // emplace_back on a deque never moves existing nodes, so the raw pointers linking them stay
    // valid.
    XmlNode* node = &doc_.nodes_.emplace_back(kind, std::move(value));
    node->parent_ = current_;
    if (current_ != nullptr) {
      if (current_->last_child_ == nullptr) {
        current_->first_child_ = node;
      } else {
        current_->last_child_->next_sibling_ = node;
      }
      current_->last_child_ = node;
    }
    return node;
  }

  XmlDocument& doc_;
  XmlNode* current_ = nullptr;
};

bool XmlDocument::Parse(std::istream& in) {
  // A reparse starts from an empty tree, which invalidates every node pointer handed out by the
  // earlier parse.
  nodes_.clear();
  root_ = nullptr;
  XmlEventParser parser;
  XmlTreeBuilder builder(*this);
  const bool parsed = parser.Parse(in, builder);
  // The error fields are copied on success as well, so earlier error details never survive a
  // successful parse.
  error_ = parser.ErrorMessage();
  error_line_ = parser.ErrorLine();
  error_column_ = parser.ErrorColumn();
  if (parsed) return true;
  // The nodes built before the failure are dropped, so Root() is null and no partial tree is
  // reachable.
  nodes_.clear();
  root_ = nullptr;
  return false;
}
