#include "xml/xml_values.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace {
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The decimal separator of the locale in force; empty when it is the point. The C library
// offers no per-call locale, so numbers are converted in the caller's locale and the
// separator swapped, rather than switching a process-wide setting under the caller.
std::string LocaleSeparator() {
  const char* separator = std::localeconv()->decimal_point;
  if (separator == nullptr || separator[0] == '\0' || std::strcmp(separator, ".") == 0) return "";
  return separator;
}

// A format that prints one double and nothing else, taken apart.
struct DoubleFormat {
  std::string prefix;      // literal text, "%%" already turned into "%"
  std::string conversion;  // "%...f" and the like
  std::string suffix;
};

// Refuses everything printf could misread with one double argument. Width and precision
// have at most three digits, which bounds the printed length. The grouping flag is left
// out because the caller's locale would group with its own separator.
std::optional<DoubleFormat> ParseDoubleFormat(const std::string& format) {
  DoubleFormat parts;
  bool found = false;
  std::size_t i = 0;
  const auto at = [&](std::string_view set) { return i < format.size() && set.find(format[i]) != set.npos; };
  const auto skipDigits = [&] {
    const std::size_t start = i;
    while (at("0123456789")) ++i;
    return i - start <= 3;
  };
  while (i < format.size()) {
    std::string& literal = found ? parts.suffix : parts.prefix;
    if (format[i] != '%') {
      literal += format[i++];
    } else if (format.compare(i, 2, "%%") == 0) {
      literal += '%';
      i += 2;
    } else {
      if (found) return std::nullopt;
      const std::size_t start = i++;
      while (at("-+ #0")) ++i;
      if (!skipDigits()) return std::nullopt;
      if (at(".")) {
        ++i;
        if (!skipDigits()) return std::nullopt;
      }
      if (at("l")) ++i;
      if (!at("fFeEgGaA")) return std::nullopt;
      parts.conversion = format.substr(start, ++i - start);
      found = true;
    }
  }
  if (!found) return std::nullopt;
  return parts;
}

// The shortest text that reads back as exactly `value`, in no particular locale.
std::string ShortestForm(double value) {
  char buffer[64];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string PrintXmlDouble(const std::string& format, double value) {
  const std::optional<DoubleFormat> parts = ParseDoubleFormat(format);
  if (!parts) return ShortestForm(value);
  const char* conversion = parts->conversion.c_str();
  const int length = std::snprintf(nullptr, 0, conversion, value);
  if (length < 0) return ShortestForm(value);
  std::string number(static_cast<std::size_t>(length), '\0');
  std::snprintf(number.data(), number.size() + 1, conversion, value);
  const std::string separator = LocaleSeparator();
  if (!separator.empty()) ReplaceAll(number, separator, ".");
  return parts->prefix + number + parts->suffix;
}

double XmlTextToDouble(const std::string& text) {
  const std::string separator = LocaleSeparator();
  if (separator.empty()) return std::strtod(text.c_str(), nullptr);
  std::string local = text.substr(0, text.find(separator[0]));
  ReplaceAll(local, ".", separator);
  return std::strtod(local.c_str(), nullptr);
}

int XmlTextToInt(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool XmlTextIsTrue(const CString& text) { return text.CompareNoCase("TRUE") == 0; }
