// Fixed-column formatters for database lines, and number helpers. Columns and
// every number meant for a file are written with a point whatever the locale in
// force (column_codec.h); only GetFormattedDouble is for showing to the user.
#pragma once

#include "platform/cstring.h"
#include "platform/export.h"

// Appends n blanks (nothing for n <= 0).
QORDATA_API void AddSpaces(CString& s, int n);
// Puts n characters '0' in front (nothing for n <= 0).
QORDATA_API void AddLeadingZeroes(CString& s, int n);

// "%d", `digits` zeros put in front and only the last `digits` characters kept,
// then padded with blanks to `width` and cut to `width`: (7, 5, 3) gives "007  ".
QORDATA_API CString QorMakeStrValue(int value, int width, int digits);
// Fixed point with `decimals` decimals ("%g" when 0), padded and cut to `width`.
QORDATA_API CString QorMakeStrValue(double value, int width, int decimals);
// Leading blanks removed, padded and cut to `width`: a left-aligned column.
QORDATA_API CString QorMakeStrValue(const char* text, int width);

// The first number in `s` (digits, points, commas read as points) is returned and
// `s` keeps only what follows it.
QORDATA_API CString GetNumString(CString& s);
// The value with its trailing decimals cut at the first zero once `minDecimals`
// are written (TrimmedNumber of column_codec.h), shown with the decimal separator
// of the locale in force: "2.5" under "C", "2,5" in a decimal-comma locale.
// Returns out's text.
QORDATA_API const char* GetFormattedDouble(double value, CString& out, int minDecimals);
// The value rounded to `decimals` by printing and reading it back (the same in
// every locale).
QORDATA_API double TrimDouble(const double& value, int decimals);

