/*
 * Ties each database kind to its files. It resolves a file's kind from --kind, its name or its
 * content, detects whether the file is text, binary, JSON or CSV, and loads it into a database of
 * the kind. LoadInto is the single load path: it branches on the form, throws InputError for a
 * file that is not of the kind at all, and returns a LoadOutcome. The outcome's code is non-zero
 * only when the database kept part of the file and refused the rest. FieldJson and SetFieldJson
 * move JSON values to and from record fields according to each field's declared type.
 */
#include "cli/db_kind.h"


#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "cli/cli_error.h"
#include "cli/db_csv.h"
#include "cli/db_json.h"
#include "cli/file_args.h"
#include "cli/input_file.h"
#include "cli/messages.h"
#include "framework/data_file.h"
#include "framework/locale_guard.h"
#include "platform/exceptions.h"
#include "platform/filesystem.h"
#include "platform/string_table.h"

namespace {
// Codes from GetLastError that LoadInto treats specially: a binary block that does not open as one
// of the kind, and a validation refusal after which the read still went on.
constexpr int kIncompatibleBlock = 74;
constexpr int kValidationError = 77;

int WholeNumber(const Json& value) {
  // An unsigned value fits up to INT32_MAX; a signed one fits anywhere in the int range. A float
  // such as 3.0 is not an integer JSON value and is refused, and so is 2147483648.
  const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= INT32_MAX
                                               : value.is_number_integer() && value.get<int64_t>() >= INT32_MIN &&
                                                     value.get<int64_t>() <= INT32_MAX;
  if (!fits) throw std::invalid_argument("a whole number from -2147483648 to 2147483647 expected");
  return static_cast<int>(value.get<int64_t>());
}

SDbValue ValueFromJson(SDbField::EType type, const Json& value) {
  switch (type) {
    case SDbField::eInteger:
    case SDbField::eEnumeration:
      // Enumerations are held as their integer value, with the same range check.
      return SDbValue::Integer(WholeNumber(value));
    case SDbField::eNumber:
      // Dump writes null for what JSON cannot hold: not-a-number and the infinities.
      if (value.is_null()) return SDbValue::Number(std::numeric_limits<double>::quiet_NaN());
      if (!value.is_number()) throw std::invalid_argument("a number expected");
      return SDbValue::Number(value.get<double>());
    case SDbField::eText:
      if (!value.is_string()) throw std::invalid_argument("a string expected");
      return SDbValue::Text(value.get<std::string>());
  }
  // Reached only for a type value outside the enumeration.
  throw std::invalid_argument("a field of an unknown type");
}

uintmax_t FileSize(const std::string& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(qordata::NativePath(path), error);
  // A file that cannot be sized counts as 0 bytes, so LoadInto reports it as empty.
  return error ? 0 : size;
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
  return "?";
}

Json FieldJson(const SDbField& field, const IQorAbstractRecord& record) {
  const SDbValue value = field.get(record);
  switch (value.type) {
    case SDbValue::eInteger:
      return value.integer;
    case SDbValue::eNumber:
      return value.number;
    case SDbValue::eText:
      return value.text;
  }
  // Reached only for a value type outside the three handled.
  return nullptr;
}

void SetFieldJson(const SDbField& field, IQorAbstractRecord& record, const Json& value) {
  field.set(record, ValueFromJson(field.type, value));
}

const DbKind* KindFromFileName(const std::string& path) {
  std::string ext = LowerExtension(path);
  // A source is named after the file it packs into: "QorDb$.jax.json".
  if (ext == "json" || ext == "csv") ext = LowerExtension(path.substr(0, path.size() - ext.size() - 1));
  for (const DbKind& kind : GetDbKinds()) {
    // A file matches a kind when its extension, as LowerExtension returns it, equals the kind's
    // name exactly.
    if (ext == kind.name) return &kind;
  }
  return nullptr;
}

const DbKind& ResolveKind(const InputFile& file, const std::string& kindOption) {
  // An explicit --kind wins and is not checked against the name here. An unknown --kind is an
  // error, not a fall-through to the other tests.
  if (!kindOption.empty()) {
    if (const DbKind* kind = FindDbKind(kindOption.c_str())) return *kind;
    throw InputError("--kind " + kindOption, "unknown database kind; one of " + KindList());
  }
  // After --kind come the name, then a JSON source's "kind", then a CSV source's fields; the first
  // match wins.
  if (const DbKind* kind = KindFromFileName(file.Name())) return *kind;
  if (const DbKind* kind = KindOfJsonSource(file.Path())) return *kind;
  if (const DbKind* kind = KindOfCsvSource(file.Path())) return *kind;
  throw InputError(file.Name(), "unknown database kind: the name does not end in one of .cap .jax .elf .trf .err "
                                ".opl .pil (nor in one of them and .json or .csv); pass --kind");
}

std::string KindFileName(const DbKind& kind) { return qordata::ResourceString(kind.fileNameString).str(); }

std::string KindList() {
  std::string list;
  for (const DbKind& kind : GetDbKinds()) {
    if (!list.empty()) list += ", ";
    // Each entry reads "name (alias)", and entries are separated by commas.
    list += std::string(kind.name) + " (" + kind.alias + ")";
  }
  return list;
}

std::string LastErrorText(IQorAbstractDB& db, int& code) {
  code = 0;
  return OneLineText(db.GetLastError(code));
}

std::string OneLineText(const CString& held) {
  std::string text;
  // Messages go out one to a line: a line break inside one becomes a blank.
  for (char c : held.str()) {
    const bool lineBreak = c == '\n' || c == '\r';
    if (!lineBreak) text += c;
    else if (!text.empty() && text.back() != ' ') text += ' ';
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

FileForm DetectForm(const DbKind& kind, const InputFile& input) {
  // JSON is tested first, then CSV; only a file that is neither is opened as a database file.
  if (IsJsonFile(input.Path())) return {DbForm::kJson, false};
  if (IsCsvSource(kind, input)) return {DbForm::kCsv, false};
  CQorDataFile file;
  // The data file class is used only to report an unreadable file with its own error text, and it
  // is closed again before the first line is read.
  if (!file.SetFileName(input.Path().c_str()) || !file.OpenFileRead()) {
    int code = 0;
    throw InputError(input.Name(), "cannot be read: " + file.GetLastError(code).str());
  }
  file.CloseFile();
  // The form shows in the first line alone.
  std::ifstream in(qordata::NativePath(input.Path()), std::ios::binary);
  std::string first;
  std::getline(in, first);
  // Every form that DetectDbForm does not call text is taken as binary.
  const SDbFileForm found = DetectDbForm(kind, first.data(), first.size());
  return {found.form == EDbForm::kText ? DbForm::kText : DbForm::kBinary, found.scrambled};
}

// Why a binary block may not open as one of its kind, for the message that
// says it did not.
std::string IncompatibleBlockCauses(const DbKind& kind) {
  const std::string causes = "a block of another kind or module version";
  // A newly created database of the kind shows whether the kind enciphers; a wrong key is named as
  // a cause only when it does.
  if (kind.create()->IsEncrypted() == 0) return causes;
  return causes + ", or one enciphered with another key than " + CipherKeyInUse();
}

LoadOutcome LoadInto(const DbKind& kind, IQorAbstractDB& db, const InputFile& file) {
  const std::string& path = file.Name();
  // This check comes before form detection: for a kind with a binary form, an empty file is never
  // a database. A kind without a binary form is checked after reading instead.
  if (kind.hasBinary && FileSize(file.Path()) == 0) {
    throw InputError(path, "is empty: not a database of " + std::string(kind.description));
  }
  LoadOutcome outcome;
  outcome.file = DetectForm(kind, file);
  Detail("reading " + path + " as " + kind.description + " (" + FormName(outcome.file.form) +
         (outcome.file.scrambled ? ", lines scrambled" : "") + ")");
  const CString libraryPath(file.Path());
  // Numbers in database files are written with a point, whatever the user's locale.
  CQorCLocale cLocale;
  if (outcome.file.form == DbForm::kJson || outcome.file.form == DbForm::kCsv) {
    // Every refused record is told the same way; the last one's reason stays.
    const RefusalVisitor keepReason = [&db, &outcome](const std::string&, const IQorAbstractRecord&) {
      outcome.text = LastErrorText(db, outcome.code);
    };
    if (outcome.file.form == DbForm::kJson) {
      ReadJsonSource(kind, db, file, keepReason);
    } else {
      ReadCsvSource(kind, db, file, keepReason);
    }
    // A code of 0 or below counts as success and clears any text, so PartialText returns empty for
    // this load.
    if (outcome.code <= 0) outcome = {outcome.file, 0, std::string()};
    return outcome;
  }
  if (outcome.file.form == DbForm::kText) {
    // The database's own scrambling setting is saved, replaced for the read by what the first line
    // showed, and then restored, so later writes use the kind's setting.
    const int native = db.IsEncrypted();
    db.SetEncrypted(outcome.file.scrambled);
    const int read = db.Read(libraryPath);
    db.SetEncrypted(native);
    outcome.text = LastErrorText(db, outcome.code);
    // A failed read means the header was refused, unless the code is kValidationError: then lines
    // were refused but the rest was read.
    if (!read && outcome.code != kValidationError) {
      throw InputError(path, "its " + std::string(kind.description) + " header was refused" +
                                 (outcome.text.empty() ? std::string() : ": " + outcome.text));
    }
    // For a kind with no binary form, a non-empty file from which no record was read is not of
    // that kind at all.
    if (!kind.hasBinary && db.GetRecCount() == 0 && FileSize(file.Path()) > 0) {
      throw InputError(path, "not a list of " + std::string(kind.description) + ": no line is a number");
    }
    if (outcome.code <= 0) outcome = {outcome.file, 0, std::string()};
    return outcome;
  }
  try {
    db.ReadBinary(libraryPath);
  } catch (CFileException& e) {
    // ReadBinary lets only the failure to open its file through.
    throw InputError(path, "cannot be read: " + SystemText(e));
  }
  outcome.text = LastErrorText(db, outcome.code);
  // A block of the wrong kind is an input error, not a partial load.
  if (outcome.code == kIncompatibleBlock) {
    throw InputError(path, "not a database of " + std::string(kind.description) + ": no \"" +
                               db.GetHeaderToken().str() + "\" text header, and the binary block reads as " +
                               IncompatibleBlockCauses(kind) + " (" + outcome.text + ")");
  }
  if (outcome.code <= 0) outcome = {outcome.file, 0, std::string()};
  return outcome;
}

std::string CipherKeyInUse() {
  const char* key = std::getenv("QORDATA_CIPHER_KEY");
  // The message names only where the key comes from, never the key itself; an empty variable
  // counts as unset.
  return key != nullptr && *key != '\0' ? "the one QORDATA_CIPHER_KEY sets"
                                         : "the built-in one (QORDATA_CIPHER_KEY is not set)";
}

std::string PartialText(const std::string& name, const LoadOutcome& outcome) {
  // Empty for a clean load; ShownStatus uses that to choose the exit status.
  if (outcome.code == 0) return std::string();
  return name + ": the database refused or lost part of the file (code " + std::to_string(outcome.code) +
         (outcome.text.empty() ? std::string() : ": " + outcome.text) + "); 'qordata db check " + name +
         "' lists every refusal";
}

std::unique_ptr<IQorAbstractDB> LoadDatabase(const DbKind& kind, const InputFile& file, LoadOutcome& outcome) {
  std::unique_ptr<IQorAbstractDB> db = kind.create();
  // The outcome is returned through the parameter so that the database can be the return value. An
  // InputError from LoadInto passes through, and the new database is then destroyed.
  outcome = LoadInto(kind, *db, file);
  return db;
}
