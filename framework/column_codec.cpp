/*
 * Implements the column codec on the C-locale conversions of platform/locale.h. Numbers are
 * printed and read through those conversions, and whole-text reads check what strtod-style parsing
 * leaves behind. Columns are cut with CString::Mid and made by truncating or padding with blanks.
 */
#include "framework/column_codec.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>

#include "platform/locale.h"

CString PrintNumber(const char* format, ...) {
  va_list args;
  va_start(args, format);
  CString out = qordata::FormatInClassicLocale(format, args);
  va_end(args);
  return out;
}

double ReadNumber(const char* text, const char** end) {
  char* stop = nullptr;
  const double value = qordata::StringToDoubleInClassicLocale(text, &stop);
  if (end != nullptr) *end = stop;
  return value;
}

int ReadWholeNumber(const char* text, double& value, NumberParser parse) {
  if (text == nullptr || *text == '\0') return 0;
  if (parse == nullptr) parse = qordata::StringToDoubleInClassicLocale;
  char* end = nullptr;
  // errno is cleared first so that only this parse's ERANGE counts. An underflow such as 1e-999
  // may also set ERANGE, but its result is near zero rather than ±HUGE_VAL, so it is accepted.
  errno = 0;
  const double converted = parse(text, &end);
  const bool overflow = errno == ERANGE && (converted == HUGE_VAL || converted == -HUGE_VAL);
  if (end == text || *end != '\0' || overflow) return 0;
  value = converted;
  return 1;
}

CString TrimmedNumber(double value, int minDecimals) {
  const CString full = PrintNumber("%#.6f", value);
  const int point = full.Find('.');
  // Only inf and nan print without a point.
  if (point < 0) return full;
  CString out = full.Left(point + 1);
  // Decimals are copied until minDecimals are written and a '0' comes next. For example, 1000.25
  // prints as 1000.250000; with minDecimals 1 it keeps 2 and 5, then stops at the 0, giving
  // 1000.25.
  for (int i = point + 1, written = 0; i < full.GetLength(); ++i, ++written) {
    if (written >= minDecimals && full[i] == '0') break;
    out += full[i];
  }
  if (out.GetLength() >= 2 && out[out.GetLength() - 1] == '.') out = out.Left(out.GetLength() - 1);
  return out;
}

int ReadIntColumn(const CString& line, int start, int width) {
  const long value = qordata::StringToLongInClassicLocale(line.Mid(start, width), nullptr);
  // The value is clamped before the narrowing cast, so an out-of-range column reads as INT_MAX or
  // INT_MIN rather than a wrapped value.
  return static_cast<int>(value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : value));
}

double ReadNumberColumn(const CString& line, int start, int width) { return ReadNumber(line.Mid(start, width)); }

CString ReadTextColumn(const CString& line, int start, int width) {
  CString text = line.Mid(start, width);
  text.TrimRight();
  return text;
}

CString PadColumn(const CString& text, int width) {
  CString column;
  qordata::AppendColumn(column, text.c_str(), text.str().size(), width);
  return column;
}

namespace qordata {
void AppendColumn(CString& line, const char* text, size_t length, int width) {
  const size_t columnWidth = width < 0 ? 0 : static_cast<size_t>(width);
  std::string& out = line.str();
  out.append(text, std::min(length, columnWidth));
  if (length < columnWidth) out.append(columnWidth - length, ' ');
}
}  // namespace qordata

CString TrimmedColumn(double value, int minDecimals, int width) {
  return PadColumn(TrimmedNumber(value, minDecimals), width);
}
