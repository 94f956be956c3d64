#include "platform/locale.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace qordata {

namespace {
// The classic locale as an object of its own, made once and never freed: the
// conversions below use it for the calling thread only.
locale_t ClassicLocale() {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return classic;
}

// Puts the classic locale in force for the calling thread for the scope.
class ClassicLocaleScope {
 public:
  ClassicLocaleScope() : m_previous(uselocale(ClassicLocale())) {}
  ~ClassicLocaleScope() { uselocale(m_previous); }
  ClassicLocaleScope(const ClassicLocaleScope&) = delete;
  ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

 private:
  locale_t m_previous;
};
}  // namespace

CString RuntimeLocaleName(const char* name) { return CString(name); }

CString FormatInClassicLocale(const char* format, va_list args) {
  ClassicLocaleScope classic;
  CString out;
  out.FormatV(format, args);
  return out;
}

double StringToDoubleInClassicLocale(const char* text, char** end) { return strtod_l(text, end, ClassicLocale()); }

long StringToLongInClassicLocale(const char* text, char** end) { return strtol_l(text, end, 10, ClassicLocale()); }

}  // namespace qordata
