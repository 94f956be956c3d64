#include "framework/locale_guard.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/locale.h"

CQorLocale::~CQorLocale() { RestoreLocale(); }

int CQorLocale::GetLocaleType(const char* name) { return CompareNoCase(name, "C") == 0 ? eLocaleC : eLocaleUser; }

int CQorLocale::SetCLocale() { return GetLocaleType(SetProcessLocale("C")); }

int CQorLocale::SetUserLocale() {
  SetProcessLocale("C");
  return GetLocaleType(SetProcessLocale(""));
}

void CQorLocale::RestoreLocale() { SetProcessLocale(m_eType == eLocaleC ? "" : "C"); }

CString CQorLocale::DoubleToString(double value, int decimals) {
  CString format = FormatString("%%.%df", decimals);
  return FormatString(format, value);
}

int CQorLocale::StringToDouble(const char* text, double& value) {
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  errno = 0;
  double converted = std::strtod(text, &end);
  const bool overflow = errno == ERANGE && (converted == HUGE_VAL || converted == -HUGE_VAL);
  if (end == text || *end != '\0' || overflow) return 0;
  value = converted;
  return 1;
}

CQorCLocale::CQorCLocale() : CQorLocale(SetCLocale()) {}

CQorUserLocale::CQorUserLocale() : CQorLocale(SetUserLocale()) {}
