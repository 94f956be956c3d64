// The process-wide C library locale, which decides among other things the
// decimal separator that printf and strtod use, and number conversions that
// ignore it.
#pragma once

#include "platform/cstring.h"

namespace qordata {

// Puts the locale `name` in force for every category: "C" the classic one, ""
// the user's default as the environment gives it (LC_ALL, LANG, ...). Returns the
// name of the locale in force afterwards, which is the previous one when `name`
// is not available (a null `name` only asks). Not safe while another thread formats or parses numbers.
CString SetProcessLocale(const char* name);

// The name the C runtime knows the locale `name` by, which a host or a user may
// give in the POSIX form "ll_CC[.codeset][@modifier]". The POSIX runtime takes
// every name as it is. The Windows runtime names its locales
// "Language_Country.codepage": there a POSIX-style name ("de_DE.UTF-8", "de_DE",
// "de") becomes that name in the locale's own ANSI code page, and "" the locale
// LC_ALL or else LANG names in the environment (the user's default when neither
// is set); other names stay as they are. A name no locale answers to is returned
// unchanged, so that setlocale refuses it.
CString RuntimeLocaleName(const char* name);

// The decimal separator of the locale in force for the calling thread: "." in
// "C", "," in a decimal-comma locale (a few locales use more than one byte).
CString LocaleDecimalPoint();

// printf and strtod/strtol exactly as they behave in the classic "C" locale,
// whatever locale the process or the calling thread has in force, and without
// switching the process locale (other threads are not disturbed).
CString FormatInClassicLocale(const char* format, va_list args);
double StringToDoubleInClassicLocale(const char* text, char** end);
long StringToLongInClassicLocale(const char* text, char** end);

}  // namespace qordata
