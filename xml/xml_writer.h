// Writes an XML document of elements and text to a stream, one call per piece, in the form
// XmlDocument reads back.
//
// Misuse that would make the output ill-formed (a name that is not a plain ASCII XML
// name, an end without an open element, a second root, a declaration or document type in
// the wrong place, a quote in the system identifier) writes nothing and sets the stream's
// failbit, so the stream writes nothing more and Finish reports the failure.
#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

class XmlWriter {
 public:
  // Writes to `out`, which must outlive the writer. With `indent`, every element starts on
  // a new line, indented by one tab per enclosing element; without it no whitespace is
  // added at all.
  XmlWriter(std::ostream& out, bool indent);
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;

  // Writes <?xml version="1.0" encoding="..."?>. REQUIRES: nothing written yet.
  //
  // For UTF-8 (also the default with no declaration) text is in the host's code page
  // and written as qordata::HostToUtf8 gives it (platform/code_page.h), so that every
  // byte reads back; for any other encoding it is taken to be in that encoding and
  // written unchanged.
  void WriteDeclaration(const std::string& encoding);

  // Writes <!DOCTYPE name SYSTEM "system_id">. REQUIRES: no element and no document type
  // written yet.
  void WriteDocumentType(const std::string& name, const std::string& system_id);

  // Opens an element inside the innermost open one (or as the root).
  void StartElement(const std::string& name);

  // Closes the innermost open element. REQUIRES: an element is open.
  void EndElement();

  // Writes a whole element holding `text`. The text reads back byte for byte, except that
  // characters XML cannot carry at all (NUL and the control characters other than tab,
  // line feed and carriage return) are left out.
  void WriteElement(const std::string& name, const std::string& text);

  // Closes every element still open, ends the last line and flushes. True when the whole
  // document reached the stream: false if the stream failed or was refused misuse, or if
  // no root element was written.
  bool Finish();

 private:
  struct OpenElement {
    std::string name;
    bool has_child_elements;
  };

  bool Open(const std::string& name);
  void NewLine(std::size_t depth);
  void Refuse();

  std::ostream& out_;
  const bool indent_;
  bool utf8_ = true;
  bool anything_written_ = false;
  bool doctype_written_ = false;
  bool root_written_ = false;
  std::vector<OpenElement> open_;
};
