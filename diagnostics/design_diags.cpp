/*
 * Builds warnings from message codes by looking each code up in the error message database and
 * splitting its text into labelled sections. Warnings are kept per variable in an ID-ordered map
 * and for the whole design in an append-only list. Each collection has its own cursor for the
 * First/Next walks. The map cursor is an iterator, so Clear and copying must reset or translate
 * it.
 */
#include "diagnostics/design_diags.h"

#include <climits>
#include <iterator>
#include <string>

#include "components/error_db.h"
#include "framework/accessors.h"
#include "platform/string_format.h"

namespace {
// '^' counts as a separator along with blanks and line breaks, so "saturates^now" is two words.
constexpr const char* kSeparators = " \n\r\t^";

bool IsSet(const char* text) { return text != nullptr && *text != '\0'; }

// The section a label selects, or null for a label that names none.
CString* SectionOf(const std::string& label, CString& info, CString& warning, CString& failure,
                   CString& fix) {
  if (qordata::CompareNoCase(label.c_str(), "Info") == 0) return &info;
  if (qordata::CompareNoCase(label.c_str(), "Warn") == 0) return &warning;
  if (qordata::CompareNoCase(label.c_str(), "Fail") == 0) return &failure;
  if (qordata::CompareNoCase(label.c_str(), "Fix") == 0) return &fix;
  return nullptr;
}
}  // namespace

CDesignWarning::CDesignWarning(int varID, int code, const char* info, const char* warning,
                               const char* failure, const char* fix, const char* extra)
    : m_nErrorCode(code), m_nVarID(varID), m_strTip(fix), m_strExtra(extra) {
  if (info != nullptr) m_strText = info;
  if (IsSet(warning)) {
    m_nSeverity = 1;
    m_strText = warning;
  }
  if (IsSet(failure)) {
    m_nSeverity = 2;
    m_strText = failure;
  }
}

CDesignWarning::~CDesignWarning() = default;

CDesignDiags::CDesignDiags() : m_varCursor(m_warnings.end()) {}

CDesignDiags::CDesignDiags(const CDesignDiags& other) : m_varCursor(m_warnings.end()) { CopyFrom(other); }

CDesignDiags& CDesignDiags::operator=(const CDesignDiags& other) {
  if (this != &other) {
    Clear();
    CopyFrom(other);
  }
  return *this;
}

CDesignDiags::~CDesignDiags() { Clear(); }

void CDesignDiags::CopyFrom(const CDesignDiags& other) {
  for (const auto& entry : other.m_warnings)
    m_warnings.emplace(entry.first, std::make_unique<CDesignWarning>(*entry.second));
  for (const auto& warning : other.m_globalWarnings)
    m_globalWarnings.push_back(std::make_unique<CDesignWarning>(*warning));
  // Converting the other cursor to a const_iterator lets distance measure it from cbegin. The same
  // offset into this freshly filled map, which has the same size and order, lands on the same ID,
  // or on end.
  auto otherCursor = WarningMap::const_iterator(other.m_varCursor);
  m_varCursor = std::next(m_warnings.begin(), std::distance(other.m_warnings.cbegin(), otherCursor));
  m_nGlobalCursor = other.m_nGlobalCursor;
}

bool CDesignDiags::ParseWarningText(const char* text, CString& info, CString& warning, CString& failure,
                                    CString& fix) {
  // Emptied first, so a false return never leaves text from an earlier call.
  info.Empty();
  warning.Empty();
  failure.Empty();
  fix.Empty();
  if (text == nullptr) return false;
  const std::string message(text);
  CString* section = nullptr;
  // pending is the separator for the next word: empty for a section's first word, a blank after
  // that. A label resets it, which is why a repeated section gets its first new word glued on.
  const char* pending = "";
  // Trace for "Warn: a b": "Warn:" selects warning, "a" is appended with no blank, then "b" with
  // one, giving "a b".
  for (size_t start = message.find_first_not_of(kSeparators); start != std::string::npos;) {
    size_t end = message.find_first_of(kSeparators, start);
    std::string word = message.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // When the word ran to the end of the text, end is npos and this search gives npos too, which
    // ends the loop.
    start = message.find_first_not_of(kSeparators, end);
    // start always points at a non-separator, so the word is never empty and back() is defined.
    char last = word.back();
    if (last == ':' || last == '?') {
      word.pop_back();
      pending = "";
      section = SectionOf(word, info, warning, failure, fix);
    } else if (section != nullptr) {
      *section += pending;
      *section += word.c_str();
      pending = " ";
    }
  }
  return !(info.IsEmpty() && warning.IsEmpty() && failure.IsEmpty() && fix.IsEmpty());
}

