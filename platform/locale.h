// The process-wide C library locale, which decides among other things the
// decimal separator that printf and strtod use.
#pragma once

#include "platform/cstring.h"

// Puts the locale `name` in force for every category: "C" the classic one, ""
// the user's default as the environment gives it (LC_ALL, LANG, ...). Returns the
// name of the locale in force afterwards, which is the previous one when `name`
// is not available (a null `name` only asks). Not safe while another thread formats or parses numbers.
CString SetProcessLocale(const char* name);
