#include "services/json_error.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {
using Json = nlohmann::json;

// Follows the parser's events, keeping the path to the value being read, and
// keeps where the parser gave up.
class Locator : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Enter(false); }
  bool key(string_t& name) override {
    m_error.path.back().key = name;
    return true;
  }
  bool end_object() override { return Leave(); }
  bool start_array(std::size_t) override { return Enter(true); }
  bool end_array() override { return Leave(); }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
    m_position = position;
    m_error.reason = Reason(token, e);
    return false;
  }

  size_t Position() const { return m_position; }
  JsonError& Error() { return m_error; }

 private:
  // A value is complete: the list it is in moves on, the member it was is done.
  bool Value() {
    if (m_error.path.empty()) return true;
    JsonPathStep& step = m_error.path.back();
    if (step.inList) {
      ++step.index;
    } else {
      step.key.clear();
    }
    return true;
  }
  bool Enter(bool list) {
    JsonPathStep step;
    step.inList = list;
    m_error.path.push_back(step);
    return true;
  }
  bool Leave() {
    m_error.path.pop_back();
    return Value();
  }

  // The parser's explanation without its "[json.exception...]" tag and its
  // own position, which the caller gives as a line and column.
  static std::string Reason(const std::string& token, const nlohmann::detail::exception& e) {
    constexpr int kNumberOverflow = 406;
    if (e.id == kNumberOverflow) return "the number " + token + " is beyond the range of a double";
    std::string text = e.what();
    const size_t tagEnd = text.find("] ");
    if (tagEnd != std::string::npos) text = text.substr(tagEnd + 2);
    const size_t positionEnd = text.rfind("parse error", 0) == 0 ? text.find(": ") : std::string::npos;
    return positionEnd == std::string::npos ? text : text.substr(positionEnd + 2);
  }

  size_t m_position = 0;
  JsonError m_error;
};
}  // namespace

JsonError LocateJsonError(const std::string& text) {
  Locator locator;
  Json::sax_parse(text, &locator);
  JsonError error = locator.Error();
  // The parser counts the byte it stopped at; lines and columns count from 1.
  const size_t end = std::min(locator.Position(), text.size());
  for (size_t i = 0; i + 1 < end; ++i) {
    if (text[i] == '\n') {
      ++error.line;
      error.column = 1;
    } else {
      ++error.column;
    }
  }
  return error;
}
