/*
 * Builds the table of database kinds and the content checks that use it. Each kind's operations
 * are closures made from templates over its database and record classes; they downcast the
 * abstract database and record to those classes. Fields reach a record member through a member
 * pointer and convert it to and from an SDbValue. GetDbKinds builds the table once, and the
 * lookups walk it in table order. DetectDbForm looks for a kind's titles in the first text line,
 * and DbKindOfContent tries text headers first, then binary blocks that begin with a
 * length-prefixed title, which may be enciphered.
 */
#include "components/db_kinds.h"

#include <algorithm>
#include <type_traits>

#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/opt_lim_db.h"
#include "components/power_lim_db.h"
#include "components/trf_db.h"
#include "framework/block_cipher.h"
#include "framework/data_file.h"
#include "platform/cstring.h"
#include "platform/string_format.h"

namespace {
// A member type other than int, double, CString or an enumeration fails to compile at the
// static_assert, so a new type needs a branch here, in ValueOf and in Assign.
template <class V>
constexpr SDbField::EType TypeOf() {
  if constexpr (std::is_enum_v<V>) {
    return SDbField::eEnumeration;
  } else if constexpr (std::is_same_v<V, int>) {
    return SDbField::eInteger;
  } else if constexpr (std::is_same_v<V, double>) {
    return SDbField::eNumber;
  } else {
    static_assert(std::is_same_v<V, CString>, "a record field is an int, an enumeration, a double or a CString");
    return SDbField::eText;
  }
}

template <class V>
SDbValue ValueOf(const V& member) {
  if constexpr (std::is_enum_v<V> || std::is_same_v<V, int>) {
    // Enumerations travel as their value converted to int.
    return SDbValue::Integer(static_cast<int>(member));
  } else if constexpr (std::is_same_v<V, double>) {
    return SDbValue::Number(member);
  } else {
    return SDbValue::Text(member.str());
  }
}

template <class V>
bool Assign(const SDbValue& value, V& member) {
  if constexpr (std::is_enum_v<V> || std::is_same_v<V, int>) {
    // An integer or enumeration field takes only an eInteger value, so a number such as 2.0 is
    // refused rather than truncated.
    if (value.type != SDbValue::eInteger) return false;
    member = static_cast<V>(value.integer);
  } else if constexpr (std::is_same_v<V, double>) {
    if (value.type == SDbValue::eText) return false;
    // A number field also accepts a whole number: Integer(3) stores 3.0.
    member = value.type == SDbValue::eNumber ? value.number : value.integer;
  } else {
    if (value.type != SDbValue::eText) return false;
    member = CString(value.text);
  }
  return true;
}

// A field read from and written to a member of the record class R.
template <class R, class Owner, class T>
SDbField Field(const char* name, T Owner::*member) {
  // Both lambdas capture the member pointer by value and static_cast the record to R, so callers
  // must pass only records of this kind.
  return {name, TypeOf<T>(),
          [member](const IQorAbstractRecord& record) { return ValueOf(static_cast<const R&>(record).*member); },
          [member](IQorAbstractRecord& record, const SDbValue& value) {
            return Assign(value, static_cast<R&>(record).*member);
          }};
}

// The databases' positional walk: GetFirstRecord sets pos to 1, GetNextRecord
// returns the record at pos and leaves the stepping to the caller.
template <class DB>
void WalkByPosition(IQorAbstractDB& base, const SDbKind::RecordVisitor& visit) {
  DB& db = static_cast<DB&>(base);
  int pos = 0;
  // GetFirstRecord sets pos to 1, and GetNextRecord reads pos before the increment runs. With
  // three records: record 0 is visited, GetNextRecord(1) gives record 1, pos becomes 2, record 1
  // is visited, GetNextRecord(2) gives record 2, and so on until null.
  for (auto* record = db.GetFirstRecord(pos); record != nullptr; ++pos) {
    visit(*record);
    record = db.GetNextRecord(pos);
  }
}

// The typed AddRecord(record, 1) of DB; the database owns the record on success.
template <class DB, class R>
bool Adopt(IQorAbstractDB& base, std::unique_ptr<IQorAbstractRecord>& record) {
  DB& db = static_cast<DB&>(base);
  // Clearing first means a refusal leaves this call's reason in the last error, not an older one.
  db.ClearLastError();
  if (!db.AddRecord(static_cast<R*>(record.get()), 1)) return false;
  // Ownership passes only on success; on a refusal the caller's unique_ptr still holds the record
  // and frees it.
  record.release();
  return true;
}

template <class DB, class R>
bool AddRecordCopy(IQorAbstractDB& db, const IQorAbstractRecord& source) {
  // The copy is made with R's copy constructor; if AddRecord refuses it, Adopt leaves it in this
  // unique_ptr and it is freed here.
  std::unique_ptr<IQorAbstractRecord> copy = std::make_unique<R>(static_cast<const R&>(source));
  return Adopt<DB, R>(db, copy);
}

template <class DB, class R>
bool UpdateTyped(IQorAbstractDB& db, IQorAbstractRecord& target, IQorAbstractRecord& source) {
  db.ClearLastError();
  auto* stored = static_cast<R*>(&target);
  // CCapacityDB's UpdateRecord takes two arguments; the other databases' versions take a third,
  // passed as 1.
  if constexpr (std::is_same_v<DB, CCapacityDB>) {
    return static_cast<DB&>(db).UpdateRecord(stored, static_cast<R*>(&source)) != 0;
  } else {
    return static_cast<DB&>(db).UpdateRecord(stored, static_cast<R*>(&source), 1) != 0;
  }
}

template <class DB, class R>
bool RemoveTyped(IQorAbstractDB& db, IQorAbstractRecord& target) {
  db.ClearLastError();
  return static_cast<DB&>(db).DeleteRecord(static_cast<R*>(&target)) != 0;
}

template <class R>
std::unique_ptr<IQorAbstractRecord> NewRecord() {
  return std::make_unique<R>();
}

// A kind whose database owns records of class R, walked by position.
template <class DB, class R>
SDbKind RecordKind(const char* name, const char* alias, const char* description, unsigned fileNameString,
                   std::vector<std::string> olderTitles, const char* nameField, std::vector<SDbField> fields) {
  // true here is hasBinary, and the create closure returns the concrete DB behind the abstract
  // pointer.
  return {name,
          alias,
          description,
          fileNameString,
          std::move(olderTitles),
          true,
          [] { return std::unique_ptr<IQorAbstractDB>(std::make_unique<DB>()); },
          std::move(fields),
          WalkByPosition<DB>,
          AddRecordCopy<DB, R>,
          NewRecord<R>,
          Adopt<DB, R>,
          UpdateTyped<DB, R>,
          RemoveTyped<DB, R>,
          nameField};
}

// The capacitor list holds bare values: GetRecord hands out a new record the
// caller owns, and AddRecord keeps the value only.
void WalkCapacitors(IQorAbstractDB& db, const SDbKind::RecordVisitor& visit) {
  // GetRecCount is read on each pass, and each record GetRecord hands out is freed after its
  // visit; a null one is skipped.
  for (int i = 0; i < db.GetRecCount(); ++i) {
    std::unique_ptr<IQorAbstractRecord> record(db.GetRecord(static_cast<unsigned>(i)));
    if (record) visit(*record);
  }
}

bool AddCapacitor(IQorAbstractDB& base, std::unique_ptr<IQorAbstractRecord>& record) {
  base.ClearLastError();
  // Unlike Adopt, the record is never released, because the capacitor list keeps only the value
  // and the caller's unique_ptr still frees the object.
  return static_cast<CCapacityDB&>(base).AddRecord(static_cast<CCapacityRecord*>(record.get()), 1) != 0;
}

bool AddCapacitorCopy(IQorAbstractDB& db, const IQorAbstractRecord& source) {
  std::unique_ptr<IQorAbstractRecord> record =
      std::make_unique<CCapacityRecord>(static_cast<const CCapacityRecord&>(source).m_dValue);
  return AddCapacitor(db, record);
}

std::vector<SDbKind> MakeKinds() {
  std::vector<SDbKind> kinds;
  // The capacitor kind sets hasBinary false and no older titles, and leaves nameField empty and
  // keyFields at 1, its single Value field.
  kinds.push_back({"cap", "capacitors", "capacitor values", 1024, {}, false,
                   [] { return std::unique_ptr<IQorAbstractDB>(std::make_unique<CCapacityDB>()); },
                   {Field<CCapacityRecord>("Value", &CCapacityRecord::m_dValue)}, WalkCapacitors, AddCapacitorCopy,
                   NewRecord<CCapacityRecord>, AddCapacitor, UpdateTyped<CCapacityDB, CCapacityRecord>,
                   RemoveTyped<CCapacityDB, CCapacityRecord>});
  using Dev = CQorCompRec;
  kinds.push_back(RecordKind<CQorCompDB, Dev>(
      "jax", "devices", "device parameters", 1025, {}, "Name",
      {Field<Dev>("ID", &Dev::m_nID), Field<Dev>("Name", &Dev::m_strName), Field<Dev>("ILimitMin", &Dev::m_dILimitMin),
       Field<Dev>("ILimitMax", &Dev::m_dILimitMax), Field<Dev>("Param3", &Dev::m_dParam3),
       Field<Dev>("Param4", &Dev::m_dParam4), Field<Dev>("FSMin", &Dev::m_dFSMin), Field<Dev>("FSMax", &Dev::m_dFSMax),
       Field<Dev>("BVDSS", &Dev::m_dBVDSS), Field<Dev>("Family", &Dev::m_eFamily),
       Field<Dev>("RScale", &Dev::m_dRScale), Field<Dev>("FSDelta", &Dev::m_dFSDelta), Field<Dev>("GID", &Dev::m_nGID),
       Field<Dev>("Package", &Dev::m_ePackage), Field<Dev>("Extra1", &Dev::m_dExtra1),
       Field<Dev>("Extra2", &Dev::m_dExtra2)}));
  using Eff = CQorCompEffRec;
  kinds.push_back(RecordKind<CCompEffDB, Eff>(
      "elf", "efficiency", "efficiency points", 1026, {"JAX Efficiency"}, "Name",
      {Field<Eff>("ID", &Eff::m_nID), Field<Eff>("GID", &Eff::m_nGID), Field<Eff>("Name", &Eff::m_strName),
       Field<Eff>("VACMin", &Eff::m_dVACMin), Field<Eff>("VOut", &Eff::m_dVOut), Field<Eff>("POut", &Eff::m_dPOut),
       Field<Eff>("Efficiency", &Eff::m_dEfficiency), Field<Eff>("Dissip", &Eff::m_dDissip)}));
  using Core = CTrfRecord;
  kinds.push_back(RecordKind<CTrfDB, Core>(
      "trf", "cores", "transformer cores", 1027, {}, "CoreType",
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
      "err", "messages", "error messages", 1028, {}, "Name",
      {Field<Err>("ID", &Err::m_nID), Field<Err>("Name", &Err::m_strName), Field<Err>("Descr", &Err::m_strDescr),
       Field<Err>("Flag1", &Err::m_nFlag1), Field<Err>("Flag2", &Err::m_nFlag2),
       Field<Err>("MsgType", &Err::m_nMsgType), Field<Err>("Text", &Err::m_strText)}));
  using Opl = COPLRecord;
  kinds.push_back(RecordKind<COptLimDB, Opl>(
      "opl", "limits", "optimization-limit definitions", 1029, {}, "Name",
      {Field<Opl>("ID", &Opl::m_nID), Field<Opl>("Name", &Opl::m_strName),
       Field<Opl>("Description", &Opl::m_strDescription), Field<Opl>("Family", &Opl::m_eFamily),
       Field<Opl>("Optim", &Opl::m_eOptim), Field<Opl>("PilID", &Opl::m_nPilID),
       Field<Opl>("Value1", &Opl::m_dValue1), Field<Opl>("Value2", &Opl::m_dValue2)}));
  using Pil = CPilRecord;
  // Power intervals have no naming field, so nameField is empty.
  kinds.push_back(RecordKind<CPowerLimDB, Pil>(
      "pil", "intervals", "power intervals", 1030, {}, "",
      {Field<Pil>("Family", &Pil::m_eFamily), Field<Pil>("Optim", &Pil::m_eOptim), Field<Pil>("PilID", &Pil::m_nPilID),
       Field<Pil>("PMin", &Pil::m_dPMin), Field<Pil>("PMax", &Pil::m_dPMax)}));
  // keyFields counts leading fields, so Family, Optim and PilID must stay the first three entries
  // above.
  kinds.back().keyFields = 3;
  return kinds;
}

bool StartsWithTitle(const CString& line, const CString& title) {
  // An empty title never matches, since an empty prefix would match every line. Only the line's
  // first GetLength characters are compared, without regard to case, so a line starting "jax
  // efficiency, v2" matches the title "JAX Efficiency".
  return !title.IsEmpty() && line.Left(title.GetLength()).CompareNoCase(title) == 0;
}
}  // namespace

