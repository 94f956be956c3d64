#include "xml/xml_document.h"

#include <expat.h>

#include <istream>
#include <memory>
#include <utility>

namespace {

// Size of each piece of the stream handed to the parser.
constexpr int kChunkSize = 64 * 1024;

// The tree may take this much memory plus kBytesPerInputByte for every byte read. No
// document without entities comes near it (the densest, "<a/>x" repeated, needs about 30),
// so only entity expansion can hit the limit, and then the parse fails instead of growing.
constexpr std::size_t kFixedAllowance = 1024 * 1024;
constexpr std::size_t kBytesPerInputByte = 64;

struct ParserDeleter {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};
using ParserPtr = std::unique_ptr<XML_ParserStruct, ParserDeleter>;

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

// Turns the parser's events into nodes of one document. Expat keeps its own stack of open
// elements, so nothing here recurses with the nesting depth.
class XmlTreeBuilder {
 public:
  XmlTreeBuilder(XmlDocument& document, XML_Parser parser) : doc_(document), parser_(parser) {
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &XmlTreeBuilder::OnStart, &XmlTreeBuilder::OnEnd);
    XML_SetCharacterDataHandler(parser, &XmlTreeBuilder::OnText);
  }

  // Reads the stream to its end and feeds it to the parser. False once anything failed.
  bool Run(std::istream& in) {
    for (;;) {
      void* buffer = XML_GetBuffer(parser_, kChunkSize);
      if (buffer == nullptr) return ParserFailed();
      in.read(static_cast<char*>(buffer), kChunkSize);
      if (in.bad()) {
        doc_.Fail("read error on the input stream", 0, 0);
        return false;
      }
      const auto length = static_cast<int>(in.gcount());
      input_bytes_ += static_cast<std::size_t>(length);
      const bool last = !in;  // a short read means the end of the stream
      if (XML_ParseBuffer(parser_, length, last) != XML_STATUS_OK) return ParserFailed();
      if (last) return true;
    }
  }

 private:
  // After a stop the parser may still deliver an event or two (the end of an empty element
  // whose start was refused, for one); they must not touch the tree.
  static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** /*attributes*/) {
    auto* builder = static_cast<XmlTreeBuilder*>(self);
    if (!builder->stopped_) builder->StartElement(name);
  }
  static void XMLCALL OnEnd(void* self, const XML_Char* /*name*/) {
    auto* builder = static_cast<XmlTreeBuilder*>(self);
    if (builder->stopped_) return;
    builder->current_ = builder->current_->parent_;
    --builder->depth_;
  }
  static void XMLCALL OnText(void* self, const XML_Char* text, int length) {
    auto* builder = static_cast<XmlTreeBuilder*>(self);
    if (!builder->stopped_) builder->AddText(text, static_cast<std::size_t>(length));
  }

  void StartElement(const XML_Char* name) {
    if (depth_ == XmlDocument::kMaxDepth) {
      Stop("elements nested deeper than " + std::to_string(XmlDocument::kMaxDepth) + " levels");
      return;
    }
    XmlNode* node = Append(XmlNodeKind::kElement, name);
    if (node == nullptr) return;
    if (current_ == nullptr) doc_.root_ = node;
    current_ = node;
    ++depth_;
  }

  // The parser reports character data only inside the root element, in pieces; adjacent
  // pieces go into one text node.
  void AddText(const XML_Char* text, std::size_t length) {
    XmlNode* last = current_->last_child_;
    if (last != nullptr && !last->IsElement()) {
      if (Charge(length)) last->value_.append(text, length);
    } else {
      Append(XmlNodeKind::kText, std::string(text, length));
    }
  }

  // Makes a node as the last child of the current element; null when over budget.
  XmlNode* Append(XmlNodeKind kind, std::string value) {
    if (!Charge(sizeof(XmlNode) + value.size())) return nullptr;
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

  bool Charge(std::size_t bytes) {
    used_bytes_ += bytes;
    if (used_bytes_ <= kFixedAllowance + kBytesPerInputByte * input_bytes_) return true;
    Stop("document grows too large for its input size");
    return false;
  }

  // Ends the parse from inside a handler with our own reason at the current position.
  void Stop(const std::string& reason) {
    doc_.Fail(reason, XML_GetCurrentLineNumber(parser_), XML_GetCurrentColumnNumber(parser_) + 1);
    stopped_ = true;
    XML_StopParser(parser_, XML_FALSE);
  }

  bool ParserFailed() {
    if (!stopped_) {  // otherwise our own reason is already recorded
      const char* text = XML_ErrorString(XML_GetErrorCode(parser_));
      doc_.Fail(text != nullptr ? text : "", XML_GetCurrentLineNumber(parser_),
                XML_GetCurrentColumnNumber(parser_) + 1);
    }
    return false;
  }

  XmlDocument& doc_;
  XML_Parser parser_;
  XmlNode* current_ = nullptr;
  int depth_ = 0;
  bool stopped_ = false;
  std::size_t input_bytes_ = 0;
  std::size_t used_bytes_ = 0;
};

void XmlDocument::Fail(const std::string& message, unsigned long line, unsigned long column) {
  error_ = message;
  if (line != 0) {
    error_ += " at line " + std::to_string(line) + ", column " + std::to_string(column);
  }
  error_line_ = line;
  error_column_ = column;
}

bool XmlDocument::Parse(std::istream& in) {
  nodes_.clear();
  root_ = nullptr;
  Fail("", 0, 0);

  // Plain (not namespace-aware) parser; the document's own declaration picks the encoding.
  ParserPtr parser(XML_ParserCreate(nullptr));
  if (!parser) {
    Fail("out of memory", 0, 0);
    return false;
  }
  // Stated although it is expat's default: the external subset and parameter entities stay
  // unread. No external entity handler is installed, so external entities are skipped.
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

  XmlTreeBuilder builder(*this, parser.get());
  if (builder.Run(in)) return true;
  nodes_.clear();
  root_ = nullptr;
  return false;
}
