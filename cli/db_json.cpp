/*
 * Reads a database's JSON source. The file is read whole and parsed. Its record list is either the
 * top-level array, or the "records" member of an object whose optional "kind" must name the
 * expected kind. Each entry becomes a new record of the kind, with every field set from the member
 * of that name, and is offered to the database through kind.add; each refusal goes to the caller's
 * visitor. IsJsonFile and KindOfJsonSource inspect a file without throwing, so the form and kind
 * can be found before any load.
 */
#include "cli/db_json.h"

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "cli/cli_error.h"
#include "cli/file_args.h"

namespace {
// The four blank characters JSON allows between tokens.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string ReadWholeFile(const std::string& path) {
  RequireFile(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path, "cannot be read: " + ErrnoText());
  // Read in binary mode, so the parser gets exactly the file's bytes.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw InputError(path, "cannot be read: " + ErrnoText());
  return bytes;
}

// The parser's message without its "[json.exception.parse_error.101] " tag.
std::string ParseErrorText(const std::exception& e) {
  const std::string text = e.what();
  const size_t tagEnd = text.find("] ");
  return tagEnd == std::string::npos ? text : text.substr(tagEnd + 2);
}

Json ParseJsonFile(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  try {
    return Json::parse(bytes);
  } catch (const Json::parse_error& e) {
    throw InputError(path, "not valid JSON: " + ParseErrorText(e));
  }
}

std::string FieldNames(const DbKind& kind) {
  std::string names;
  for (const SDbField& field : kind.fields) names += (names.empty() ? "" : ", ") + std::string(field.name);
  return names;
}

// The list of records: the document's "records" member, or the document itself.
const Json& RecordList(const DbKind& kind, const Json& document, const std::string& path) {
  // A bare array is taken as it is, with no kind to check.
  if (document.is_array()) return document;
  if (document.contains("kind")) {
    const Json& named = document["kind"];
    const DbKind* other = named.is_string() ? FindDbKind(named.get<std::string>().c_str()) : nullptr;
    // A "kind" that is not a string, or names no known kind, gives a null pointer, which never
    // equals the expected kind and so is refused.
    if (other != &kind) {
      // The value found is shown as compact JSON with invalid UTF-8 replaced, so the message
      // itself stays printable.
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
  // Every field must be present: an entry that omits one throws here instead of leaving that field
  // at the new record's default.
  for (const SDbField& field : kind.fields) {
    const auto value = entry.find(field.name);
    if (value == entry.end()) throw InputError(where, std::string("lacks the field \"") + field.name + "\"");
    try {
      SetFieldJson(field, *record, *value);
    } catch (const std::invalid_argument& e) {
      throw InputError(where, std::string("field \"") + field.name + "\": " + e.what());
    }
  }
  return record;
}

// Whatever of the file can be read; empty when nothing can.
std::string ReadableBytes(const std::string& path) {
  // There is no existence check and no error: an unreadable file gives an empty string, which
  // LooksLikeJson rejects.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// True when `bytes` begin, after blanks, with '{' or '[' and hold no control
// byte but blanks: JSON text holds none, while a binary block always does.
bool LooksLikeJson(const std::string& bytes) {
  size_t first = 0;
  while (first < bytes.size() && IsBlank(bytes[first])) ++first;
  // An empty or all-blank file is not JSON.
  if (first == bytes.size() || (bytes[first] != '{' && bytes[first] != '[')) return false;
  // Every byte is scanned, not just the start. Bytes from 0x80 up, as in UTF-8 text, pass.
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x20 && !IsBlank(c)) return false;
  }
  return true;
}
}  // namespace

bool IsJsonFile(const std::string& path) { return LooksLikeJson(ReadableBytes(path)); }

const DbKind* KindOfJsonSource(const std::string& path) {
  const std::string bytes = ReadableBytes(path);
  if (!LooksLikeJson(bytes)) return nullptr;
  // Parsed without exceptions: a malformed file yields a discarded value, which is not an object,
  // so the function returns null instead of throwing.
  const Json document = Json::parse(bytes, nullptr, false);
  if (!document.is_object() || !document.contains("kind") || !document["kind"].is_string()) return nullptr;
  return FindDbKind(document["kind"].get<std::string>().c_str());
}

void ReadJsonSource(const DbKind& kind, IQorAbstractDB& db, const std::string& path, const RefusalVisitor& refused) {
  const Json document = ParseJsonFile(path);
  const Json& records = RecordList(kind, document, path);
  // The database is cleared before the first entry is offered, so no record it held before is
  // kept.
  db.Clear();
  int position = 0;
  for (const Json& entry : records) {
    // Positions count from 1 and include entries the database refuses.
    ++position;
    // A malformed entry throws and ends the whole read; only a refusal by the database moves on to
    // the next entry.
    std::unique_ptr<IQorAbstractRecord> record = MakeRecord(kind, entry, path + ": record " + std::to_string(position));
    if (!kind.add(db, record)) refused(position, *record);
  }
}
