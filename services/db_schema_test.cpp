// The schema of a kind's JSON source against the reader it describes: what a
// field's schema takes is what the reader sets a field from, and the kind's
// pattern matches the names the reader takes for the kind. A Python test holds
// the whole schema to a real validator; this one needs none and runs everywhere.
#include "services/db_schema.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// One keyword "type" name as JSON Schema reads it, except that a whole number
// must be written without a point, as the reader wants it (JSON Schema also
// counts 5.0 as an integer; the reader refuses it, which errs on the safe side).
bool TypeTakes(const std::string& type, const Json& value) {
  if (type == "integer") return value.is_number_integer();
  if (type == "number") return value.is_number();
  if (type == "string") return value.is_string();
  if (type == "null") return value.is_null();
  ADD_FAILURE() << "a type the test does not know: " << type;
  return false;
}

// What the keywords a field's schema uses ("type", "minimum", "maximum") take.
bool SchemaTakes(const Json& schema, const Json& value) {
  const Json types = schema.at("type").is_array() ? schema.at("type") : Json::array({schema.at("type")});
  bool typed = false;
  for (const Json& type : types) typed = typed || TypeTakes(type.get<std::string>(), value);
  if (!typed) return false;
  if (schema.contains("minimum") && value.is_number() && value < schema["minimum"]) return false;
  if (schema.contains("maximum") && value.is_number() && value > schema["maximum"]) return false;
  return true;
}

bool ReaderTakes(const DbKind& kind, const SDbField& field, const Json& value) {
  std::unique_ptr<IQorAbstractRecord> record = kind.newRecord();
  try {
    SetFieldJson(field, *record, value);
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  }
}
}  // namespace

TEST(SourceSchema, EachFieldTakesWhatTheReaderTakes) {
  const std::vector<Json> values = {0,    -2147483648LL, 2147483647, 2147483648LL, -2147483649LL, 2.5, 1e300,
                                    -0.0, "text",        "",         nullptr,      true,          Json::array(),
                                    Json::object()};
  for (const DbKind& kind : GetDbKinds()) {
    const Json record = SourceSchema(kind).at("$defs").at("record");
    ASSERT_EQ(kind.fields.size(), record.at("properties").size()) << kind.name;
    for (const SDbField& field : kind.fields) {
      const Json& schema = record.at("properties").at(field.name);
      for (const Json& value : values) {
        EXPECT_EQ(ReaderTakes(kind, field, value), SchemaTakes(schema, value))
            << kind.name << " " << field.name << " " << value.dump();
      }
    }
  }
}

TEST(SourceSchema, KindPatternMatchesTheNamesTheReaderTakes) {
  for (const DbKind& kind : GetDbKinds()) {
    const std::regex pattern(SourceSchema(kind).at("properties").at("kind").at("pattern").get<std::string>(),
                             std::regex::ECMAScript);
    for (const DbKind& other : GetDbKinds()) {
      std::string upper = other.alias;
      for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
      for (const std::string& name : {std::string(other.name), std::string(other.alias), upper}) {
        EXPECT_EQ(FindDbKind(name.c_str()) == &kind, std::regex_search(name, pattern)) << kind.name << " " << name;
      }
    }
    EXPECT_FALSE(std::regex_search(std::string("x") + kind.name, pattern)) << kind.name;
  }
}
