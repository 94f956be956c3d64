#include "xml/xml_values.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "framework/column_codec.h"
#include "platform/string_format.h"

namespace {
// A format that prints one double and nothing else, taken apart.
struct DoubleFormat {
  std::string prefix;      // literal text, "%%" already turned into "%"
  std::string conversion;  // "%...f" and the like
  std::string suffix;
};

// Refuses everything printf could misread with one double argument. Width and precision
// have at most three digits, which bounds the printed length. The grouping flag is not
// taken: stored numbers are never grouped.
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
  return parts->prefix + PrintNumber(parts->conversion.c_str(), value).str() + parts->suffix;
}

double XmlTextToDouble(const std::string& text) { return ReadNumber(text.c_str()); }

int XmlTextToInt(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool XmlTextIsTrue(const CString& text) { return text.CompareNoCase("TRUE") == 0; }
