/*
 * Ties the library's database kinds to the front ends: it picks a file's kind from --kind, its
 * name or its content, finds the form its first bytes show, and loads it. LoadInto reads one of
 * four ways. JSON and CSV sources are read record by record through ReadJsonSource and
 * ReadCsvSource, and each refusal keeps the database's last error. A text file is read with the
 * scrambling flag set for the read only, and a binary block has its open failure and wrong-block
 * code turned into an InputError. Dump goes the other way: FieldJson and RecordsTable turn each
 * field into the JSON that SetFieldJson reads back.
 */
#include "services/db_kind.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "framework/data_file.h"
#include "framework/locale_guard.h"
#include "platform/code_page.h"
#include "platform/exceptions.h"
#include "platform/string_table.h"
#include "services/database_load.h"
#include "services/db_csv.h"
#include "services/db_json.h"
#include "services/db_schema.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "services/messages.h"

namespace {
// Codes from the database's last error that LoadInto treats apart from the others; every other
// positive code leaves a partial load rather than an error.
constexpr int kIncompatibleBlock = 74;
constexpr int kValidationError = 77;

// Takes only JSON integers within int32: 3000000000 (unsigned) fails the first test, -5 passes the
// second, and 2.5 or "7" fail both, so a float or string never truncates into a field.
int WholeNumber(const Json& value) {
  // Unsigned is tested first because an unsigned value can exceed what int64_t holds, so its range
  // is checked without converting it.
  const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= INT32_MAX
                                               : value.is_number_integer() && value.get<int64_t>() >= INT32_MIN &&
                                                     value.get<int64_t>() <= INT32_MAX;
  if (!fits) throw std::invalid_argument("a whole number from -2147483648 to 2147483647 expected");
  // Reached only when the value fits, so the narrowing to int keeps it exactly.
  return static_cast<int>(value.get<int64_t>());
}

// Turns a JSON value into the typed value a field's setter takes; each std::invalid_argument
// message ends up after "field \"NAME\": " in SetField's InputError.
SDbValue ValueFromJson(SDbField::EType type, const Json& value) {
  switch (type) {
    case SDbField::eInteger:
    case SDbField::eEnumeration:
      return SDbValue::Integer(WholeNumber(value));
    case SDbField::eNumber:
      // Dump writes null for what JSON cannot hold: not-a-number and the infinities.
      if (value.is_null()) return SDbValue::Number(std::numeric_limits<double>::quiet_NaN());
      // Any JSON number, integer or float, is taken here and widened to double.
      if (!value.is_number()) throw std::invalid_argument("a number expected");
      return SDbValue::Number(value.get<double>());
    case SDbField::eText:
      if (!value.is_string()) throw std::invalid_argument("a string expected");
      // Sources are UTF-8, while records hold text in the host code page; FieldJson converts back
      // the other way.
      return SDbValue::Text(qordata::Utf8ToHost(value.get<std::string>()));
  }
  // Reached only for a type value outside the enumeration.
  throw std::invalid_argument("a field of an unknown type");
}
}  // namespace

const char* FormName(DbForm form) {
  switch (form) {
    case DbForm::kText:
      return "text";
    case DbForm::kBinary:
      return "binary";
    case DbForm::kJson:
      return "json";
    case DbForm::kCsv:
      return "csv";
  }
  // Reached only for a DbForm value outside the four named ones.
  return "?";
}

// The inverse of ValueFromJson; a NaN or infinite number is written by the JSON library as null,
// which ValueFromJson reads back as NaN.
Json FieldJson(const SDbField& field, const IQorAbstractRecord& record) {
  const SDbValue value = field.get(record);
  switch (value.type) {
    case SDbValue::eInteger:
      return value.integer;
    case SDbValue::eNumber:
      return value.number;
    case SDbValue::eText:
      return qordata::HostToUtf8(value.text);
  }
  // Reached only for a value type outside the three handled, giving JSON null.
  return nullptr;
}

// Columns follow the kind's field order and each row is built in that same order, so cell i always
// belongs to column i.
Table RecordsTable(const DbKind& kind, IQorAbstractDB& db) {
  Table table;
  for (const SDbField& field : kind.fields) table.columns.push_back(field.name);
  kind.forEach(db, [&](const IQorAbstractRecord& record) {
    std::vector<Json> row;
    for (const SDbField& field : kind.fields) row.push_back(FieldJson(field, record));
    table.rows.push_back(std::move(row));
  });
  return table;
}

void WriteDump(std::ostream& out, const DbKind& kind, IQorAbstractDB& db, OutputFormat format,
               const std::string& file, const std::string& form) {
  Json document;
  // An editor that opens the source checks it against the schema it names.
  document["$schema"] = SourceSchemaId(kind);
  // An empty file or form name becomes JSON null rather than "", so a dump of a database read from
  // no file says so plainly.
  document["file"] = file.empty() ? Json() : Json(file);
  document["kind"] = kind.name;
  document["form"] = form.empty() ? Json() : Json(form);
  WriteTable(out, RecordsTable(kind, db), format, document, "records");
}

