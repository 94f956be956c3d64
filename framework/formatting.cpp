/*
 * Builds the fixed-width columns of database lines and converts numbers to and from text. Each
 * QorMakeStrValue overload formats through qordata::AppendStrValue, which hands the text to
 * AppendColumn to be padded or cut to the width. The other helpers pull a number out of text,
 * round by printing and reading back, and print with a printf format taken from file data once its
 * shape is checked.
 */
#include "framework/formatting.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "framework/column_codec.h"
#include "framework/formatting_helpers.h"
#include "platform/locale.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

void AddSpaces(CString& s, int n) {
  if (n > 0) s += CString(' ', n);
}

void AddLeadingZeroes(CString& s, int n) {
  if (n > 0) s = CString('0', n) + s;
}

CString QorMakeStrValue(int value, int width, int digits) {
  CString column;
  qordata::AppendStrValue(column, value, width, digits);
  return column;
}

CString QorMakeStrValue(double value, int width, int decimals) {
  CString column;
  qordata::AppendStrValue(column, value, width, decimals);
  return column;
}

CString QorMakeStrValue(const char* text, int width) {
  CString column;
  qordata::AppendStrValue(column, text, width);
  return column;
}

namespace qordata {
void AppendStrValue(CString& line, int value, int width, int digits) {
  CString s = PrintNumber("%d", value);
  AddLeadingZeroes(s, digits);
  // Right keeps only the last `digits` characters after zero-padding: 1234 with 3 digits becomes
  // "0001234" and then "234". A zero or negative count keeps nothing.
  s = s.Right(digits < 0 ? 0 : digits);
  AppendColumn(line, s.c_str(), s.str().size(), width);
}

void AppendStrValue(CString& line, double value, int width, int decimals) {
  const CString s = decimals != 0 ? PrintNumber("%.*f", decimals, value) : PrintNumber("%g", value);
  AppendColumn(line, s.c_str(), s.str().size(), width);
}

void AppendStrValue(CString& line, const char* text, int width) {
  // A null text is taken as empty, so the column comes out all blanks.
  text = text ? text : "";
  while (CString::IsBlank(*text)) ++text;
  AppendColumn(line, text, std::strlen(text), width);
}
}  // namespace qordata

CString GetNumString(CString& s) {
  int i = 0;
  const int n = s.GetLength();
  while (i < n && !IsDigit(s[i])) ++i;
  CString number;
  for (; i < n && (IsDigit(s[i]) || s[i] == '.' || s[i] == ','); ++i) number += s[i] == ',' ? '.' : s[i];
  // `s` keeps the text from the first character that ends the number. With no digit at all, i is n
  // and `s` becomes empty.
  s = s.Mid(i);
  return number;
}

const char* GetFormattedDouble(double value, CString& out, int minDecimals) {
  out = TrimmedNumber(value, minDecimals);
  const CString separator = qordata::LocaleDecimalPoint();
  if (separator != ".") out.Replace(".", separator);
  return out;
}

double TrimDouble(const double& value, int decimals) {
  // A negative number of decimals is taken as 0.
  return ReadNumber(PrintNumber("%.*f", decimals < 0 ? 0 : decimals, value));
}

namespace {
// The parts of "%[flags][width][.precision]conversion"; false when `format` is not
// exactly that.
bool SplitConversion(const char* format, std::string& head, char& conversion) {
  if (format == nullptr || format[0] != '%') return false;
  const char* p = format + 1;
  while (*p && std::strchr("-+ #0", *p)) ++p;
  for (int digits = 0; IsDigit(*p); ++p) {
    // Width and precision are each limited to three digits, so data cannot ask for a field wider
    // than 999 characters.
    if (++digits > 3) return false;
  }
  if (*p == '.') {
    ++p;
    for (int digits = 0; IsDigit(*p); ++p) {
      if (++digits > 3) return false;
    }
  }
  // Exactly one conversion character must end the format: "%5.2fx" and a bare "%5" are both
  // refused.
  if (*p == '\0' || p[1] != '\0' || !std::strchr("diFfEeGgs", *p)) return false;
  head.assign(format, static_cast<size_t>(p - format));
  conversion = *p;
  return true;
}

}  // namespace

CString qordata::PrintNumberWithFormat(const char* format, double value) {
  std::string head;
  char conversion = 0;
  if (!SplitConversion(format, head, conversion)) return PrintNumber("%g", value);
  if (conversion == 's') return CString();
  if (conversion == 'd' || conversion == 'i')
    return PrintNumber((head + "lld").c_str(), qordata::TruncateToInteger(value));
  return PrintNumber((head + conversion).c_str(), value);
}

int qordata::TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  // The bounds are compared as doubles before the cast, since casting a value outside int's range
  // is undefined. Both bounds are exact in a double.
  if (value >= 2147483647.0) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

long long qordata::TruncateToInteger(double value) {
  if (std::isnan(value)) return 0;
  // 9.2e18 lies just below the largest long long (about 9.22e18), so every value strictly inside
  // the limit converts without overflow.
  const double limit = 9.2e18;
  if (value >= limit) return std::numeric_limits<long long>::max();
  if (value <= -limit) return std::numeric_limits<long long>::min();
  return static_cast<long long>(value);
}
