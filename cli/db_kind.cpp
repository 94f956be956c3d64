#include "cli/db_kind.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "cli/cli_error.h"
#include "cli/db_json.h"
#include "cli/file_args.h"
#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/opt_lim_db.h"
#include "components/power_lim_db.h"
#include "components/trf_db.h"
#include "framework/column_codec.h"
#include "framework/data_file.h"
#include "platform/exceptions.h"
#include "platform/string_table.h"

namespace {
constexpr int kIncompatibleBlock = 74;
constexpr int kValidationError = 77;

template <class V>
Json ToJson(const V& value) {
  if constexpr (std::is_enum_v<V>) {
    return static_cast<int>(value);
  } else {
    return value;
  }
}
Json ToJson(const CString& text) { return text.str(); }

int WholeNumber(const Json& value) {
  const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= INT32_MAX
                                               : value.is_number_integer() && value.get<int64_t>() >= INT32_MIN &&
                                                     value.get<int64_t>() <= INT32_MAX;
  if (!fits) throw std::invalid_argument("a whole number from -2147483648 to 2147483647 expected");
  return static_cast<int>(value.get<int64_t>());
}

template <class V>
void FromJson(const Json& value, V& out) {
  if constexpr (std::is_enum_v<V> || std::is_same_v<V, int>) {
    out = static_cast<V>(WholeNumber(value));
  } else {
    static_assert(std::is_same_v<V, double>, "a record field is an int, an enumeration, a double or a CString");
    // Dump writes null for what JSON cannot hold: not-a-number and the infinities.
    if (value.is_null()) {
      out = std::numeric_limits<double>::quiet_NaN();
    } else if (value.is_number()) {
      out = value.get<double>();
    } else {
      throw std::invalid_argument("a number expected");
    }
  }
}
void FromJson(const Json& value, CString& out) {
  if (!value.is_string()) throw std::invalid_argument("a string expected");
  out = CString(value.get<std::string>());
}

// A field read from and written to a member of the record class R.
template <class R, class Owner, class T>
RecordField Field(const char* name, T Owner::*member) {
  return {name,
          [member](const IQorAbstractRecord& record) { return ToJson(static_cast<const R&>(record).*member); },
          [member](IQorAbstractRecord& record, const Json& value) {
            FromJson(value, static_cast<R&>(record).*member);
          }};
}

// The databases' positional walk: GetFirstRecord sets pos to 1, GetNextRecord
// returns the record at pos and leaves the stepping to the caller.
template <class DB>
void WalkByPosition(IQorAbstractDB& base, const RecordVisitor& visit) {
  DB& db = static_cast<DB&>(base);
  int pos = 0;
  for (auto* record = db.GetFirstRecord(pos); record != nullptr; ++pos) {
    visit(*record);
    record = db.GetNextRecord(pos);
  }
}

// The typed AddRecord(record, 1) of DB; the database owns the record on success.
template <class DB, class R>
bool Adopt(IQorAbstractDB& base, std::unique_ptr<IQorAbstractRecord>& record) {
  DB& db = static_cast<DB&>(base);
  db.ClearLastError();
  if (!db.AddRecord(static_cast<R*>(record.get()), 1)) return false;
  record.release();
  return true;
}

template <class DB, class R>
LineVerdict AddParsedLine(IQorAbstractDB& db, const CString& line) {
  std::unique_ptr<IQorAbstractRecord> record = std::make_unique<R>();
  if (!record->ParseLine(line, db.IsEncrypted())) return LineVerdict::kNotARecord;
  return Adopt<DB, R>(db, record) ? LineVerdict::kTaken : LineVerdict::kRefused;
}

template <class DB, class R>
bool AddRecordCopy(IQorAbstractDB& db, const IQorAbstractRecord& source) {
  std::unique_ptr<IQorAbstractRecord> copy = std::make_unique<R>(static_cast<const R&>(source));
  return Adopt<DB, R>(db, copy);
}

template <class R>
std::unique_ptr<IQorAbstractRecord> NewRecord() {
  return std::make_unique<R>();
}

// A kind whose database owns records of class R, walked by position.
template <class DB, class R>
DbKind RecordKind(const char* name, const char* alias, const char* description, unsigned fileNameString,
                  std::vector<std::string> olderTitles, std::vector<RecordField> fields) {
  return {name,
          alias,
          description,
          fileNameString,
          std::move(olderTitles),
          true,
          [] { return std::unique_ptr<IQorAbstractDB>(std::make_unique<DB>()); },
          std::move(fields),
          WalkByPosition<DB>,
          AddParsedLine<DB, R>,
          AddRecordCopy<DB, R>,
          NewRecord<R>,
          Adopt<DB, R>};
}

// The capacitor list holds bare values: GetRecord hands out a new record the
// caller owns, AddRecord keeps the value only, and a line is a record when it
// is one number.
void WalkCapacitors(IQorAbstractDB& db, const RecordVisitor& visit) {
  for (int i = 0; i < db.GetRecCount(); ++i) {
    std::unique_ptr<IQorAbstractRecord> record(db.GetRecord(static_cast<unsigned>(i)));
    if (record) visit(*record);
  }
}

bool AddCapacitor(IQorAbstractDB& base, std::unique_ptr<IQorAbstractRecord>& record) {
  base.ClearLastError();
  return static_cast<CCapacityDB&>(base).AddRecord(static_cast<CCapacityRecord*>(record.get()), 1) != 0;
}

LineVerdict AddCapacitorLine(IQorAbstractDB& db, const CString& line) {
  double value = 0.0;
  if (!ReadWholeNumber(line, value)) return LineVerdict::kNotARecord;
  std::unique_ptr<IQorAbstractRecord> record = std::make_unique<CCapacityRecord>(value);
  return AddCapacitor(db, record) ? LineVerdict::kTaken : LineVerdict::kRefused;
}

bool AddCapacitorCopy(IQorAbstractDB& db, const IQorAbstractRecord& source) {
  std::unique_ptr<IQorAbstractRecord> record =
      std::make_unique<CCapacityRecord>(static_cast<const CCapacityRecord&>(source).m_dValue);
  return AddCapacitor(db, record);
}

std::vector<DbKind> MakeKinds() {
  std::vector<DbKind> kinds;
  kinds.push_back({"cap", "capacitors", "capacitor values", 1024, {}, false,
                   [] { return std::unique_ptr<IQorAbstractDB>(std::make_unique<CCapacityDB>()); },
                   {Field<CCapacityRecord>("Value", &CCapacityRecord::m_dValue)}, WalkCapacitors, AddCapacitorLine,
                   AddCapacitorCopy, NewRecord<CCapacityRecord>, AddCapacitor});
  using Dev = CQorCompRec;
  kinds.push_back(RecordKind<CQorCompDB, Dev>(
      "jax", "devices", "device parameters", 1025, {},
      {Field<Dev>("ID", &Dev::m_nID), Field<Dev>("Name", &Dev::m_strName), Field<Dev>("ILimitMin", &Dev::m_dILimitMin),
       Field<Dev>("ILimitMax", &Dev::m_dILimitMax), Field<Dev>("Param3", &Dev::m_dParam3),
       Field<Dev>("Param4", &Dev::m_dParam4), Field<Dev>("FSMin", &Dev::m_dFSMin), Field<Dev>("FSMax", &Dev::m_dFSMax),
       Field<Dev>("BVDSS", &Dev::m_dBVDSS), Field<Dev>("Family", &Dev::m_eFamily),
       Field<Dev>("RScale", &Dev::m_dRScale), Field<Dev>("FSDelta", &Dev::m_dFSDelta), Field<Dev>("GID", &Dev::m_nGID),
       Field<Dev>("Package", &Dev::m_ePackage), Field<Dev>("Extra1", &Dev::m_dExtra1),
       Field<Dev>("Extra2", &Dev::m_dExtra2)}));
  using Eff = CQorCompEffRec;
  kinds.push_back(RecordKind<CCompEffDB, Eff>(
      "elf", "efficiency", "efficiency points", 1026, {"JAX Efficiency"},
      {Field<Eff>("ID", &Eff::m_nID), Field<Eff>("GID", &Eff::m_nGID), Field<Eff>("Name", &Eff::m_strName),
       Field<Eff>("VACMin", &Eff::m_dVACMin), Field<Eff>("VOut", &Eff::m_dVOut), Field<Eff>("POut", &Eff::m_dPOut),
       Field<Eff>("Efficiency", &Eff::m_dEfficiency), Field<Eff>("Dissip", &Eff::m_dDissip)}));
  using Core = CTrfRecord;
  kinds.push_back(RecordKind<CTrfDB, Core>(
      "trf", "cores", "transformer cores", 1027, {},
      {Field<Core>("ID", &Core::m_nID), Field<Core>("CoreType", &Core::m_strCoreType),
       Field<Core>("SizeFlag", &Core::m_nSizeFlag), Field<Core>("CoreMan", &Core::m_strCoreMan),
       Field<Core>("Bobbin", &Core::m_strBobbin), Field<Core>("CorePartNum", &Core::m_strCorePartNum),
       Field<Core>("BAC", &Core::m_dBAC), Field<Core>("AE", &Core::m_dAE), Field<Core>("LE", &Core::m_dLE),
       Field<Core>("AL", &Core::m_dAL), Field<Core>("BW", &Core::m_dBW), Field<Core>("AW", &Core::m_dAW),
       Field<Core>("SF", &Core::m_dSF), Field<Core>("WF", &Core::m_dWF),
       Field<Core>("BobbinPartNum", &Core::m_strBobbinPartNum), Field<Core>("PrefAmericas", &Core::m_nPrefAmericas),
       Field<Core>("PrefEurope", &Core::m_nPrefEurope), Field<Core>("PrefAsia", &Core::m_nPrefAsia)}));
  using Err = CErrRecord;
  kinds.push_back(RecordKind<CErrorDB, Err>(
      "err", "messages", "error messages", 1028, {},
      {Field<Err>("ID", &Err::m_nID), Field<Err>("Name", &Err::m_strName), Field<Err>("Descr", &Err::m_strDescr),
       Field<Err>("Flag1", &Err::m_nFlag1), Field<Err>("Flag2", &Err::m_nFlag2),
       Field<Err>("MsgType", &Err::m_nMsgType), Field<Err>("Text", &Err::m_strText)}));
  using Opl = COPLRecord;
  kinds.push_back(RecordKind<COptLimDB, Opl>(
      "opl", "limits", "optimization-limit definitions", 1029, {},
      {Field<Opl>("ID", &Opl::m_nID), Field<Opl>("Name", &Opl::m_strName),
       Field<Opl>("Description", &Opl::m_strDescription), Field<Opl>("Family", &Opl::m_eFamily),
       Field<Opl>("Optim", &Opl::m_eOptim), Field<Opl>("PilID", &Opl::m_nPilID),
       Field<Opl>("Value1", &Opl::m_dValue1), Field<Opl>("Value2", &Opl::m_dValue2)}));
  using Pil = CPilRecord;
  kinds.push_back(RecordKind<CPowerLimDB, Pil>(
      "pil", "intervals", "power intervals", 1030, {},
      {Field<Pil>("Family", &Pil::m_eFamily), Field<Pil>("Optim", &Pil::m_eOptim), Field<Pil>("PilID", &Pil::m_nPilID),
       Field<Pil>("PMin", &Pil::m_dPMin), Field<Pil>("PMax", &Pil::m_dPMax)}));
  return kinds;
}

bool EqualNoCase(const std::string& a, const char* b) { return CompareNoCase(a.c_str(), b) == 0; }

bool StartsWithTitle(const CString& line, const CString& title) {
  return !title.IsEmpty() && line.Left(title.GetLength()).CompareNoCase(title) == 0;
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

const std::vector<DbKind>& AllKinds() {
  static const std::vector<DbKind> kinds = MakeKinds();
  return kinds;
}

const DbKind* KindByName(const std::string& name) {
  for (const DbKind& kind : AllKinds()) {
    if (EqualNoCase(name, kind.name) || EqualNoCase(name, kind.alias)) return &kind;
  }
  return nullptr;
}

const DbKind* KindFromFileName(const std::string& path) {
  std::string ext = LowerExtension(path);
  // A JSON source is named after the file it packs into: "QorDb$.jax.json".
  if (ext == "json") ext = LowerExtension(path.substr(0, path.size() - ext.size() - 1));
  for (const DbKind& kind : AllKinds()) {
    if (ext == kind.name) return &kind;
  }
  return nullptr;
}

const DbKind& ResolveKind(const std::string& path, const std::string& kindOption) {
  if (!kindOption.empty()) {
    if (const DbKind* kind = KindByName(kindOption)) return *kind;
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
  for (const DbKind& kind : AllKinds()) {
    if (!list.empty()) list += ", ";
    list += std::string(kind.name) + " (" + kind.alias + ")";
  }
  return list;
}

std::string LastErrorText(IQorAbstractDB& db, int& code) {
  code = 0;
  const CString held = db.GetLastError(code);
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
  if (!kind.hasBinary) return {DbForm::kText, false};
  CQorDataFile file;
  if (!file.SetFileName(LibraryPath(path)) || !file.OpenFileRead()) {
    int code = 0;
    throw InputError(path, file.GetLastError(code).str());
  }
  CString first;
  const bool hasLine = file.ReadString(first) != 0;
  file.CloseFile();
  if (!hasLine) return {DbForm::kBinary, false};
  CString unscrambled = first;
  DecryptString(unscrambled);
  std::vector<CString> titles = {kind.create()->GetHeaderToken()};
  for (const std::string& title : kind.olderTitles) titles.emplace_back(title);
  for (const CString& title : titles) {
    if (StartsWithTitle(first, title)) return {DbForm::kText, false};
    if (StartsWithTitle(unscrambled, title)) return {DbForm::kText, true};
  }
  return {DbForm::kBinary, false};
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
