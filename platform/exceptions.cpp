/*
 * Builds the message texts of the framework's exceptions. A file exception takes the system's
 * words for its error number, and an archive exception takes a fixed sentence for its cause.
 * Either gets ": " and the file name appended when a name is given. GetErrorMessage copies the
 * finished text into a caller's buffer.
 */
#include "platform/exceptions.h"
#include "platform/module.h"
#include "platform/string_format.h"

#include <algorithm>
#include <cstring>

namespace {
const char* ArchiveCauseText(CArchiveException::Cause cause) {
  // Any cause not listed, including a value outside the enumeration, gets the generic sentence.
  switch (cause) {
    case CArchiveException::endOfFile: return "An attempt was made to read past the end of the archive";
    case CArchiveException::readOnly: return "An attempt was made to write to an archive opened for loading";
    case CArchiveException::writeOnly: return "An attempt was made to read from an archive opened for storing";
    case CArchiveException::badIndex: return "The archive holds an invalid length or count";
    case CArchiveException::badClass: return "The archive holds an object of an unexpected kind";
    case CArchiveException::badSchema: return "The archive holds an object of an unexpected version";
    default: return "An unexpected error occurred while reading or writing the archive";
  }
}

// The system's words for an errno value; a number it has none for keeps the C
// runtime's generic wording, which names the number.
CString SystemText(int osError) {
  CString text = qordata::GetSystemErrorText(osError);
  return text.IsEmpty() ? CString(std::strerror(osError)) : text;
}

CString WithFileName(const char* text, const char* fileName) {
  CString out(text);
  // A null or empty name adds nothing, so the message then ends with the cause.
  if (fileName != nullptr && *fileName != '\0') out += qordata::FormatString(": %s", fileName);
  return out;
}
}  // namespace

bool CException::GetErrorMessage(char* buffer, unsigned int size) const {
  if (buffer == nullptr || size == 0) return false;
  // Copies at most size - 1 bytes and always terminates, so a long message is cut. It returns
  // false for an empty message, though the buffer is still set to "".
  size_t n = std::min(static_cast<size_t>(m_text.GetLength()), static_cast<size_t>(size - 1));
  std::memcpy(buffer, m_text.c_str(), n);
  buffer[n] = '\0';
  return !m_text.IsEmpty();
}

// The text is built before the members are set. A null fileName is stored as the empty name, since
// CString takes null as "".
CFileException::CFileException(int osError, const char* fileName)
    : CException(WithFileName(SystemText(osError), fileName)), m_lOsError(osError), m_strFileName(fileName) {}

CArchiveException::CArchiveException(Cause cause, const char* fileName)
    : CException(WithFileName(ArchiveCauseText(cause), fileName)), m_cause(cause) {}
