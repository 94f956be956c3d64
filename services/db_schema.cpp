#include "services/db_schema.h"

#include <cstdint>

namespace {
// "ID", "Family, Optim and PilID": the fields that tell a record from the
// others of its file.
std::string KeyNames(const DbKind& kind) {
  std::string names;
  for (size_t i = 0; i < kind.keyFields && i < kind.fields.size(); ++i) {
    const char* separator = i == 0 ? "" : i + 1 == kind.keyFields ? " and " : ", ";
    names += separator + std::string(kind.fields[i].name);
  }
  return names;
}

// A regular expression that matches the kind name `word` (ASCII letters) in
// any ASCII case, as the reader compares kind names: JSON Schema's expressions
// have no flag for it, and the process locale has no say in kind names.
std::string AnyCase(const std::string& word) {
  std::string pattern;
  for (char c : word) {
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    if (!lower && !upper) {
      pattern += c;
      continue;
    }
    const char other = static_cast<char>(lower ? c - 'a' + 'A' : c - 'A' + 'a');
    pattern += std::string("[") + c + other + "]";
  }
  return pattern;
}

// The types here must take exactly what SetFieldJson takes (db_kind.h); the
// services' schema test holds them to it.
Json FieldSchema(const SDbField& field, bool key) {
  Json schema;
  switch (field.type) {
    case SDbField::eInteger:
    case SDbField::eEnumeration:
      schema["type"] = "integer";
      schema["minimum"] = INT32_MIN;
      schema["maximum"] = INT32_MAX;
      schema["description"] = field.type == SDbField::eEnumeration
                                  ? "An enumeration, by its number, written without a point."
                                  : "A whole number, written without a point.";
      break;
    case SDbField::eNumber:
      schema["type"] = {"number", "null"};
      schema["description"] = "A number; null stands for a value JSON cannot hold (not a number, infinite).";
      break;
    case SDbField::eText:
      schema["type"] = "string";
      schema["description"] = "A text, read into the host's code page.";
      break;
  }
  if (key) schema["description"] = schema["description"].get<std::string>() + " Part of the record's key.";
  return schema;
}

Json RecordSchema(const DbKind& kind) {
  Json properties = Json::object();
  Json required = Json::array();
  for (size_t i = 0; i < kind.fields.size(); ++i) {
    const SDbField& field = kind.fields[i];
    properties[field.name] = FieldSchema(field, i < kind.keyFields);
    required.push_back(field.name);
  }
  return {{"title", std::string("A record of ") + kind.description},
          {"description", "Every field of the record, and no other member."},
          {"type", "object"},
          {"properties", properties},
          {"required", required},
          {"additionalProperties", false}};
}

Json KindSchema(const DbKind& kind) {
  return {{"description", std::string("The kind of database, when given: \"") + kind.name + "\" or \"" + kind.alias +
                              "\", in any case."},
          {"type", "string"},
          {"pattern", "^(" + AnyCase(kind.name) + "|" + AnyCase(kind.alias) + ")$"},
          {"examples", Json::array({kind.name})}};
}

// Members the reader passes over, described for an editor's hover but not
// held to a type, since a source may carry anything there.
Json Ignored(const char* what) { return {{"description", std::string(what) + " Not read back."}}; }
}  // namespace

std::string SourceSchemaId(const DbKind& kind) { return std::string("qordata-") + kind.name + ".schema.json"; }

Json SourceSchema(const DbKind& kind) {
  const Json record = {{"$ref", "#/$defs/record"}};
  const std::string key = KeyNames(kind);
  Json schema;
  schema["$schema"] = "https://json-schema.org/draft/2020-12/schema";
  schema["$id"] = SourceSchemaId(kind);
  schema["title"] = "A JSON source of " + std::string(kind.description) + " (" + kind.name + ", " + KindFileName(kind) + ")";
  schema["description"] =
      "The document 'qordata db dump FILE --format json' writes and 'qordata db pack' packs: an object whose "
      "\"records\" list holds the records, or the bare list. No two records may share their " + key +
      ", which 'qordata db check' tells, with every other check of the database.";
  // Object members apply to the document, "items" to the bare list.
  schema["type"] = {"object", "array"};
  schema["properties"] = {
      {"$schema", Ignored("The schema an editor checks the source against.")},
      {"file", Ignored("The file the source was dumped from.")},
      {"kind", KindSchema(kind)},
      {"form", Ignored("The form the dumped file was read in.")},
      {"records",
       {{"description", "The records, in the database's order; no two share their " + key + "."},
        {"type", "array"},
        {"items", record}}}};
  schema["required"] = Json::array({"records"});
  schema["items"] = record;
  schema["$defs"] = {{"record", RecordSchema(kind)}};
  return schema;
}
