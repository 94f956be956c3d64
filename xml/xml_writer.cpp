#include "xml/xml_writer.h"

#include <ostream>
#include <utility>

#include "platform/code_page.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The ASCII part of XML's Name production; all names this module writes are in it.
bool IsPlainName(const std::string& name) {
  if (name.empty() || !(IsAsciiLetter(name[0]) || name[0] == '_' || name[0] == ':')) return false;
  for (char c : name) {
    if (!(IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == ':' || c == '-' || c == '.')) {
      return false;
    }
  }
  return true;
}

bool IsEncodingName(const std::string& name) {
  if (name.empty() || !IsAsciiLetter(name[0])) return false;
  for (char c : name) {
    if (!(IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.' || c == '_' || c == '-')) return false;
  }
  return true;
}

// Printable ASCII without the double quote that would end the literal.
bool IsPlainSystemId(const std::string& id) {
  for (char c : id) {
    if (c < 0x20 || c > 0x7e || c == '"') return false;
  }
  return true;
}

bool EqualsNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// `text` as element content that a parser turns back into the same bytes. The carriage
// return is written as a reference because a parser folds line ends into line feeds.
std::string EscapeText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      case '\r': out += "&#13;"; continue;
      case '\t':
      case '\n': out += c; continue;
      default: break;
    }
    if (static_cast<unsigned char>(c) < 0x20) continue;  // no form of these exists in XML 1.0
    out += c;
  }
  return out;
}

}  // namespace

XmlWriter::XmlWriter(std::ostream& out, bool indent) : out_(out), indent_(indent) {}

void XmlWriter::WriteDeclaration(const std::string& encoding) {
  if (anything_written_ || !IsEncodingName(encoding)) return Refuse();
  out_ << "<?xml version=\"1.0\" encoding=\"" << encoding << "\"?>";
  utf8_ = EqualsNoCase(encoding, "UTF-8");
  anything_written_ = true;
}

void XmlWriter::WriteDocumentType(const std::string& name, const std::string& system_id) {
  if (doctype_written_ || root_written_ || !IsPlainName(name) || !IsPlainSystemId(system_id)) {
    return Refuse();
  }
  NewLine(0);
  out_ << "<!DOCTYPE " << name << " SYSTEM \"" << system_id << "\">";
  doctype_written_ = true;
}

void XmlWriter::StartElement(const std::string& name) { Open(name); }

void XmlWriter::EndElement() {
  if (open_.empty()) return Refuse();
  const OpenElement element = std::move(open_.back());
  open_.pop_back();
  // An element holding only text keeps its end tag on the same line, so that indentation
  // never adds whitespace to a text.
  if (element.has_child_elements) NewLine(open_.size());
  out_ << "</" << element.name << '>';
}

void XmlWriter::WriteElement(const std::string& name, const std::string& text) {
  if (!Open(name)) return;
  out_ << EscapeText(utf8_ ? qordata::HostToUtf8(text) : text);
  EndElement();
}

bool XmlWriter::Finish() {
  if (!root_written_) Refuse();
  while (!open_.empty()) EndElement();
  if (indent_) out_ << '\n';
  out_.flush();
  return !out_.fail();
}

bool XmlWriter::Open(const std::string& name) {
  if (!IsPlainName(name) || (open_.empty() && root_written_)) {
    Refuse();
    return false;
  }
  NewLine(open_.size());
  out_ << '<' << name << '>';
  if (!open_.empty()) open_.back().has_child_elements = true;
  open_.push_back(OpenElement{name, false});
  root_written_ = true;
  return true;
}

// With indentation, starts a new line indented for `depth` enclosing elements, except at
// the very start of the output.
void XmlWriter::NewLine(std::size_t depth) {
  if (indent_ && anything_written_) out_ << '\n' << std::string(depth, '\t');
  anything_written_ = true;
}

void XmlWriter::Refuse() { out_.setstate(std::ios::failbit); }