void SetFieldJson(const SDbField& field, IQorAbstractRecord& record, const Json& value) {
  field.set(record, ValueFromJson(field.type, value));
}

// For "QorDb$.jax.json" the extension "json" is stripped with its dot, leaving "QorDb$.jax" and so
// "jax". Only one layer is stripped, so "a.jax.json.json" names no kind.
const DbKind* KindFromFileName(const std::string& path) {
  std::string ext = LowerExtension(path);
  // A source is named after the file it packs into: "QorDb$.jax.json".
  if (ext == "json" || ext == "csv") ext = LowerExtension(path.substr(0, path.size() - ext.size() - 1));
  for (const DbKind& kind : GetDbKinds()) {
    if (ext == kind.name) return &kind;
  }
  return nullptr;
}

// Title first, then the JSON "kind" member, then CSV headers: a text or binary database is never
// mistaken for a source.
const DbKind* KindOfContent(const InputFile& file) {
  const std::string& prefix = file.Prefix();
  if (const DbKind* kind = DbKindOfContent(prefix.data(), prefix.size())) return kind;
  if (const DbKind* kind = KindOfJsonSource(file)) return kind;
  return KindOfCsvSource(file);
}

const DbKind& RequireKind(const std::string& nameOrAlias, const std::string& where) {
  if (const DbKind* kind = FindDbKind(nameOrAlias.c_str())) return *kind;
  throw InputError(where, "unknown database kind; one of " + KindList());
}

// The order sets precedence: --kind overrides the file name, and the name overrides the content,
// so content is consulted only when both give nothing.
const DbKind& ResolveKind(const InputFile& file, const std::string& kindOption) {
  if (!kindOption.empty()) return RequireKind(kindOption, "--kind " + kindOption);
  if (const DbKind* kind = KindFromFileName(file.Name())) return *kind;
  if (const DbKind* kind = KindOfContent(file)) return *kind;
  throw InputError(file.Name(), "unknown database kind: the name does not end in one of .cap .jax .elf .trf .err "
                                ".opl .pil (nor in one of them and .json or .csv)",
                   InputError::Remedy::kGiveKind);
}

std::string KindFileName(const DbKind& kind) { return qordata::ResourceString(kind.fileNameString).str(); }

std::string KindList() {
  std::string list;
  for (const DbKind& kind : GetDbKinds()) {
    if (!list.empty()) list += ", ";
    list += std::string(kind.name) + " (" + kind.alias + ")";
  }
  return list;
}

std::string LastErrorText(IQorAbstractDB& db, int& code) {
  // The code is zeroed before the database reports it, so a caller reads 0 unless GetLastError
  // sets a code.
  code = 0;
  return LibraryText(db.GetLastError(code));
}

FileForm DetectForm(const DbKind& kind, const InputFile& input) {
  // Sources are tested before the text and binary forms, so a kind's text title never decides a
  // file that starts with '{', '[' or a CSV header.
  if (IsJsonSource(input)) return {DbForm::kJson, false};
  if (IsCsvSource(kind, input)) return {DbForm::kCsv, false};
  // The form shows in the first line alone.
  const std::string& prefix = input.Prefix();
  const SDbFileForm found = DetectDbForm(kind, prefix.data(), prefix.size());
  return {found.form == EDbForm::kText ? DbForm::kText : DbForm::kBinary, found.scrambled};
}

// A file the database refused whose content names another kind is told as
// that, naming both kinds, rather than as a damaged file.
void RequireNoOtherKind(const DbKind& kind, const InputFile& file) {
  const std::string& prefix = file.Prefix();
  const DbKind* other = DbKindOfContent(prefix.data(), prefix.size());
  if (other == nullptr || other == &kind) return;
  const bool text = DetectDbForm(*other, prefix.data(), prefix.size()).form == EDbForm::kText;
  throw InputError(file.Name(), "not a database of " + std::string(kind.description) + " (" + kind.name +
                                    ") as its name or --kind says: its content is " +
                                    (text ? "the text form" : "a binary block") + " of " + other->description +
                                    " (" + other->name + ")");
}

// Why a binary block may not open as one of its kind, for the message that
// says it did not.
std::string IncompatibleBlockCauses(const DbKind& kind) {
  const std::string causes = "a block of another kind or module version";
  // A new database of the kind is made only to ask whether its blocks are enciphered, so the
  // cipher key is named only for kinds that use one.
  if (kind.create()->IsEncrypted() == 0) return causes;
  return causes + ", or one enciphered with another key than " + CipherKeyInUse();
}

