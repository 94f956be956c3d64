/*
 * Gives Python a Kind value over an entry of the database kinds table, plus the calls that
 * resolve, load and save a database of a kind. Field values cross between Python and the table's
 * JSON accessors as a FieldValue of long long, double, string or nothing, and fields are addressed
 * by index into the kind's field list. KindAccess builds each Kind and reaches its table entry, so
 * loads and saves use the entry the Kind holds. Loads and saves run under a CQorCLocale guard and
 * turn service failures into QorError naming the file.
 */
#include "python/kinds_adapter.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "components/db_kinds.h"
#include "framework/locale_guard.h"
#include "platform/archive.h"
#include "python/errors.h"
#include "services/db_check.h"
#include "services/db_kind.h"
#include "services/db_write.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "services/output.h"

namespace {
// Integers are tested before numbers in general, so 3 stays long long and 3.5 becomes double;
// anything that is neither string nor number becomes monostate.
FieldValue FromJson(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_number()) return value.get<double>();
  return std::monostate();
}

Json ToJson(const FieldValue& value) {
  if (const auto* whole = std::get_if<long long>(&value)) return *whole;
  // A NaN or infinite double becomes JSON null, since JSON has no form for it.
  if (const auto* number = std::get_if<double>(&value)) return std::isfinite(*number) ? Json(*number) : Json();
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return Json();
}

// Splits on '\n' with getline: "a\nb\n" gives two lines, with no empty one after the final break,
// and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
}  // namespace

// The Kind keeps a pointer to the table entry it was made from, so that entry must outlive the
// Kind.
struct KindAccess {
  static Kind Make(const DbKind& kind) {
    Kind made(kind);
    // Names are copied in table order, so an index from FieldIndex is also an index into the
    // entry's fields.
    for (const SDbField& field : kind.fields) made.m_fieldNames.emplace_back(field.name);
    return made;
  }
  static const DbKind& Of(const Kind& kind) { return *kind.m_kind; }
};

std::vector<Kind> Kind::All() {
  std::vector<Kind> kinds;
  for (const DbKind& kind : GetDbKinds()) kinds.push_back(KindAccess::Make(kind));
  return kinds;
}

// An unknown name is the caller's input fault, so the code is 0, no file is named and the text
// lists the known kinds.
Kind Kind::ByName(const std::string& name) {
  if (const DbKind* kind = FindDbKind(name.c_str())) return KindAccess::Make(*kind);
  throw QorError(0, std::string(), "unknown database kind \"" + name + "\"; one of " + KindList());
}

std::string Kind::Name() const { return m_kind->name; }
std::string Kind::Description() const { return m_kind->description; }
std::string Kind::FileName() const { return KindFileName(*m_kind); }
bool Kind::HasBinary() const { return m_kind->hasBinary; }
std::string Kind::NameField() const { return m_kind->nameField; }

// The key fields are the first keyFields names of the field list; keyFields must not exceed the
// number of fields.
std::vector<std::string> Kind::KeyFields() const {
  return std::vector<std::string>(m_fieldNames.begin(), m_fieldNames.begin() + static_cast<long>(m_kind->keyFields));
}

