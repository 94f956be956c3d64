/*
 * Wraps the application profile so that a null application reads as empty and ignores writes, and
 * reads a leading number the same in every locale.
 */
#include "prefs/profile_access.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "platform/win_app.h"

int ReadProfileNumber(const CWinApp* app, const char* section, const char* entry, int def) {
  if (app == nullptr) return def;
  return static_cast<int>(app->GetProfileInt(section, entry, def));
}

CString ReadProfileText(const CWinApp* app, const char* section, const char* entry, const char* def) {
  if (app == nullptr) return CString(def);
  return app->GetProfileString(section, entry, def);
}

void WriteProfileNumber(CWinApp* app, const char* section, const char* entry, int value) {
  if (app != nullptr) app->WriteProfileInt(section, entry, value);
}

void WriteProfileText(CWinApp* app, const char* section, const char* entry, const char* text) {
  if (app != nullptr) app->WriteProfileString(section, entry, text);
}

double LeadingNumber(const char* text) {
  if (text == nullptr) return 0.0;
  // Skips C whitespace and takes one sign by hand. For example " +1.5x" reaches from_chars as
  // "1.5x", which stops at 'x' and gives 1.5.
  const char* first = text + std::strspn(text, " \t\n\v\f\r");
  const bool negative = *first == '-';
  if (*first == '+' || negative) ++first;
  // from_chars takes no sign of its own but '-', and would read "inf" and "nan".
  if (*first != '.' && (*first < '0' || *first > '9')) return 0.0;
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(first, first + std::strlen(first), value);
  // Overflow such as "1e999" sets ec, and any non-finite value is refused too; both give 0.
  if (read.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return negative ? -value : value;
}
