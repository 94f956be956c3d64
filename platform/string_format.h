// The string helpers the module keeps to itself: printf into a string and an
// ASCII comparison without regard to case.
#pragma once

#include "platform/cstring.h"

namespace qordata {
// printf into a new string.
CString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ASCII case-insensitive comparison of two C strings (null counts as empty).
int CompareNoCase(const char* a, const char* b);
}  // namespace qordata