LoadOutcome LoadInto(const DbKind& kind, IQorAbstractDB& db, const InputFile& file, const RefusalVisitor& refused) {
  const std::string& path = file.Name();
  // A kind without a binary form, such as the capacitor list, may be empty; it then reads as text
  // and loads no records.
  if (kind.hasBinary && file.Prefix().empty()) {
    throw InputError(path, "is empty: not a database of " + std::string(kind.description));
  }
  LoadOutcome outcome;
  outcome.file = DetectForm(kind, file);
  Detail("reading " + path + " as " + kind.description + " (" + FormName(outcome.file.form) +
         (outcome.file.scrambled ? ", lines scrambled" : "") + ")");
  // Numbers in database files are written with a point, whatever the user's locale.
  CQorCLocale cLocale;
  if (outcome.file.form == DbForm::kJson || outcome.file.form == DbForm::kCsv) {
    // Every refused record is told the same way; the last one's reason stays.
    const RefusalVisitor keepReason = [&](const std::string& where, const IQorAbstractRecord& record) {
      if (refused) refused(where, record);
      outcome.text = LastErrorText(db, outcome.code);
    };
    if (outcome.file.form == DbForm::kJson) {
      ReadJsonSource(kind, db, file, keepReason);
    } else {
      ReadCsvSource(kind, db, file, keepReason);
    }
    // A code of 0 or below counts as a full load, so any text is dropped with it and PartialText
    // stays empty.
    if (outcome.code <= 0) outcome = {outcome.file, 0, std::string()};
    return outcome;
  }
  if (outcome.file.form == DbForm::kText) {
    // The class's own scrambling flag is saved and put back after the read, so the database keeps
    // its setting even when the file's lines were found in the clear.
    const int native = db.IsEncrypted();
    db.SetEncrypted(outcome.file.scrambled);
    const std::string* held = file.HeldBytes();
    const int read = held ? db.ReadTextBytes(held->data(), held->size()) : db.Read(CString(file.Path()));
    db.SetEncrypted(native);
    outcome.text = LastErrorText(db, outcome.code);
    // A validation error means the header was taken and some lines refused, so it becomes a
    // partial outcome; any other failed read rejects the file.
    if (!read && outcome.code != kValidationError) {
      throw InputError(path, "its " + std::string(kind.description) + " header was refused" +
                                 (outcome.text.empty() ? std::string() : ": " + outcome.text));
    }
    // A kind with no binary form reads any text without failing, so a non-empty file that yields
    // no record is how a file of the wrong kind shows.
    if (!kind.hasBinary && db.GetRecCount() == 0 && !file.Prefix().empty()) {
      throw InputError(path, "not a list of " + std::string(kind.description) + ": no line is a number");
    }
    if (outcome.code <= 0) outcome = {outcome.file, 0, std::string()};
    return outcome;
  }
  try {
    const std::string* held = file.HeldBytes();
    if (held) {
      db.ReadBinaryBytes(held->data(), held->size());
    } else {
      db.ReadBinary(CString(file.Path()));
    }
  } catch (CFileException& e) {
    // ReadBinary lets only the failure to open its file through.
    throw InputError(path, "cannot be read: " + SystemText(e));
  }
  outcome.text = LastErrorText(db, outcome.code);
  // Before the generic wrong-block message, RequireNoOtherKind checks whether the prefix names
  // another kind, in which case it throws naming both kinds.
  if (outcome.code == kIncompatibleBlock) {
    RequireNoOtherKind(kind, file);
    throw InputError(path, "not a database of " + std::string(kind.description) + ": no \"" +
                               db.GetHeaderToken().str() + "\" text header, and the binary block reads as " +
                               IncompatibleBlockCauses(kind) + " (" + outcome.text + ")");
  }
  if (outcome.code <= 0) outcome = {outcome.file, 0, std::string()};
  return outcome;
}

std::string CipherKeyInUse() {
  const char* key = std::getenv("QORDATA_CIPHER_KEY");
  // An empty QORDATA_CIPHER_KEY counts as unset.
  return key != nullptr && *key != '\0' ? "the one QORDATA_CIPHER_KEY sets"
                                         : "the built-in one (QORDATA_CIPHER_KEY is not set)";
}

std::string PartialText(const std::string& name, const LoadOutcome& outcome) {
  // Code 0 means the database took everything, so no line is written.
  if (outcome.code == 0) return std::string();
  return name + ": the database refused or lost part of the file (code " + std::to_string(outcome.code) +
         (outcome.text.empty() ? std::string() : ": " + outcome.text) + "); 'qordata db check " + name +
         "' lists every refusal";
}

std::unique_ptr<IQorAbstractDB> LoadDatabase(const DbKind& kind, const InputFile& file, LoadOutcome& outcome) {
  std::unique_ptr<IQorAbstractDB> db = kind.create();
  // No refusal visitor is passed, so refused records show only through the outcome's code and
  // text; an InputError from LoadInto leaves this function before the database is returned.
  outcome = LoadInto(kind, *db, file);
  return db;
}