// Exact-name linear search; -1 when absent, which the index-taking methods reject, as it converts
// to a huge size_t and at() throws std::out_of_range.
int Kind::FieldIndex(const std::string& name) const {
  for (size_t i = 0; i < m_fieldNames.size(); ++i) {
    if (m_fieldNames[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::unique_ptr<IQorAbstractDB> Kind::CreateDatabase() const { return m_kind->create(); }
std::unique_ptr<IQorAbstractRecord> Kind::NewRecord() const { return m_kind->newRecord(); }

// Copies field by field through the table's get and set, so only what the kind lists as fields
// reaches the new record.
std::unique_ptr<IQorAbstractRecord> Kind::Copy(const IQorAbstractRecord& record) const {
  std::unique_ptr<IQorAbstractRecord> copy = m_kind->newRecord();
  for (const SDbField& field : m_kind->fields) field.set(*copy, field.get(record));
  return copy;
}

// Reads the field's JSON form and narrows it with FromJson; Value below gives the table's own
// SDbValue without that step.
FieldValue Kind::Get(const IQorAbstractRecord& record, int field) const {
  return FromJson(FieldJson(m_kind->fields.at(static_cast<size_t>(field)), record));
}

SDbField::EType Kind::FieldType(int field) const { return m_kind->fields.at(static_cast<size_t>(field)).type; }

SDbValue Kind::Value(const IQorAbstractRecord& record, int field) const {
  return m_kind->fields.at(static_cast<size_t>(field)).get(record);
}

void Kind::Set(IQorAbstractRecord& record, int field, const FieldValue& value) const {
  const SDbField& target = m_kind->fields.at(static_cast<size_t>(field));
  try {
    SetFieldJson(target, record, ToJson(value));
  } catch (const std::invalid_argument& e) {
    // A value the field's setter refuses becomes a code 0 QorError naming the field, as in field
    // "price": followed by the setter's reason.
    throw QorError(0, std::string(), std::string("field \"") + target.name + "\": " + e.what());
  }
}

void Kind::ForEach(IQorAbstractDB& db, const std::function<void(const IQorAbstractRecord&)>& visit) const {
  m_kind->forEach(db, visit);
}

bool Kind::Add(IQorAbstractDB& db, std::unique_ptr<IQorAbstractRecord>& record) const {
  return m_kind->add(db, record);
}

bool Kind::Update(IQorAbstractDB& db, IQorAbstractRecord& target, IQorAbstractRecord& source) const {
  return m_kind->update(db, target, source);
}

bool Kind::Remove(IQorAbstractDB& db, IQorAbstractRecord& target) const {
  return m_kind->remove(db, target);
}

// An explicit kind name wins; otherwise the kind is resolved from the file itself with no name
// hint, and no holder is passed, so an input error there carries code 0.
Kind KindOfFile(const std::string& path, const std::string& kindName) {
  if (!kindName.empty()) return Kind::ByName(kindName);
  // WithServiceErrors returns by value: the table's entry is passed by its address.
  return KindAccess::Make(*WithServiceErrors(path, nullptr, [&] { return &ResolveKind(InputFile(path), std::string()); }));
}

LoadedDatabase LoadDatabaseFile(const Kind& kind, const std::string& path) {
  CQorCLocale numbers;
  const DbKind& table = KindAccess::Of(kind);
  LoadedDatabase loaded;
  // The database exists before the read so its last error can give the code of a refused load.
  loaded.db = table.create();
  LoadOutcome outcome;
  // One read: the load's own reporter tells every line or record it refuses.
  const CheckReport report = WithServiceErrors(
      path, loaded.db.get(), [&] { return LoadReporting(table, *loaded.db, InputFile(path), outcome); });
  // The form is the one the file was found in, not one the caller chose.
  loaded.form = FormName(outcome.file.form);
  std::ostringstream findings;
  // The report is printed into a string and split, so each printed line becomes one refusal.
  PrintFindings(findings, path, report);
  loaded.refusals = Lines(findings.str());
  // When the report names nothing but the load still set a code, the load's own text, prefixed
  // with the path, is the only refusal.
  if (loaded.refusals.empty() && outcome.code != 0) loaded.refusals.push_back(path + ": " + outcome.text);
  return loaded;
}

void SaveDatabaseFile(const Kind& kind, IQorAbstractDB& db, const std::string& path, const std::string& form,
                      const DatabaseSource& source) {
  CQorCLocale numbers;
  const DbKind& table = KindAccess::Of(kind);
  WithServiceErrors(path, &db, [&] {
    // Form names are compared exactly; any other name throws an InputError, which leaves as
    // QorError with the database's last error code.
    if (form == "text") {
      WriteDatabaseText(db, LibraryPath(path).str(), path);
    } else if (form == "binary") {
      // A kind with no binary form is refused before anything is written.
      if (!table.hasBinary) throw InputError(path, std::string("a list of ") + table.description + " has no binary form");
      WriteDatabaseBinary(db, path, path);
    } else if (form == "json") {
      std::ostringstream document;
      // The JSON dump also records the source file and form the database came from.
      WriteDump(document, table, db, OutputFormat::kJson, source.file, source.form);
      const std::string bytes = document.str();
      // The whole document is built in memory first and then written in one archive call.
      WriteArchiveFile(path, path,
                       [&bytes](CArchive& ar) { ar.Write(bytes.data(), static_cast<unsigned>(bytes.size())); });
    } else {
      throw InputError(path, "unknown form \"" + form + "\"; one of text, binary, json");
    }
  });
}
