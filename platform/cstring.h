// CString: the byte string that crosses the module's exported interface.
//
// A thin value type over std::string with the operations the module and its host
// use. Lengths and positions count bytes; embedded NUL bytes are kept (the C-string
// view simply ends at the first one). Positions outside the string are clamped,
// never undefined behaviour.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/export.h"

class QORDATA_API CString {
 public:
  CString() = default;
  CString(const char* text);  // null gives the empty string
  CString(const char* text, int length);
  CString(const std::string& text) : m_str(text) {}
  CString(std::string&& text) : m_str(std::move(text)) {}
  CString(char ch, int repeat);

  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }

  // The text up to the first NUL byte; valid until the string changes.
  operator const char*() const { return m_str.c_str(); }
  const char* c_str() const { return m_str.c_str(); }
  const std::string& str() const { return m_str; }
  std::string& str() { return m_str; }

  // REQUIRES: 0 <= index < GetLength().
  char GetAt(int index) const { return m_str[static_cast<size_t>(index)]; }
  char operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char ch) { m_str[static_cast<size_t>(index)] = ch; }

  CString& operator=(const char* text);
  CString& operator+=(const CString& text) { m_str += text.m_str; return *this; }
  CString& operator+=(const char* text);
  CString& operator+=(char ch) { m_str += ch; return *this; }

  // Byte-wise comparison: <0, 0, >0. CompareNoCase folds ASCII letters only.
  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;

  // Position of the first match at or after `start`, or -1.
  int Find(char ch, int start = 0) const;
  int Find(const char* text, int start = 0) const;
  int ReverseFind(char ch) const;

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;

  // Blanks are the C library's white space (space, tab, CR, LF, VT, FF).
  static bool IsBlank(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim() { return TrimRight().TrimLeft(); }
  CString& TrimLeft(char ch);
  CString& TrimRight(char ch);

  CString& MakeUpper();
  CString& MakeLower();
  int Replace(const char* from, const char* to);

  // printf-style formatting that replaces the content.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);

  // A writable buffer of at least `minLength` bytes plus a terminator; ReleaseBuffer
  // ends the string at `newLength`, or at the first NUL when it is -1.
  char* GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::string m_str;
};

QORDATA_API CString operator+(const CString& a, const CString& b);
QORDATA_API CString operator+(const CString& a, const char* b);
QORDATA_API CString operator+(const char* a, const CString& b);
QORDATA_API CString operator+(const CString& a, char b);

inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }

