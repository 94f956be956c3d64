#include "services/db_json.h"

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>

#include "platform/filesystem.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "services/json_error.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "record 3, field "PMin"": where in a database's JSON source the path leads,
// when it leads into the list of records; empty otherwise.
std::string RecordAndField(const std::vector<JsonPathStep>& path) {
  size_t list = 0;
  if (!path.empty() && !path[0].inList) {
    if (path[0].key != "records" || path.size() < 2 || !path[1].inList) return std::string();
    list = 1;
  }
  if (list >= path.size() || !path[list].inList) return std::string();
  std::string where = "record " + std::to_string(path[list].index + 1);
  if (list + 1 < path.size() && !path[list + 1].inList && !path[list + 1].key.empty()) {
    where += ", field \"" + path[list + 1].key + "\"";
  }
  return where;
}

Json ParseJsonText(const InputFile& file, const std::string& bytes) {
  try {
    return Json::parse(bytes);
  } catch (const Json::exception&) {
    const JsonError error = LocateJsonError(bytes);
    const std::string where = RecordAndField(error.path);
    throw InputError(file.Name(), "not valid JSON at line " + std::to_string(error.line) + ", column " +
                                      std::to_string(error.column) + (where.empty() ? "" : " (" + where + ")") +
                                      ": " + error.reason);
  }
}

std::string FieldNames(const DbKind& kind) {
  std::string names;
  for (const SDbField& field : kind.fields) names += (names.empty() ? "" : ", ") + std::string(field.name);
  return names;
}

// The list of records: the document's "records" member, or the document itself.
const Json& RecordList(const DbKind& kind, const Json& document, const std::string& path) {
  if (document.is_array()) return document;
  if (document.contains("kind")) {
    const Json& named = document["kind"];
    const DbKind* other = named.is_string() ? FindDbKind(named.get<std::string>().c_str()) : nullptr;
    if (other != &kind) {
      throw InputError(path, "its \"kind\" is " + named.dump(-1, ' ', false, Json::error_handler_t::replace) +
                                 ", not \"" + kind.name + "\" (" + kind.description + ")");
    }
  }
  if (!document.contains("records") || !document["records"].is_array()) {
    throw InputError(path, "no \"records\" list: not a database as 'qordata db dump --format json' writes it");
  }
  return document["records"];
}

// A record of the kind with every field set from `entry`.
std::unique_ptr<IQorAbstractRecord> MakeRecord(const DbKind& kind, const Json& entry, const std::string& where) {
  if (!entry.is_object()) throw InputError(where, "not an object of fields");
  std::set<std::string> known;
  for (const SDbField& field : kind.fields) known.insert(field.name);
  // A misspelt name is told as such before the field it misses.
  for (const auto& member : entry.items()) {
    if (known.count(member.key()) == 0) {
      throw InputError(where, "no field \"" + member.key() + "\" in a record of " + kind.description +
                                  " (its fields: " + FieldNames(kind) + ")");
    }
  }
  std::unique_ptr<IQorAbstractRecord> record = kind.newRecord();
  for (const SDbField& field : kind.fields) {
    const auto value = entry.find(field.name);
    if (value == entry.end()) throw InputError(where, std::string("lacks the field \"") + field.name + "\"");
    SetField(field, *record, *value, where);
  }
  return record;
}

// True when `bytes` begin, after blanks, with '{' or '[' and hold no control
// byte but blanks: JSON text holds none, while a binary block always does.
bool LooksLikeJson(const std::string& bytes) {
  size_t first = 0;
  while (first < bytes.size() && IsBlank(bytes[first])) ++first;
  if (first == bytes.size() || (bytes[first] != '{' && bytes[first] != '[')) return false;
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x20 && !IsBlank(c)) return false;
  }
  return true;
}

