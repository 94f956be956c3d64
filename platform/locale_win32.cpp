#include "platform/locale.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/win32_util.h"

namespace qordata {

namespace {
bool LettersBetween(const std::string& text, char first, char last) {
  for (char c : text) {
    if (c < first || c > last) return false;
  }
  return !text.empty();
}

// The system's locale tag ("de-DE") of a POSIX-style name ("de_DE.UTF-8"), or ""
// when `name` is not in that form. The code set and modifier are left out: the
// runtime takes the locale's own ANSI code page.
std::string PosixNameTag(const std::string& name) {
  const std::string base = name.substr(0, name.find_first_of(".@"));
  const size_t underscore = base.find('_');
  const std::string language = base.substr(0, underscore);
  if (language.size() > 3 || !LettersBetween(language, 'a', 'z')) return std::string();
  if (underscore == std::string::npos) return language;
  const std::string territory = base.substr(underscore + 1);
  if (territory.size() != 2 || !LettersBetween(territory, 'A', 'Z')) return std::string();
  return language + "-" + territory;
}

std::wstring LocaleInfo(const std::wstring& tag, LCTYPE item) {
  wchar_t text[128];
  const int length = GetLocaleInfoEx(tag.c_str(), item, text, 128);
  return length > 1 ? std::wstring(text, static_cast<size_t>(length) - 1) : std::wstring();
}

// "Language_Country.codepage" of a system locale tag, or "" when the system knows
// no such locale.
std::string RuntimeNameOfTag(const std::string& tag) {
  const std::wstring wideTag = WidenUtf8(tag.c_str());
  const std::wstring language = LocaleInfo(wideTag, LOCALE_SENGLISHLANGUAGENAME);
  const std::wstring country = LocaleInfo(wideTag, LOCALE_SENGLISHCOUNTRYNAME);
  const std::wstring codePage = LocaleInfo(wideTag, LOCALE_IDEFAULTANSICODEPAGE);
  if (language.empty() || country.empty() || codePage.empty()) return std::string();
  return NarrowToUtf8(language + L"_" + country + L"." + codePage);
}

// The runtime ignores the environment; a user who names a locale there means it.
std::string EnvironmentLocaleName() {
  for (const char* variable : {"LC_ALL", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return std::string();
}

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

CString RuntimeLocaleName(const char* name) {
  const std::string asked = *name != '\0' ? name : EnvironmentLocaleName();
  const std::string tag = PosixNameTag(asked);
  const std::string runtimeName = tag.empty() ? std::string() : RuntimeNameOfTag(tag);
  return CString(runtimeName.empty() ? asked.c_str() : runtimeName.c_str());
}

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
