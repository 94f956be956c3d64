/*
 * Implements CString over its std::string member, with each entry point guarded so that a null
 * pointer acts as empty text and an out-of-range int position is clamped instead of used as an
 * index. Case folding and blank tests are ASCII checks of its own, not the C library's, whose
 * results depend on the locale. Format and qordata::FormatString both go through FormatV, which
 * measures the output before writing it, so text of any length fits. CString::CompareNoCase
 * forwards to qordata::CompareNoCase at the end of the file.
 */
#include "platform/cstring.h"
#include "platform/string_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Maps an int position onto 0..size: negatives become 0 and values past the end become size. For
// example, Clamp(-3, 6) is 0 and Clamp(100, 3) is 3.
size_t Clamp(int pos, size_t size) {
  if (pos < 0) return 0;
  return std::min(static_cast<size_t>(pos), size);
}

// ASCII only: the module's texts are 7-bit and must not change meaning with the locale.
int FoldLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }
}  // namespace

CString::CString(const char* text) : m_str(text ? text : "") {}

// A null text or a length of 0 or less leaves the string empty. Otherwise exactly `length` bytes
// are taken, NULs included, so the text must hold that many.
CString::CString(const char* text, int length) {
  if (text && length > 0) m_str.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) m_str.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const char* text) {
  m_str = text ? text : "";
  return *this;
}

CString& CString::operator+=(const char* text) {
  if (text) m_str += text;
  return *this;
}

// A null argument compares as "". strcmp stops at the first NUL, so bytes after an embedded NUL
// are not compared here, unlike in operator== between two CStrings.
int CString::Compare(const char* text) const { return std::strcmp(m_str.c_str(), text ? text : ""); }

int CString::CompareNoCase(const char* text) const { return qordata::CompareNoCase(m_str.c_str(), text); }

// A start past the end goes on to std::string::find, which gives npos there and so -1.
int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  size_t pos = m_str.find(ch, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* text, int start) const {
  // A start past the end is refused here. A start equal to the size is still searched, but only an
  // empty needle can match there.
  if (text == nullptr || start < 0 || static_cast<size_t>(start) > m_str.size()) return -1;
  size_t pos = m_str.find(text, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
  size_t pos = m_str.rfind(ch);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Mid(int first) const { return m_str.substr(Clamp(first, m_str.size())); }

// The count is clamped to what remains after `first`, so "abcdef".Mid(3, 100) gives "def".
CString CString::Mid(int first, int count) const {
  size_t from = Clamp(first, m_str.size());
  return m_str.substr(from, Clamp(count, m_str.size() - from));
}

CString CString::Left(int count) const { return m_str.substr(0, Clamp(count, m_str.size())); }

CString CString::Right(int count) const {
  // A count larger than the string gives the whole string, and a negative one gives "".
  size_t n = Clamp(count, m_str.size());
  return m_str.substr(m_str.size() - n);
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_str.size() && IsBlank(m_str[i])) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = m_str.size();
  while (n > 0 && IsBlank(m_str[n - 1])) --n;
  m_str.resize(n);
  return *this;
}

CString& CString::TrimLeft(char ch) {
  size_t i = 0;
  while (i < m_str.size() && m_str[i] == ch) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimRight(char ch) {
  size_t n = m_str.size();
  while (n > 0 && m_str[n - 1] == ch) --n;
  m_str.resize(n);
  return *this;
}

CString& CString::MakeUpper() {
  for (char& c : m_str) c = ToUpper(c);
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : m_str) c = static_cast<char>(FoldLower(static_cast<unsigned char>(c)));
  return *this;
}

int CString::Replace(const char* from, const char* to) {
  // An empty needle would match at every position, so it replaces nothing and returns 0.
  if (from == nullptr || *from == '\0') return 0;
  const std::string needle(from), with(to ? to : "");
  int count = 0;
  // The search resumes after the inserted text, so text the replacement brings is never replaced
  // again and the loop ends. For example, "a" to "aa" in "aa" gives "aaaa" and a count of 2.
  for (size_t pos = m_str.find(needle); pos != std::string::npos; pos = m_str.find(needle, pos + with.size())) {
    m_str.replace(pos, needle.size(), with);
    ++count;
  }
  return count;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // With a null buffer and size 0, vsnprintf returns the length the output needs. Each call uses
  // up a va_list, so the measuring call takes a copy and the writing call the original.
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative result means the format failed, and the content is cleared rather than kept.
  if (needed < 0) {
    m_str.clear();
    return;
  }
  // One byte more for the NUL vsnprintf writes, which the resize then drops.
  std::string out(static_cast<size_t>(needed) + 1, '\0');
  std::vsnprintf(&out[0], out.size(), format, args);
  out.resize(static_cast<size_t>(needed));
  m_str.swap(out);
}

char* CString::GetBuffer(int minLength) {
  // The buffer grows to minLength but never shrinks. A smaller or non-positive minLength returns
  // the current bytes.
  if (minLength > 0 && m_str.size() < static_cast<size_t>(minLength)) m_str.resize(static_cast<size_t>(minLength));
  return &m_str[0];
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    // -1 ends the string at the first NUL the caller wrote: GetBuffer(10) and then "hello" gives a
    // length of 5.
    m_str.resize(std::strlen(m_str.c_str()));
  } else {
    // A newLength beyond the current size is cut to it, so ReleaseBuffer never grows the string.
    m_str.resize(std::min(static_cast<size_t>(newLength), m_str.size()));
  }
}

CString operator+(const CString& a, const CString& b) { return a.str() + b.str(); }
// A null C string on either side joins as "".
CString operator+(const CString& a, const char* b) { return a.str() + (b ? b : ""); }
CString operator+(const char* a, const CString& b) { return (a ? a : "") + b.str(); }
CString operator+(const CString& a, char b) { return a.str() + b; }

CString qordata::FormatString(const char* format, ...) {
  CString out;
  va_list args;
  va_start(args, format);
  out.FormatV(format, args);
  va_end(args);
  return out;
}

// Compares byte by byte after ASCII folding. It returns the difference of the first unequal folded
// bytes, or 0 when both end together; bytes of 128 or more compare as themselves.
int qordata::CompareNoCase(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++x, ++y) {
    int cx = FoldLower(*x), cy = FoldLower(*y);
    if (cx != cy || cx == 0) return cx - cy;
  }
}
