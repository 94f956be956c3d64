// The formatting helpers the module's readers and writers share and keep to
// themselves: columns appended in place, truncation that cannot overflow, and a
// number printed with a format taken from a file.
#pragma once

#include "platform/cstring.h"
#include "framework/formatting.h"

namespace qordata {
// QorMakeStrValue's columns appended to `line`, for writers that build a whole
// line without a string per column.
void AppendStrValue(CString& line, int value, int width, int digits);
void AppendStrValue(CString& line, double value, int width, int decimals);
void AppendStrValue(CString& line, const char* text, int width);

// The value truncated toward zero, clamped to the target's range; NaN gives 0.
// Values read from files can be anything, and a plain cast of those is undefined.
int TruncateToInt(double value);
long long TruncateToInteger(double value);

// Prints `value` with a single printf conversion taken from outside data (a design
// file's format column): flags, a width and a precision of at most three digits
// each, and one of d i f F e E g G s. A 'd' or 'i' conversion prints the value
// truncated toward zero (clamped to the 64-bit range); 's' prints nothing. Any
// other format prints with "%g", so that no format can read past its argument.
// The text is meant to be stored: it has a point whatever the locale in force.
CString PrintNumberWithFormat(const char* format, double value);
}  // namespace qordata
