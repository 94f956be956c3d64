/*
 * Implements CXmlArchive over standard streams, in one of two modes fixed at construction. Loading
 * parses the whole input into an XmlDocument on LoadXmlFile and then moves a cursor of current
 * element and current child. FindElement and GetNextElement set the child, EnterElement descends
 * into it, and LeaveElement climbs back with the left element as the child, so a sibling walk
 * resumes after it. Storing opens the root in the constructor, nests elements with AddElementBegin
 * and AddElementEnd, and ends with SaveXmlFile, after which every write raises. Calls in the wrong
 * mode, before a load or after saving raise CQorException.
 */
#include "xml/xml_archive.h"

#include <istream>
#include <ostream>
#include <string>

#include "framework/last_error.h"
#include "platform/string_format.h"
#include "xml/xml_document.h"
#include "xml/xml_events.h"
#include "xml/xml_values.h"
#include "xml/xml_writer.h"

// What the storing copies of one archive share: one writer over one stream.
struct CXmlArchive::Output {
  explicit Output(std::ostream& stream) : out(stream), writer(stream, true) {}

  std::ostream& out;
  XmlWriter writer;
  // The root opened by the constructor is not counted, so AddElementEnd can never close it.
  std::size_t openElements = 0;  // opened by AddElementBegin and not yet ended
  // This is set by the first SaveXmlFile, and OpenOutput refuses every write after it.
  bool saved = false;
};

