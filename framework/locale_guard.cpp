/*
 * Implements the locale guards. A guard notes the full name of the locale in force, switches
 * through the function it is given, and sets that name again in its destructor, so guards nest and
 * a mixed per-category locale comes back whole. The static helpers format and parse numbers in
 * whatever locale is then in force.
 */
#include "framework/locale_guard.h"

#include <cstdlib>

#include "framework/column_codec.h"
#include "platform/locale.h"
#include "platform/string_format.h"

namespace {
// The name of the locale in force, which setlocale takes back as it is (a mixed
// locale reads "LC_CTYPE=...;LC_NUMERIC=...").
CString LocaleInForce() { return qordata::SetProcessLocale(nullptr); }
}  // namespace

CQorLocale::CQorLocale(int (*switchLocale)()) : m_strPrevious(LocaleInForce()) {
  m_eType = static_cast<ELocaleType>(switchLocale());
}

CQorLocale::~CQorLocale() { RestoreLocale(); }

int CQorLocale::GetLocaleType(const char* name) {
  // Only the name "C", in any letter case, counts as the C locale; any other name, a mixed one
  // included, counts as the user's.
  return qordata::CompareNoCase(name, "C") == 0 ? eLocaleC : eLocaleUser;
}

int CQorLocale::SetCLocale() { return GetLocaleType(qordata::SetProcessLocale("C")); }

int CQorLocale::SetUserLocale() {
  qordata::SetProcessLocale("C");
  return GetLocaleType(qordata::SetProcessLocale(""));
}

void CQorLocale::RestoreLocale() { qordata::SetProcessLocale(m_strPrevious); }

CString CQorLocale::DoubleToString(double value, int decimals) {
  // Built in two steps: with decimals 2 the first call gives "%.2f", which turns 2.5 into "2.50",
  // or "2,50" under a decimal-comma locale.
  CString format = qordata::FormatString("%%.%df", decimals);
  return qordata::FormatString(format, value);
}

int CQorLocale::StringToDouble(const char* text, double& value) { return ReadWholeNumber(text, value, std::strtod); }

CQorCLocale::CQorCLocale() : CQorLocale(SetCLocale) {}

CQorUserLocale::CQorUserLocale() : CQorLocale(SetUserLocale) {}