// Members the type does not use are zeroed or left empty.
SDbValue SDbValue::Integer(int value) { return {eInteger, value, 0.0, std::string()}; }

SDbValue SDbValue::Number(double value) { return {eNumber, 0, value, std::string()}; }

SDbValue SDbValue::Text(std::string value) { return {eText, 0, 0.0, std::move(value)}; }

std::vector<std::string> SDbKind::Titles() const {
  // Each call creates a database only to read its header token, which comes first, ahead of the
  // older titles.
  std::vector<std::string> titles = {create()->GetHeaderToken().str()};
  titles.insert(titles.end(), olderTitles.begin(), olderTitles.end());
  return titles;
}

const std::vector<SDbKind>& GetDbKinds() {
  // The function-local static is built once, on first use, so pointers returned by the Find
  // functions stay valid afterwards.
  static const std::vector<SDbKind> kinds = MakeKinds();
  return kinds;
}

const SDbKind* FindDbKind(const char* nameOrAlias) {
  if (nameOrAlias == nullptr) return nullptr;
  for (const SDbKind& kind : GetDbKinds()) {
    // The name is checked before the alias, and the first kind in table order that matches wins.
    if (qordata::CompareNoCase(nameOrAlias, kind.name) == 0 || qordata::CompareNoCase(nameOrAlias, kind.alias) == 0)
      return &kind;
  }
  return nullptr;
}