bool CDesignDiags::RetrieveWarningFromDB(int code, CString& info, CString& warning, CString& failure,
                                         CString& fix) {
  const CErrorDB* messages = GetErrorDB();
  if (messages == nullptr) return false;
  const CErrRecord* record = messages->Find(static_cast<unsigned int>(code));
  if (record == nullptr) return false;
  return ParseWarningText(record->m_strText, info, warning, failure, fix);
}

std::unique_ptr<CDesignWarning> CDesignDiags::MakeWarning(int varID, int code, const char* extra) {
  CString info, warning, failure, fix;
  // Returns before allocating when the code cannot be worded, so neither caller changes anything.
  if (!RetrieveWarningFromDB(code, info, warning, failure, fix)) return nullptr;
  return std::make_unique<CDesignWarning>(varID, code, info, warning, failure, fix, extra);
}

bool CDesignDiags::AddWarning(int varID, int code, const char* extra) {
  std::unique_ptr<CDesignWarning> warning = MakeWarning(varID, code, extra);
  if (!warning) return false;
  // Replacing the value in place keeps a walk that stands on this variable valid.
  m_warnings[varID] = std::move(warning);
  return true;
}

bool CDesignDiags::AddGlobalWarning(int code, const char* extra) {
  std::unique_ptr<CDesignWarning> warning = MakeWarning(0, code, extra);
  if (!warning) return false;
  m_globalWarnings.push_back(std::move(warning));
  return true;
}

CDesignWarning* CDesignDiags::GetWarning(int varID) const {
  auto found = m_warnings.find(varID);
  return found == m_warnings.end() ? nullptr : found->second.get();
}

CDesignWarning* CDesignDiags::GetFirstWarning() {
  m_varCursor = m_warnings.begin();
  return m_varCursor == m_warnings.end() ? nullptr : m_varCursor->second.get();
}

CDesignWarning* CDesignDiags::GetNextWarning() {
  // Stopping at end keeps the iterator from moving past it, so repeated calls keep giving null.
  if (m_varCursor == m_warnings.end()) return nullptr;
  ++m_varCursor;
  return m_varCursor == m_warnings.end() ? nullptr : m_varCursor->second.get();
}

CDesignWarning* CDesignDiags::GetFirstGlobalWarning() {
  m_nGlobalCursor = 0;
  return m_globalWarnings.empty() ? nullptr : m_globalWarnings.front().get();
}

CDesignWarning* CDesignDiags::GetNextGlobalWarning() {
  // Endless calls past the end must not overflow the cursor.
  if (m_nGlobalCursor < INT_MAX) ++m_nGlobalCursor;
  // The cursor moves before the check, so the first Next after GetFirstGlobalWarning gives index
  // 1.
  if (m_nGlobalCursor >= GetGlobalWarnCount()) return nullptr;
  return m_globalWarnings[static_cast<size_t>(m_nGlobalCursor)].get();
}

CDesignWarning* CDesignDiags::GetFirstFailure() const {
  for (const auto& entry : m_warnings)
    if (entry.second->IsError()) return entry.second.get();
  return nullptr;
}

EDesignResult CDesignDiags::GetDesignResult() const {
  EDesignResult result = eDesignResultOk;
  for (const auto& entry : m_warnings) {
    // A failure ends the scan at once. A warning only raises the result, and info leaves it Ok.
    if (entry.second->IsError()) return eDesignResultFail;
    if (entry.second->IsWarning()) result = eDesignResultWarning;
  }
  return result;
}

void CDesignDiags::Clear() {
  m_warnings.clear();
  // clear invalidates the old cursor, so it is set to the empty map's end and GetNextWarning
  // returns null. The global cursor is left as it is; with the list empty, GetNextGlobalWarning
  // returns null whatever its value.
  m_varCursor = m_warnings.end();
  m_globalWarnings.clear();
}
