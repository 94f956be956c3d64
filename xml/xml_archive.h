// CXmlArchive: an element-by-element archive over an XML document, the way designs and
// variables are written to and read from XML. An archive is either storing (built on an
// output stream, writing as it goes) or loading (built on an input stream, parsed whole by
// LoadXmlFile and then walked one element at a time). All values are element text.
//
// Failures are raised as CQorException (code 11): a missing element, a malformed
// document, and any call that does not fit the archive's state (a loading call on a
// storing archive and vice versa, reading before LoadXmlFile, writing after SaveXmlFile,
// ending an element that is not open, leaving the root). Nothing in here crashes on a
// misused archive or on hostile input.
//
// Numbers are written and read as in the C locale (a point as decimal separator) without
// switching the process locale, so the caller's locale neither leaks in nor gets changed.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "platform/cstring.h"
#include "platform/export.h"

class XmlDocument;
class XmlNode;
class XmlWriter;

class QORDATA_API CXmlArchive {
 public:
  // A loading archive on `in`; nothing is read until LoadXmlFile. The document's root
  // element may have any name: the root name is only used for writing.
  CXmlArchive(std::istream& in, const char* rootName);

  // A storing archive on `out`, which must outlive every copy of the archive. Writes the
  // declaration (UTF-8), the document type "Zulmar-UDX" with an empty system identifier,
  // and opens the root element `rootName`. Every element starts on a new line, indented by
  // one tab per level.
  CXmlArchive(std::ostream& out, const char* rootName);

  // Copies share what they work on: a loading copy shares the parsed document and walks
  // it on its own from the copied position; a storing copy writes into the same output.
  // The document or writer goes with the last archive holding it.
  CXmlArchive(const CXmlArchive& other) = default;
  CXmlArchive& operator=(const CXmlArchive& other) = default;
  virtual ~CXmlArchive();

  // Loading: parses the whole input stream (whitespace between elements kept as text, no
  // namespace processing) and makes the root element the current element. A malformed
  // document raises "Couldn't load XML file: <parser's message>" and leaves the archive
  // as it was.
  void LoadXmlFile();

  // Storing: closes every open element and the root, ends the document and flushes. True
  // when the whole document reached the stream; otherwise the stream's failbit is set. No
  // storing call is allowed afterwards.
  bool SaveXmlFile();

  bool IsLoading() const { return m_bLoading; }

  // Storing: opens an element inside the innermost open one.
  void AddElementBegin(const char* name);
  // Storing: closes the element most recently opened by AddElementBegin and still open.
  // The root is never closed here (SaveXmlFile does it).
  void AddElementEnd();

  // Storing: a whole element holding the value as text. Null names and texts count as
  // empty; a name that is not a plain XML name makes the document fail at SaveXmlFile.
  void AddValue(const char* name, const char* text);
  void AddValue(const char* name, int value);            // "%d"
  void AddValue(const char* name, unsigned long value);  // "%lu"
  void AddValue(const char* name, bool value);           // "TRUE" or "FALSE"
  // The format's last 'd' becomes 'f' ("%6.2d" prints as "%6.2f"), then the value is
  // printed with it. A format that cannot print exactly one double (any other conversion,
  // '*', a length other than 'l', more than three digits of width or precision, the
  // grouping flag, or null) is not used: the value is then written in its shortest form
  // that reads back exactly.
  void AddValue(const char* name, double value, const char* format);

  // Loading: the current child becomes the current element and the current child is
  // cleared. Without a current child raises "Wrong XML Element <>".
  void EnterElement();
  // Loading: the current element becomes the current child and its parent the current
  // element. Raises at the root element.
  void LeaveElement();
  // Loading: FindElement(name) then EnterElement / LeaveElement.
  void LoadElementBegin(const char* name);
  void LoadElementEnd();

  // Loading: moves the current child to the next child element of the current element
  // (the first one when there is no current child), passing over text. Stores its name
  // and returns true; at the end returns false and clears the current child, so that a
  // further call starts again from the first child.
  bool GetNextElement(CString& name);

  // Loading: FindElement(name), then that element's text (its text children joined, any
  // whitespace kept; text inside nested elements left out).
  CString LoadValue(const char* name);
  // Like atoi, but a number beyond int saturates at INT_MIN / INT_MAX.
  int LoadValueInt(const char* name);
  // LoadValueInt's number as a 32-bit unsigned value (so "-1" gives 4294967295).
  std::uint32_t LoadValueDword(const char* name);
  // Like strtod in the C locale: 0 for a non-number, +-HUGE_VAL beyond the range.
  double LoadValueDouble(const char* name);
  // True when the text equals "TRUE" ignoring case (no blanks allowed around it).
  bool LoadValueBool(const char* name);
  void LoadValue(const char* name, int& value) { value = LoadValueInt(name); }
  void LoadValue(const char* name, double& value) { value = LoadValueDouble(name); }
  void LoadValue(const char* name, bool& value) { value = LoadValueBool(name); }
  void LoadValue(const char* name, CString& value) { value = LoadValue(name); }

 protected:
  // Loading: the first child element of the current element named exactly `name` becomes
  // the current child. Raises "XML Element <current>.<name> not found" when there is none.
  void FindElement(const char* name);

  // The texts of `node`'s text children joined in order.
  CString GetNodeText(const XmlNode* node) const;

  // Lets go of the document or the writer; the archive can do nothing more afterwards.
  void Close();

 private:
  struct Output;

  // The current element after checking that a document is loaded.
  const XmlNode* LoadedElement() const;
  // The output after checking that this archive stores and has not been saved.
  Output& OpenOutput();

  bool m_bLoading;
  std::istream* m_pInput = nullptr;
  std::shared_ptr<const XmlDocument> m_pDocument;
  const XmlNode* m_pCurrentElement = nullptr;
  const XmlNode* m_pCurrentChild = nullptr;
  std::shared_ptr<Output> m_pOutput;
};
