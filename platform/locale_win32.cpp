#include "platform/locale.h"

#include <clocale>
#include <cstdlib>
#include <string>

namespace qordata {

namespace {
// Puts the classic locale in force for the calling thread for the scope, through
// the C runtime's per-thread locale: the process and every other thread keep theirs.
class ClassicLocaleScope {
 public:
  ClassicLocaleScope() : m_mode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
    const char* now = std::setlocale(LC_ALL, nullptr);
    m_previous = now != nullptr ? now : "C";
    std::setlocale(LC_ALL, "C");
  }
  ~ClassicLocaleScope() {
    std::setlocale(LC_ALL, m_previous.c_str());
    _configthreadlocale(m_mode);
  }
  ClassicLocaleScope(const ClassicLocaleScope&) = delete;
  ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

 private:
  int m_mode;
  std::string m_previous;
};
}  // namespace

CString FormatInClassicLocale(const char* format, va_list args) {
  ClassicLocaleScope classic;
  CString out;
  out.FormatV(format, args);
  return out;
}

double StringToDoubleInClassicLocale(const char* text, char** end) {
  ClassicLocaleScope classic;
  return std::strtod(text, end);
}

long StringToLongInClassicLocale(const char* text, char** end) {
  ClassicLocaleScope classic;
  return std::strtol(text, end, 10);
}

}  // namespace qordata