namespace {

constexpr const char* kNotStoring = "CXmlArchive: a loading archive cannot write";
constexpr const char* kNotLoading = "CXmlArchive: a storing archive cannot read";
constexpr const char* kNotLoaded = "CXmlArchive: no XML file loaded";
constexpr const char* kFinished = "CXmlArchive: the XML file is already finished";
constexpr const char* kNoOpenElement = "CXmlArchive: no open element to end";

[[noreturn]] void Raise(const char* text) { throw CQorException(text); }

// Null names and texts become empty strings rather than being handed to the writer.
std::string OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// The root name is ignored, so a document with any root loads.
CXmlArchive::CXmlArchive(std::istream& in, const char* /*rootName*/) : m_bLoading(true), m_pInput(&in) {}

CXmlArchive::CXmlArchive(std::ostream& out, const char* rootName)
    : m_bLoading(false), m_pOutput(std::make_shared<Output>(out)) {
  XmlWriter& writer = m_pOutput->writer;
  writer.WriteDeclaration("UTF-8");
  writer.WriteDocumentType("Zulmar-UDX", "");
  writer.StartElement(OrEmpty(rootName));
}

CXmlArchive::~CXmlArchive() { Close(); }

// The cursor pointers point into the document, so they are cleared along with it. After Close,
// reads raise "no XML file loaded" and writes raise "already finished".
void CXmlArchive::Close() {
  m_pDocument.reset();
  m_pCurrentElement = nullptr;
  m_pCurrentChild = nullptr;
  m_pOutput.reset();
}

void CXmlArchive::LoadXmlFile() {
  if (!m_bLoading) Raise(kNotLoading);
  auto document = std::make_shared<XmlDocument>();
  // The new document is committed only after a successful parse, so a failed load leaves the
  // archive's previous document and cursor as they were.
  if (!document->Parse(*m_pInput)) Raise(XmlLoadFailureText(document->ErrorMessage()).c_str());
  // Loading starts at the root with no current child, which is what FindElement and GetNextElement
  // expect.
  m_pCurrentElement = document->Root();
  m_pCurrentChild = nullptr;
  m_pDocument = std::move(document);
}

bool CXmlArchive::SaveXmlFile() {
  Output& output = OpenOutput();
  // saved is set before Finish, so even a failed finish ends the output.
  output.saved = true;
  if (output.writer.Finish()) return true;
  // Setting failbit makes the caller's stream report a failed save as well.
  output.out.setstate(std::ios::failbit);
  return false;
}

void CXmlArchive::AddElementBegin(const char* name) {
  Output& output = OpenOutput();
  output.writer.StartElement(OrEmpty(name));
  ++output.openElements;
}

void CXmlArchive::AddElementEnd() {
  Output& output = OpenOutput();
  // Once every AddElementBegin has been matched, a further end raises rather than closing the
  // root.
  if (output.openElements == 0) Raise(kNoOpenElement);
  --output.openElements;
  output.writer.EndElement();
}

void CXmlArchive::AddValue(const char* name, const char* text) {
  OpenOutput().writer.WriteElement(OrEmpty(name), OrEmpty(text));
}

void CXmlArchive::AddValue(const char* name, int value) { AddValue(name, std::to_string(value).c_str()); }

void CXmlArchive::AddValue(const char* name, unsigned long value) { AddValue(name, std::to_string(value).c_str()); }

void CXmlArchive::AddValue(const char* name, bool value) { AddValue(name, value ? "TRUE" : "FALSE"); }

void CXmlArchive::AddValue(const char* name, double value, const char* format) {
  std::string fixed = OrEmpty(format);
  // The last 'd' becomes 'f', so "%d" becomes "%f" and prints the double as a floating value; a
  // null format stays empty.
  const std::size_t d = fixed.rfind('d');
  if (d != std::string::npos) fixed[d] = 'f';
  AddValue(name, PrintXmlDouble(fixed, value).c_str());
}

void CXmlArchive::FindElement(const char* name) {
  const XmlNode* element = LoadedElement();
  const std::string wanted = OrEmpty(name);
  const XmlNode* child = element->FindChildElement(wanted);
  if (child == nullptr) {
    // For example, loading "<Design/>" while looking for Vars raises "XML Element <Design>.<Vars>
    // not found".
    Raise(qordata::FormatString("XML Element <%s>.<%s> not found", element->Name().c_str(), wanted.c_str()));
  }
  m_pCurrentChild = child;
}

void CXmlArchive::EnterElement() {
  LoadedElement();
  // The current child is only ever an element, so the one wrong child is none at all.
  if (m_pCurrentChild == nullptr) Raise("Wrong XML Element <>");
  m_pCurrentElement = m_pCurrentChild;
  m_pCurrentChild = nullptr;
}

void CXmlArchive::LeaveElement() {
  const XmlNode* element = LoadedElement();
  if (element->Parent() == nullptr) {
    Raise(qordata::FormatString("CXmlArchive: cannot leave the root element <%s>", element->Name().c_str()));
  }
  // The element being left becomes the current child, so the next GetNextElement continues with
  // its next sibling.
  m_pCurrentChild = element;
  m_pCurrentElement = element->Parent();
}

void CXmlArchive::LoadElementBegin(const char* name) {
  FindElement(name);
  EnterElement();
}

void CXmlArchive::LoadElementEnd() { LeaveElement(); }

bool CXmlArchive::GetNextElement(CString& name) {
  const XmlNode* element = LoadedElement();
  // Right after entering, the child is null, so the walk starts at the first child element. After
  // the last child it returns false and leaves the child null, so a further call starts over at
  // the first child.
  m_pCurrentChild = m_pCurrentChild != nullptr ? m_pCurrentChild->NextSiblingElement() : element->FirstChildElement();
  if (m_pCurrentChild == nullptr) return false;
  name = m_pCurrentChild->Name();
  return true;
}

CString CXmlArchive::LoadValue(const char* name) {
  // This leaves the value's element as the current child, which moves any sibling walk in progress
  // to it.
  FindElement(name);
  return GetNodeText(m_pCurrentChild);
}

// Tests of this archive expect text beyond int's range to saturate, for example a megabyte of
// nines gives 2147483647.
int CXmlArchive::LoadValueInt(const char* name) { return XmlTextToInt(LoadValue(name).str()); }

// The value goes through the int parse, so its range is int's, and it is then cast to unsigned.
std::uint32_t CXmlArchive::LoadValueDword(const char* name) { return static_cast<std::uint32_t>(LoadValueInt(name)); }

double CXmlArchive::LoadValueDouble(const char* name) { return XmlTextToDouble(LoadValue(name).str()); }

bool CXmlArchive::LoadValueBool(const char* name) { return XmlTextIsTrue(LoadValue(name)); }

// A null node gives empty text.
CString CXmlArchive::GetNodeText(const XmlNode* node) const { return node != nullptr ? node->ChildText() : std::string(); }

const XmlNode* CXmlArchive::LoadedElement() const {
  // Every read goes through this check of mode and loaded document.
  if (!m_bLoading) Raise(kNotLoading);
  if (m_pCurrentElement == nullptr) Raise(kNotLoaded);
  return m_pCurrentElement;
}

CXmlArchive::Output& CXmlArchive::OpenOutput() {
  if (m_bLoading) Raise(kNotStoring);
  // Every write goes through this check, so nothing is written after SaveXmlFile or Close.
  if (m_pOutput == nullptr || m_pOutput->saved) Raise(kFinished);
  return *m_pOutput;
}
