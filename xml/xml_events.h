// The parser's events, checked: one pass of expat over a document that hands its
// element starts, ends and character data to a handler, with the limits every
// reader of outside XML needs. The element tree (xml_document.h) is built from these
// events, and so is anything that reads a document without keeping it.
//
// Nothing is loaded from outside the document: external entities and external
// document-type subsets stay unread (a reference to an external entity yields no
// text). Internal entities are expanded under the parser's guard against exponential
// expansion, and the events of a document may not add up to more than a fixed
// multiple of its input size (see Charge), so expansion fails the parse instead of
// growing. Namespace prefixes are not interpreted ("a:b" is simply a name);
// attributes, comments, processing instructions and the document type are dropped.
// Names and text are in the host's code page (platform/code_page.h), whatever
// the document's own encoding was.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

class CFile;

// What a reader does with the events. Character data comes only inside the root
// element and may come in pieces; `continued` is true for a piece that directly
// follows another piece (no element start or end between them).
class XmlEventHandler {
 public:
  virtual ~XmlEventHandler() = default;
  virtual void StartElement(const char* name) = 0;
  virtual void EndElement() = 0;
  virtual void Text(const char* text, std::size_t length, bool continued) = 0;
};

class XmlEventParser {
 public:
  // Elements nested deeper than this fail the parse.
  static constexpr int kMaxDepth = 10000;
  // What each element and each run of text counts against the size limit besides
  // its characters: at least what a tree node holding it takes.
  static constexpr std::size_t kNodeCost = 72;

  // Reads the input to its end in pieces and hands its events to `handler`. True on
  // success; on failure no further event is delivered and ErrorMessage() says why.
  bool Parse(std::istream& in, XmlEventHandler& handler);
  bool Parse(CFile& file, XmlEventHandler& handler);

  // Why the last Parse failed: the parser's description followed by " at line L,
  // column C" when the position is known. Empty after a successful parse.
  const std::string& ErrorMessage() const { return error_; }
  // Where the last Parse failed, both counted from 1; 0 when unknown (a read error).
  unsigned long ErrorLine() const { return error_line_; }
  unsigned long ErrorColumn() const { return error_column_; }

 private:
  class Run;
  // Fills `buffer` with up to `size` bytes of the input: how many, or -1 on a read error.
  using ReadPiece = std::function<long(char* buffer, int size)>;

  bool Parse(const ReadPiece& read, XmlEventHandler& handler);
  void Fail(const std::string& message, unsigned long line, unsigned long column);

  std::string error_;
  unsigned long error_line_ = 0;
  unsigned long error_column_ = 0;
};

// "Couldn't load XML file: " and the reason, or "Couldn't load XML file" alone when
// there is none: what a reader that loads a whole XML file says of a failed parse.
std::string XmlLoadFailureText(const std::string& reason);
