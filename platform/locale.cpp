/*
 * Sets and reads the process-wide C locale.
 */
#include "platform/locale.h"

#include <clocale>

namespace qordata {

CString SetProcessLocale(const char* name) {
  const char* now = name != nullptr ? std::setlocale(LC_ALL, RuntimeLocaleName(name)) : nullptr;
  // setlocale returns null for a refused name, so the name in force is queried instead.
  return CString(now != nullptr ? now : std::setlocale(LC_ALL, nullptr));
}

CString LocaleDecimalPoint() {
  const char* point = std::localeconv()->decimal_point;
  return CString(point != nullptr && *point != '\0' ? point : ".");
}

}  // namespace qordata
