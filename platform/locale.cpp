#include "platform/locale.h"

#include <clocale>

CString SetProcessLocale(const char* name) {
  const char* now = std::setlocale(LC_ALL, name);
  return CString(now != nullptr ? now : std::setlocale(LC_ALL, nullptr));
}