const SDbKind* FindDbKindByFileNameString(unsigned id) {
  for (const SDbKind& kind : GetDbKinds()) {
    if (kind.fileNameString == id) return &kind;
  }
  return nullptr;
}

SDbFileForm DetectDbForm(const SDbKind& kind, const void* data, size_t size) {
  // The capacitor list is reported as text in the clear without reading the content.
  if (!kind.hasBinary) return {EDbForm::kText, false};
  // The first line as a database's reader sees it.
  CQorDataFile reader;
  CString first;
  reader.OpenBytesRead(data, size);
  // The line is read through the same data-file reader the databases use, so it is cut exactly as
  // they cut it.
  const bool hasLine = reader.ReadString(first) != 0;
  reader.CloseFile();
  // Content with no first line, such as an empty buffer, counts as binary.
  if (!hasLine) return {EDbForm::kBinary, false};
  CString unscrambled = first;
  // The line is unscrambled on a copy, so each title is tested against the raw line and the
  // unscrambled one. The raw test runs first, so a header in the clear is never reported as
  // scrambled.
  DecryptString(unscrambled);
  for (const std::string& title : kind.Titles()) {
    if (StartsWithTitle(first, CString(title))) return {EDbForm::kText, false};
    if (StartsWithTitle(unscrambled, CString(title))) return {EDbForm::kText, true};
  }
  return {EDbForm::kBinary, false};
}

