#include "cli/db_kind.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "cli/cli_error.h"
#include "cli/db_json.h"
#include "cli/file_args.h"
#include "framework/data_file.h"
#include "platform/exceptions.h"
#include "platform/string_table.h"

namespace {
constexpr int kIncompatibleBlock = 74;
constexpr int kValidationError = 77;

int WholeNumber(const Json& value) {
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
  throw std::invalid_argument("a field of an unknown type");
}

off_t FileSize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_size : 0;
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
  return nullptr;
}

void SetFieldJson(const SDbField& field, IQorAbstractRecord& record, const Json& value) {
  field.set(record, ValueFromJson(field.type, value));
}

const DbKind* KindFromFileName(const std::string& path) {
  std::string ext = LowerExtension(path);
  // A JSON source is named after the file it packs into: "QorDb$.jax.json".
  if (ext == "json") ext = LowerExtension(path.substr(0, path.size() - ext.size() - 1));
  for (const DbKind& kind : GetDbKinds()) {
    if (ext == kind.name) return &kind;
  }
  return nullptr;
}

const DbKind& ResolveKind(const std::string& path, const std::string& kindOption) {
  if (!kindOption.empty()) {
    if (const DbKind* kind = FindDbKind(kindOption.c_str())) return *kind;
    throw InputError("--kind " + kindOption, "unknown database kind; one of " + KindList());
  }
  if (const DbKind* kind = KindFromFileName(path)) return *kind;
  if (const DbKind* kind = KindOfJsonSource(path)) return *kind;
  throw InputError(path, "unknown database kind: the name does not end in one of .cap .jax .elf .trf .err .opl .pil "
                         "(nor in one of them and .json); pass --kind");
}

std::string KindFileName(const DbKind& kind) { return ResourceString(kind.fileNameString).str(); }

std::string KindList() {
  std::string list;
  for (const DbKind& kind : GetDbKinds()) {
    if (!list.empty()) list += ", ";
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

FileForm DetectForm(const DbKind& kind, const std::string& path) {
  RequireFile(path);
  if (IsJsonFile(path)) return {DbForm::kJson, false};
  CQorDataFile file;
  if (!file.SetFileName(LibraryPath(path)) || !file.OpenFileRead()) {
    int code = 0;
    throw InputError(path, file.GetLastError(code).str());
  }
  file.CloseFile();
  std::ifstream in(path, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const SDbFileForm found = DetectDbForm(kind, content.data(), content.size());
  return {found.form == EDbForm::kText ? DbForm::kText : DbForm::kBinary, found.scrambled};
}

LoadOutcome LoadInto(const DbKind& kind, IQorAbstractDB& db, const std::string& path) {
  LoadOutcome outcome;
  outcome.file = DetectForm(kind, path);
  const CString libraryPath = LibraryPath(path);
  if (outcome.file.form == DbForm::kJson) {
    // Every refused record is told the same way; the last one's reason stays.
    ReadJsonSource(kind, db, path,
                   [&db, &outcome](int, const IQorAbstractRecord&) { outcome.text = LastErrorText(db, outcome.code); });
    if (outcome.code <= 0) outcome = {outcome.file, 0, std::string()};
    return outcome;
  }
  if (outcome.file.form == DbForm::kText) {
    const int native = db.IsEncrypted();
    db.SetEncrypted(outcome.file.scrambled);
    const int read = db.Read(libraryPath);
    db.SetEncrypted(native);
    outcome.text = LastErrorText(db, outcome.code);
    if (!read && outcome.code != kValidationError) {
      throw InputError(path, "its " + std::string(kind.description) + " header was refused" +
                                 (outcome.text.empty() ? std::string() : ": " + outcome.text));
    }
    if (!kind.hasBinary && db.GetRecCount() == 0 && FileSize(path) > 0) {
      throw InputError(path, "not a list of " + std::string(kind.description) + ": no line is a number");
    }
    if (outcome.code <= 0) outcome = {outcome.file, 0, std::string()};
    return outcome;
  }
  try {
    db.ReadBinary(libraryPath);
  } catch (CException& e) {
    throw InputError(path, ExceptionText(e));
  }
  outcome.text = LastErrorText(db, outcome.code);
  if (outcome.code == kIncompatibleBlock) {
    throw InputError(path, "not a " + std::string(kind.description) + " database: no \"" +
                               db.GetHeaderToken().str() +
                               "\" text header and no binary block of this kind, module version and cipher key (" +
                               outcome.text + ")");
  }
  if (outcome.code <= 0) outcome = {outcome.file, 0, std::string()};
  return outcome;
}

void WarnIfPartial(const std::string& path, const LoadOutcome& outcome) {
  if (outcome.code == 0) return;
  std::cerr << "qordata: warning: " << path << ": the database refused part of the file (code " << outcome.code
            << (outcome.text.empty() ? std::string() : ": " + outcome.text) << "); 'qordata db check " << path
            << "' lists every refusal\n";
}

std::unique_ptr<IQorAbstractDB> LoadDatabase(const DbKind& kind, const std::string& path, LoadOutcome& outcome) {
  std::unique_ptr<IQorAbstractDB> db = kind.create();
  outcome = LoadInto(kind, *db, path);
  return db;
}
