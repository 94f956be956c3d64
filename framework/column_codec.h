// The column codec: the one place where the numbers of files and stored texts
// (databases, designs, registry values) become characters and back, and where the
// fixed columns of a database line are cut out and made.
//
// Everything here follows the C conventions -- a point as decimal separator, no
// grouping -- whatever locale the process or the calling thread has in force, and
// without switching it: a file written under one locale reads the same under any
// other, and no caller needs a locale guard. Numbers shown to the user are not made
// here (see GetFormattedDouble in formatting.h).
#pragma once

#include <cstddef>

#include "platform/cstring.h"

// ---- Numbers

// printf of the arguments, as the C locale prints them.
CString PrintNumber(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The number `text` begins with, as strtod reads it in the C locale: leading blanks
// skipped, 0 when there is none, +-HUGE_VAL beyond the range of a double. `end`,
// when given, receives where the number ends (`text` itself when there is none).
// REQUIRES: `text` is not null.
double ReadNumber(const char* text, const char** end = nullptr);

// A reader with strtod's contract; ReadWholeNumber uses the C-locale one unless told.
using NumberParser = double (*)(const char* text, char** end);

// 1 and `value` set when the whole text (leading blanks allowed, trailing ones
// not) is one number within the range of a double; otherwise 0 and `value`
// unchanged. A null or empty text gives 0.
int ReadWholeNumber(const char* text, double& value, NumberParser parse = nullptr);

// The value printed "%#.6f", then its decimals cut at the first "0" once
// `minDecimals` of them are written, a bare trailing point dropped: 2.5 gives
// "2.5", 1.205 "1.2", 2.0 "2", and 2.0 with `minDecimals` 2 "2.00".
CString TrimmedNumber(double value, int minDecimals);

// ---- Columns
//
// A column is the `width` bytes of a line from position `start` (0-based), fewer
// where the line ends before them, none when it ends before `start`.

// The integer the column begins with, as atoi reads it (blanks, sign, digits); 0
// for none. A value beyond the int range is held at its end.
int ReadIntColumn(const CString& line, int start, int width);
// The number the column begins with (ReadNumber); 0 for a blank column.
double ReadNumberColumn(const CString& line, int start, int width);
// The column's text with its trailing blanks cut.
CString ReadTextColumn(const CString& line, int start, int width);

// `text` as it stands, padded with blanks and cut to `width` (leading blanks kept;
// QorMakeStrValue of formatting.h drops them).
CString PadColumn(const CString& text, int width);
namespace qordata {
// PadColumn's column of the `length` bytes at `text`, appended to `line`: a writer
// that builds a whole line needs no string per column.
void AppendColumn(CString& line, const char* text, size_t length, int width);
}  // namespace qordata
// TrimmedNumber of the value, padded and cut to `width`.
CString TrimmedColumn(double value, int minDecimals, int width);