// Finds the string value of the document's own "kind" member as the parser
// meets it, and stops the parse there: a source written by dump names its kind
// before its records.
class KindMemberFinder : public nlohmann::json_sax<Json> {
 public:
  const std::string* Found() const { return m_found ? &m_kind : nullptr; }

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool string(string_t& value) override {
    if (!m_atKind) return true;
    m_kind = value;
    m_found = true;
    return false;
  }
  bool start_object(std::size_t) override { return Open(); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    m_atKind = m_depth == 1 && name == "kind";
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // A "kind" that is no string names no kind; the parse goes on for another.
  bool Value() {
    m_atKind = false;
    return true;
  }
  bool Open() {
    m_atKind = false;
    ++m_depth;
    return true;
  }
  bool Close() {
    --m_depth;
    return true;
  }
  int m_depth = 0;
  bool m_atKind = false;
  bool m_found = false;
  std::string m_kind;
};

// The "kind" member a JSON text names, parsing no further than to it; null when
// the text names none before it ends or is cut.
std::unique_ptr<std::string> KindMember(const std::string& text) {
  KindMemberFinder finder;
  Json::sax_parse(text, &finder, nlohmann::json::input_format_t::json, false);
  return finder.Found() ? std::make_unique<std::string>(*finder.Found()) : nullptr;
}

// The line each entry of the list of records starts on, found by a scan of the
// text the parser has taken already: the parser keeps no positions. The list
// is the document itself or its "records" member, as RecordList takes it.
std::vector<int> EntryLines(const std::string& text) {
  std::vector<int> lines;
  int line = 1, depth = 0, listDepth = -1;
  bool entryNext = false;
  std::string lastString;  // the last string closed at the document's own level: a key when a value follows
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\n') {
      ++line;
      continue;
    }
    if (IsBlank(c)) continue;
    if (entryNext && depth == listDepth && c != ']') {
      lines.push_back(line);
      entryNext = false;
    }
    if (c == '"') {
      const size_t start = ++at;
      while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
      if (depth == 1) lastString = text.substr(start, std::min(at, text.size()) - start);
    } else if (c == '[' || c == '{') {
      ++depth;
      if (c == '[' && listDepth < 0 && (depth == 1 || (depth == 2 && lastString == "records"))) listDepth = depth;
      entryNext = c == '[' && depth == listDepth;
    } else if (c == ']' || c == '}') {
      if (depth == listDepth && c == ']') break;
      --depth;
    } else if (c == ',' && depth == listDepth) {
      entryNext = true;
    }
  }
  return lines;
}
}  // namespace

bool IsJsonSource(const InputFile& file) { return LooksLikeJson(file.Prefix()); }

Json ReadJsonDocument(const InputFile& file) { return ParseJsonText(file, file.Read()); }

const DbKind* KindOfJsonSource(const InputFile& file) {
  if (!IsJsonSource(file)) return nullptr;
  std::unique_ptr<std::string> kind = KindMember(file.Prefix());
  // Only a source that names its kind after a long list is read further.
  if (!kind && file.Prefix().size() == InputFile::kPrefixBytes) kind = KindMember(file.Read());
  return kind ? FindDbKind(kind->c_str()) : nullptr;
}

void SetField(const SDbField& field, IQorAbstractRecord& record, const Json& value, const std::string& where) {
  try {
    SetFieldJson(field, record, value);
  } catch (const std::invalid_argument& e) {
    throw InputError(where, std::string("field \"") + field.name + "\": " + e.what());
  }
}

void ReadJsonSource(const DbKind& kind, IQorAbstractDB& db, const InputFile& file, const RefusalVisitor& refused,
                    const SourceLineVisitor& made) {
  const std::string bytes = file.Read();
  const Json document = ParseJsonText(file, bytes);
  const Json& records = RecordList(kind, document, file.Name());
  const std::vector<int> lines = made ? EntryLines(bytes) : std::vector<int>();
  db.Clear();
  int position = 0;
  for (const Json& entry : records) {
    const std::string where = "record " + std::to_string(++position);
    std::unique_ptr<IQorAbstractRecord> record = MakeRecord(kind, entry, file.Name() + ": " + where);
    // A document with a member named twice lists other entries than the scan found: no line then.
    if (made) made(static_cast<size_t>(position) <= lines.size() ? lines[position - 1] : 0, *record);
    if (!kind.add(db, record)) refused(where, *record);
  }
}
