/*
 * Stores a failure as a numeric code and a text in an ILastError, and fills that pair from a plain
 * text, from errno with the system's text, from a framework exception, from a CQorException or
 * from another holder. Each setter passes its text to SetLastError(int, const char*), which
 * overwrites both fields and returns 0. GetLastError(text, code) reports an error as held only
 * when the code is not 0.
 */
#include "framework/last_error.h"

#include <cerrno>

#include "platform/exceptions.h"
#include "platform/module.h"

namespace {
// The framework hands exception texts through a buffer of this size.
constexpr unsigned kExceptionTextBuffer = 512;

CString ExceptionText(const CException& e) {
  char buffer[kExceptionTextBuffer];
  // GetErrorMessage fills at most the buffer's size, terminator included, so a 600-byte message
  // comes back as 511 bytes; when it fails, the text is empty rather than whatever the buffer
  // held.
  if (!e.GetErrorMessage(buffer, sizeof buffer)) return CString();
  return CString(buffer);
}
}  // namespace

ILastError::~ILastError() { ClearLastError(); }

int ILastError::ClearLastError() {
  m_nLastError = 0;
  m_strLastError.Empty();
  return 1;
}

int ILastError::GetLastError(CString& text, int& code) {
  text = m_strLastError;
  code = m_nLastError;
  return m_nLastError != 0;
}

CString ILastError::GetLastError(int& code) {
  code = m_nLastError;
  return m_strLastError;
}

int ILastError::SetLastError(int code, const char* text) {
  m_nLastError = code;
  m_strLastError = text;
  return 0;
}

int ILastError::SetSysError(int code) {
  // errno is read before anything else runs, since a later call could overwrite it.
  const int osError = errno;
  return SetLastError(code != 0 ? code : 81, qordata::GetSystemErrorText(osError));
}

int ILastError::SetLastError(int code, CException& e) { return SetLastError(code, ExceptionText(e)); }

int ILastError::SetLastError(int code, CException* e) {
  // A null exception still stores the code, with an empty text, and nothing is deleted.
  if (e == nullptr) return SetLastError(code, static_cast<const char*>(nullptr));
  SetLastError(code, *e);
  // An exception handed over by pointer belongs to the holder from here on: its text is taken
  // first, then it is deleted.
  e->Delete();
  return 0;
}

int ILastError::SetLastError(int code, CQorException& e) { return SetLastError(code, e.m_strMessage); }

int ILastError::SetLastError(ILastError* other, int code) {
  if (other == nullptr) return 0;
  // The text is copied out before the store, so that passing the holder itself as `other` keeps
  // its own text.
  CString text = other->m_strLastError;
  return SetLastError(code != 0 ? code : other->m_nLastError, text);
}

int ILastError::SetLastError(CArchiveException* e) { return SetLastError(70, static_cast<CException*>(e)); }

CQorException::CQorException(const char* text) : m_strMessage(text), m_nCode(text ? 11 : 67) {}

CQorException::CQorException(const CQorException& other) : m_strMessage(other.m_strMessage), m_nCode(other.m_nCode) {}

CQorException& CQorException::operator=(const CQorException& other) {
  m_strMessage = other.m_strMessage;
  m_nCode = other.m_nCode;
  return *this;
}
