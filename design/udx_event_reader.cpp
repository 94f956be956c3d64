/*
 * Turns the parser's start, text and end events into the texts of the header and of each record,
 * using the element depth so that only the root's children and their direct children count. A
 * depth-2 element is taken as the Header until one has ended, and as a Record only after that; any
 * other element, and anything deeper than a field, is ignored. On a section's end the presence
 * flags are checked: the header builds the header line, and a record is loaded into a scratch
 * variable and handed to the callback. After the first failure no later section is captured, and
 * Result reports that failure once parsing is done.
 */
#include "design/udx_event_reader.h"

#include <cstring>
#include <utility>

#include "design/udf_record.h"
#include "framework/formatting.h"
#include "platform/string_format.h"

namespace {
// Where the elements sit: the root, its children, their children.
enum Level { kRoot = 1, kSection = 2, kField = 3 };

// The header's children in the order they are looked for.
const char* const kHeaderNames[] = {"Date", "Version", "DocType"};
// Must equal the length of kHeaderNames. The header uses the same m_texts slots and m_bPresent
// flags as a record, so it must not exceed UdxRecordTexts::kCount.
constexpr int kHeaderCount = 3;

int IndexOf(const char* name, const char* const* names, int count) {
  for (int n = 0; n < count; ++n) {
    if (std::strcmp(name, names[n]) == 0) return n;
  }
  return -1;
}

CString NotFound(const char* parent, const char* child) {
  return qordata::FormatString("XML Element <%s>.<%s> not found", parent, child);
}
}  // namespace

UdxEventReader::UdxEventReader(std::function<bool(const CUDFRecord&)> record) : m_record(std::move(record)) {}

void UdxEventReader::StartElement(const char* name) {
  ++m_nDepth;
  if (m_nDepth == kRoot) {
    m_strRoot = name;
  } else if (m_nDepth == kSection) {
    m_section = Section::kNone;
    // After a failure every later section stays kNone, so nothing more is captured or merged and
    // the stored failure is never overwritten.
    if (m_nFailure != 0) return;
    if (!m_bHeaderRead && std::strcmp(name, "Header") == 0) {
      m_section = Section::kHeader;
    } else if (m_bHeaderRead && std::strcmp(name, "Record") == 0) {
      m_section = Section::kRecord;
    }
    // Presence is reset at every depth-2 start, ignored sections included, so no flag carries over
    // from one section to the next.
    for (bool& present : m_bPresent) present = false;
  } else if (m_nDepth == kField && m_section != Section::kNone) {
    // Only the first child of each name counts.
    const int field = m_section == Section::kHeader ? IndexOf(name, kHeaderNames, kHeaderCount)
                                                    : IndexOf(name, UdxRecordTexts::kNames, UdxRecordTexts::kCount);
    // A second child with the same name returns here and adds nothing, so the first one's text
    // wins; an unknown name gives -1 and is skipped.
    if (field < 0 || m_bPresent[field]) return;
    m_bPresent[field] = true;
    // Clears the text left in this slot by the previous section before the new text is appended.
    m_texts.text[field].Empty();
    m_nCapturing = field;
  }
}

void UdxEventReader::EndElement() {
  if (m_nDepth == kField) {
    m_nCapturing = -1;
  } else if (m_nDepth == kSection) {
    if (m_section == Section::kHeader) EndHeader();
    if (m_section == Section::kRecord) EndRecord();
    m_section = Section::kNone;
  }
  // Decremented only after the checks above, so they see the level of the element that is closing.
  --m_nDepth;
}

// Text inside a field's own child elements is not the field's text.
void UdxEventReader::Text(const char* text, std::size_t length, bool /*continued*/) {
  if (m_nDepth == kField && m_nCapturing >= 0) m_texts.text[m_nCapturing].str().append(text, length);
}

void UdxEventReader::EndHeader() {
  m_bHeaderRead = true;
  for (int n = 0; n < kHeaderCount; ++n) {
    // m_bHeaderRead is set before this check. A header that lacks a child is therefore still the
    // one header: later Header elements are ignored, and the 80 stored here is what Result
    // reports.
    if (!m_bPresent[n]) return Fail(80, NotFound("Header", kHeaderNames[n]));
  }
  const CString& date = m_texts.text[0];
  const CString& version = m_texts.text[1];
  const CString& docType = m_texts.text[2];
  m_strHeaderLine = docType + " " + version + " " + date;
}

void UdxEventReader::EndRecord() {
  for (int n = 0; n < UdxRecordTexts::kCount; ++n) {
    if (!m_bPresent[n]) return Fail(80, NotFound("Record", UdxRecordTexts::kNames[n]));
  }
  CUDFRecord scratch;
  LoadUdxRecord(scratch, m_texts);
  // A record that fails to merge is reported as code 75. The record's texts were complete, so this
  // is not a missing-element error.
  if (!m_record(scratch)) Fail(75, "CUserRecDB::Read");
}

void UdxEventReader::Fail(int code, const CString& text) {
  m_nFailure = code;
  m_strFailure = text;
}

// A stored failure is reported first. Without one, a document that never closed a Header gives 80
// naming the root, e.g. "XML Element <XmlDocument>.<Header> not found".
int UdxEventReader::Result(CString& text) const {
  if (m_nFailure != 0) {
    text = m_strFailure;
    return m_nFailure;
  }
  if (!m_bHeaderRead) {
    text = NotFound(m_strRoot, "Header");
    return 80;
  }
  return 0;
}

bool UdxEventReader::HeaderLine(CString& line) const {
  if (m_strHeaderLine.IsEmpty()) return false;
  line = m_strHeaderLine;
  return true;
}
