// The framework's exception types, as the module's callers catch them.
//
// Thrown by value by the file and archive layer. A catcher that received a pointer
// (the framework's habit) releases it with Delete(). GetErrorMessage writes at most
// size - 1 bytes and a terminator, and returns false when there is no text.
#pragma once

#include "platform/cstring.h"
#include "platform/export.h"

class QORDATA_API CException {
 public:
  virtual ~CException() = default;
  virtual bool GetErrorMessage(char* buffer, unsigned int size) const;
  // Deletes an exception that was allocated for a pointer catch.
  void Delete() { delete this; }

 protected:
  explicit CException(CString text) : m_text(std::move(text)) {}
  CString m_text;
};

// A file could not be opened, read, written or closed. The text is the system's for the error.
class QORDATA_API CFileException : public CException {
 public:
  CFileException(int osError, const char* fileName);
  int m_lOsError;
  CString m_strFileName;
};

// The archive met the end of its data, a malformed length or a write failure.
class QORDATA_API CArchiveException : public CException {
 public:
  enum Cause { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(Cause cause, const char* fileName = nullptr);
  Cause m_cause;
};
