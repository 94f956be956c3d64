// The module's one way of reporting failures: an operation returns 0 and leaves a
// numeric code and a text in the object (ILastError); CQorException carries the
// same pair across a throw. Codes are listed in docs/formats.md.
#pragma once

#include "platform/cstring.h"
#include "platform/export.h"

class CException;
class CArchiveException;
class CQorException;

class QORDATA_API ILastError {
 public:
  ILastError() = default;
  virtual ~ILastError();
  ILastError(const ILastError&) = default;
  ILastError& operator=(const ILastError&) = default;

  // Code := 0, text emptied. Returns 1.
  virtual int ClearLastError();
  // Copies the text and code out; non-zero when a code other than 0 is held.
  virtual int GetLastError(CString& text, int& code);
  virtual int GetLastError() const { return m_nLastError; }
  // Copies the code out and returns the text.
  virtual CString GetLastError(int& code);

  // Every setter returns 0, so a failing operation can report and return at once.
  int SetLastError(int code, const char* text);  // null text empties the text
  int SetSysError(int code);                     // errno and its text; code 0 stores 81
  int SetLastError(int code, CException& e);     // e's text, at most 511 bytes
  int SetLastError(int code, CException* e);     // as above, then e->Delete()
  int SetLastError(int code, CQorException& e);  // e's text with `code`
  int SetLastError(ILastError* other, int code); // other's text; `code`, or other's when 0
  int SetLastError(CArchiveException* e);        // e's text, code 70, e->Delete()

 protected:
  bool IsEmpty() const { return m_nLastError == 0; }

 private:
  int m_nLastError = 0;
  CString m_strLastError;
};

class QORDATA_API CQorException {
 public:
  // A null text gives an empty message and code 67; any other text code 11.
  explicit CQorException(const char* text = nullptr);
  CQorException(const CQorException& other);
  CQorException& operator=(const CQorException& other);
  virtual ~CQorException() = default;

  CString m_strMessage;
  CString m_strDetail;  // never filled by a constructor, never copied
  int m_nCode;
};
