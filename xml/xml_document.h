// Element tree of an XML document, read whole from a stream. This is all the reading side
// of the design archive needs: element names, text, and navigation between them.
//
// Only elements and text are kept. Attributes, comments, processing instructions and the
// document type are read and dropped. Namespace prefixes are not interpreted ("a:b" is
// simply a name). Names and text are in the host's code page (platform/code_page.h),
// whatever the document's own encoding was.
#pragma once
#include <cstddef>
#include <deque>
#include <iosfwd>
#include <string>

#include "xml/xml_events.h"

class XmlTreeBuilder;

enum class XmlNodeKind { kElement, kText };

// One element or text node. Nodes live inside their XmlDocument and are only handed out
// as const pointers that stay valid until the document parses again or is destroyed.
class XmlNode {
 public:
  // A lone node without relatives; XmlDocument makes and links them while parsing.
  XmlNode(XmlNodeKind kind, std::string value);
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  XmlNodeKind Kind() const { return kind_; }
  bool IsElement() const { return kind_ == XmlNodeKind::kElement; }

  // The element's name; empty for a text node.
  const std::string& Name() const;
  // The text node's characters, all adjacent character data and CDATA sections of the
  // document merged into one node; empty for an element.
  const std::string& Text() const;

  // Relatives, or null when there is none. Children are in document order.
  const XmlNode* Parent() const { return parent_; }
  const XmlNode* FirstChild() const { return first_child_; }
  const XmlNode* LastChild() const { return last_child_; }
  const XmlNode* NextSibling() const { return next_sibling_; }

  // Like FirstChild / NextSibling, but passing over text nodes.
  const XmlNode* FirstChildElement() const;
  const XmlNode* NextSiblingElement() const;

  // The first child element named exactly `name`, or null.
  const XmlNode* FindChildElement(const std::string& name) const;

  // The texts of this node's text children joined in order, whitespace included. Text
  // inside child elements is not part of it.
  std::string ChildText() const;

 private:
  friend class XmlTreeBuilder;

  XmlNodeKind kind_;
  std::string value_;  // name of an element, characters of a text node
  XmlNode* parent_ = nullptr;
  XmlNode* first_child_ = nullptr;
  XmlNode* last_child_ = nullptr;
  XmlNode* next_sibling_ = nullptr;
};

// A parsed document: its root element and the nodes beneath it, built from the checked
// events of xml_events.h, under their limits: nothing loaded from outside the stream, and
// the tree no larger than a fixed multiple of the input size.
class XmlDocument {
 public:
  // Elements nested deeper than this fail the parse.
  static constexpr int kMaxDepth = XmlEventParser::kMaxDepth;

  XmlDocument() = default;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Reads `in` to its end and builds the tree, replacing any earlier one. True on success.
  // On failure the tree is empty and ErrorMessage() says why.
  bool Parse(std::istream& in);

  // The root element; null before a successful parse.
  const XmlNode* Root() const { return root_; }

  // Why the last Parse failed: the parser's description followed by " at line L, column C"
  // when the position is known. Empty after a successful parse.
  const std::string& ErrorMessage() const { return error_; }
  // Where the last Parse failed, both counted from 1; 0 when unknown (e.g. a read error).
  unsigned long ErrorLine() const { return error_line_; }
  unsigned long ErrorColumn() const { return error_column_; }

 private:
  friend class XmlTreeBuilder;

  // Owning all nodes flat (instead of each parent owning its children) keeps destruction
  // free of recursion however deep the tree is; a deque never moves its elements.
  std::deque<XmlNode> nodes_;
  const XmlNode* root_ = nullptr;
  std::string error_;
  unsigned long error_line_ = 0;
  unsigned long error_column_ = 0;
};
