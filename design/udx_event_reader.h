// The XML design file read straight from the parser's events: each "Record" is loaded
// into a variable and handed on as soon as its element ends, with no element tree in
// between. What is taken, and what a failed read says, are exactly as when the file
// is walked through CXmlArchive (ReadUDX): the first "Header" child of the root
// gives the header line, the "Record" children after it are the variables, and the
// first one missing a child ends the merging.
#pragma once

#include <functional>

#include "design/udx_record.h"
#include "platform/cstring.h"
#include "xml/xml_events.h"

class CUDFRecord;

class UdxEventReader : public XmlEventHandler {
 public:
  // `record` takes each variable in document order and says whether it could be
  // merged (false fails the read with code 75).
  explicit UdxEventReader(std::function<bool(const CUDFRecord&)> record);

  void StartElement(const char* name) override;
  void EndElement() override;
  void Text(const char* text, std::size_t length, bool continued) override;

  // After the whole document parsed: 0 when it was read, else the error code, with
  // its text in `text` (a missing element: code 80, its name in the text).
  int Result(CString& text) const;
  // The header line, when the header was read whole.
  bool HeaderLine(CString& line) const;

 private:
  enum class Section { kNone, kHeader, kRecord };

  void EndHeader();
  void EndRecord();
  void Fail(int code, const CString& text);

  std::function<bool(const CUDFRecord&)> m_record;
  int m_nDepth = 0;
  CString m_strRoot;
  Section m_section = Section::kNone;
  bool m_bHeaderRead = false;
  CString m_strHeaderLine;
  // The texts of the element being read, which of them are present, and which one
  // takes the text now (-1: none).
  UdxRecordTexts m_texts;
  bool m_bPresent[UdxRecordTexts::kCount] = {};
  int m_nCapturing = -1;
  int m_nFailure = 0;
  CString m_strFailure;
};