namespace {
// True when the block begins with `title` as the archive stores a string: a
// one-byte length (titles are short) and the bytes.
bool BlockBeginsWithTitle(const void* data, size_t size, const CString& title, bool enciphered) {
  const size_t length = static_cast<size_t>(title.GetLength());
  // The title must fit a one-byte length prefix, and the data must hold the prefix and the title:
  // a 10-character title needs at least 11 bytes.
  if (length >= 0xFF || size < 1 + length) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::vector<unsigned char> head(bytes, bytes + 1 + length);
  // The key stream starts afresh at the block's first byte, so a head deciphers alone.
  if (enciphered) qordata::ApplyBlockCipher(head.data(), head.size(), qordata::GetCipherKey());
  // Unlike the text header, the title must match exactly, including case, and its prefix byte must
  // equal the title's length.
  return head[0] == length && std::equal(head.begin() + 1, head.end(), title.str().begin());
}
}  // namespace

const SDbKind* DbKindOfContent(const void* data, size_t size) {
  if (data == nullptr) return nullptr;
  for (const SDbKind& kind : GetDbKinds()) {
    // Text headers are tried for every kind before any binary block, so a text header is
    // recognised before the binary test is tried.
    if (kind.hasBinary && DetectDbForm(kind, data, size).form == EDbForm::kText) return &kind;
  }
  for (const SDbKind& kind : GetDbKinds()) {
    if (!kind.hasBinary) continue;
    // A database is created only to learn its title and whether its blocks are enciphered.
    const std::unique_ptr<IQorAbstractDB> db = kind.create();
    if (BlockBeginsWithTitle(data, size, db->GetHeaderToken(), db->IsEncrypted() != 0)) return &kind;
  }
  return nullptr;
}
