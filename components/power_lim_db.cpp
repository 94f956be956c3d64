/*
 * Holds numbered output-power intervals keyed by family, optimization type and interval number. It
 * reads and writes them as fixed-column text lines or as a versioned binary block, and finds the
 * interval that holds a given power. CPilRecord converts one interval between its line, its binary
 * layout and its fields. CPowerLimDB owns the records in a key-ordered store behind m_store, and
 * every add, update and delete goes through the key. m_nMaxPilID limits FindInterval. It is set by
 * Read, by CalcMaxPilID (which a storing Serialize calls) and by a binary load, and Clear resets
 * it; AddRecord never changes it.
 */
#include "components/power_lim_db.h"

#include <cstdint>

#include "framework/archive_version.h"
#include "framework/column_codec.h"
#include "framework/enumeration_names.h"
#include "framework/formatting.h"
#include "framework/record_store.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/string_format.h"

namespace {
const char kTitle[] = "Power Intervals";
const char kHeaderSeparator[] = "";
const char kHeaderTrailer[] = "";
// Paired with error code 76 when UpdateRecord finds nothing under the target's key.
const char kUpdateNotFound[] = "UpdateRecord failed: could not find record to delete.";

// The layout every record is stored in; loading layout 0 maps the optimization type through
// MapOldOptimType.
constexpr int kRecordVersion = 1;

// Renders one bound as a six-character column: 12.5 gives "12.5  ", 1.2050 gives "1.2" padded, and
// 1234567 is cut to "123456".
CString BoundColumn(double value) { return TrimmedColumn(value, 0, 6); }

}  // namespace

// Compares family first, then optimization type, then number, so all intervals of one pair sit
// together in ascending number; FindInterval depends on this. For example {14,256,2} sorts before
// {14,512,1}, and number -1 sorts before 0.
bool PilKey::operator<(const PilKey& other) const {
  if (m_eFamily != other.m_eFamily) return m_eFamily < other.m_eFamily;
  if (m_eOptim != other.m_eOptim) return m_eOptim < other.m_eOptim;
  return m_nPilID < other.m_nPilID;
}

bool PilKey::operator==(const PilKey& other) const {
  return m_eFamily == other.m_eFamily && m_eOptim == other.m_eOptim && m_nPilID == other.m_nPilID;
}

EOptimType CPilRecord::MapOldOptimType(int stored) {
  // Layout 0 numbered the optimizing types 1 to 4; 1, 0 and any unknown value fall back to Cost.
  switch (stored) {
    case 2:
      return eOptimEfficiency;
    case 3:
      return eOptimCostIlimReduction;
    case 4:
      return eOptimEffIlimReduction;
    default:
      return eOptimCost;
  }
}

void CPilRecord::Serialize(CArchive& ar) {
  CArchiveVersionInfo version(ar, this, kRecordVersion);
  if (ar.IsStoring()) {
    // The mark carrying kRecordVersion precedes the fields, and a load checks it before reading
    // them.
    version.Mark();
    ar << static_cast<int32_t>(m_nPilID) << static_cast<int32_t>(m_eFamily) << static_cast<int32_t>(m_eOptim);
    ar << m_dPMin << m_dPMax;
    return;
  }
  // Without a mark the record keeps its current values and the archive position is not moved.
  if (!version.IsMark()) return;
  int32_t pilID = 0, family = 0, optim = 0;
  // Values are read through fixed 32-bit integers so the read width matches the write width,
  // whatever the enum sizes are.
  ar >> pilID >> family >> optim >> m_dPMin >> m_dPMax;
  m_nPilID = pilID;
  m_eFamily = static_cast<EFamilyType>(family);
  m_eOptim = version.GetVer() == 0 ? MapOldOptimType(optim) : static_cast<EOptimType>(optim);
}

int CPilRecord::ParseLine(const char* line, int deciphered) {
  CString text(line);
  // The leading quote is dropped first and the trailing one is checked on what remains, so a lone
  // `"` ends up empty.
  if (!text.IsEmpty() && text[0] == '"') text = text.Mid(1);
  if (!text.IsEmpty() && text[text.GetLength() - 1] == '"') text = text.Left(text.GetLength() - 1);
  // Unscrambling comes after the quotes are removed, because MakeLine scrambles only the unquoted
  // text.
  if (deciphered) DecryptString(text);
  m_eFamily = static_cast<EFamilyType>(ReadIntColumn(text, 0, 2));
  // This column is only two digits wide, so a type of 256 is written as "56" and reads back as 56.
  m_eOptim = static_cast<EOptimType>(ReadIntColumn(text, 2, 2));
  m_nPilID = ReadIntColumn(text, 4, 3);
  m_dPMin = ReadNumberColumn(text, 7, 6);
  m_dPMax = ReadNumberColumn(text, 13, 6);
  return 1;
}

int CPilRecord::MakeLine(CString& line, int encipher) {
  // Each field is cut to its column and keeps its last digits: family 120 gives "20", type 1280
  // gives "80" and number 1234 gives "234". The line is therefore always 19 characters.
  line = QorMakeStrValue(static_cast<int>(m_eFamily), 2, 2) + QorMakeStrValue(static_cast<int>(m_eOptim), 2, 2) +
         QorMakeStrValue(m_nPilID, 3, 3) + BoundColumn(m_dPMin) + BoundColumn(m_dPMax);
  if (encipher) EncryptString(line);
  return 1;
}

namespace {
// How the interval store keys and copies its records. A record handed in may be
// one already held whose key fields were changed in place: the store knows its
// objects so that such a record is never filed twice.
struct CPilStoreTraits {
  using Record = CPilRecord;
  using Key = PilKey;
  static constexpr bool kNamed = false;
  static constexpr bool kGuarded = true;
  static Key KeyOf(const Record& record) { return record.GetKey(); }
  static std::unique_ptr<Record> Clone(const Record& record) { return std::make_unique<Record>(record); }
};
}  // namespace

struct CPowerLimDB::Store {
  qordata::CRecordStore<CPilStoreTraits> records;
};

// When encryption is on, Read unscrambles each line and written lines are scrambled.
CPowerLimDB::CPowerLimDB() {
  SetHeaderToken(kTitle);
  InitHeader();
  m_bEncrypted = 1;
}

CPowerLimDB::CPowerLimDB(const CPowerLimDB& other) = default;

CPowerLimDB& CPowerLimDB::operator=(const CPowerLimDB& other) = default;

CPowerLimDB::~CPowerLimDB() = default;

IQorAbstractDB::RecordWalker CPowerLimDB::Walker() {
  // The walker captures `this`, so it must not outlive the database.
  return [this](const RecordVisitor& visit) { m_store->records.ForEach(visit); };
}

void CPowerLimDB::Serialize(CArchive& ar) {
  // The largest interval number rides between the version and the records.
  const BlockHead maxPilID = [this](CArchive& block) {
    if (block.IsStoring()) {
      block << static_cast<int32_t>(m_nMaxPilID);
      return;
    }
    int32_t value = 0;
    block >> value;
    m_nMaxPilID = value;
  };
  if (ar.IsStoring()) {
    // The stored number is recomputed first, so it matches the records being written.
    CalcMaxPilID();
    SerializeBlock(ar, Walker(), nullptr, nullptr, maxPilID);
    return;
  }
  // A stale error would make ReadBinary report a good load as failed.
  ClearLastError();
  // A load passes no walker. AddRecord files each record without validation and returns 0 for a
  // key already loaded, which drops that record.
  SerializeBlock(
      ar, nullptr, [this] { return m_store->records.MakeForLoad(); },
      [this](IQorAbstractRecord* item) { return AddRecord(static_cast<CPilRecord*>(item), 0); }, maxPilID,
      [this](size_t count) { m_store->records.Reserve(count); });
}

int CPowerLimDB::ReadHeader() { return ReadHeaderLine(); }

int CPowerLimDB::WriteHeader() { return WriteHeaderLine(kHeaderSeparator, kHeaderTrailer); }

int CPowerLimDB::GetRecCount() { return static_cast<int>(m_store->records.Size()); }

CPilRecord* CPowerLimDB::Find(const PilKey& key) const { return m_store->records.Find(key); }

CPilRecord* CPowerLimDB::GetRecord(unsigned int index) { return m_store->records.At(index); }

void CPowerLimDB::Clear() {
  m_store->records.Clear();
  m_nMaxPilID = 0;
}

int CPowerLimDB::Read(const char* fileName) {
  // Once set, the flag makes every later line report as not read, so the load stops at the first
  // refusal.
  bool refused = false;
  const int opened = ReadTextFile(fileName, [this, &refused](const CString& line) {
    if (refused) return ELineVerdict::kNotRead;
    auto record = std::make_unique<CPilRecord>();
    record->ParseLine(line, m_bEncrypted);
    // The number is saved before the record is released to the store.
    const int pilID = record->m_nPilID;
    // A refused record is still owned by the unique_ptr and is destroyed.
    if (!AddRecord(record.get(), 1)) {
      refused = true;
      return ELineVerdict::kRefused;
    }
    // Ownership is released only after the store has taken the record.
    record.release();
    if (pilID > m_nMaxPilID) m_nMaxPilID = pilID;
    return ELineVerdict::kTaken;
  });
  return opened && !refused ? 1 : 0;
}

int CPowerLimDB::Write(CArchive& ar) {
  return WriteTextArchive(ar, MakeHeaderLine(kHeaderSeparator, kHeaderTrailer), Walker());
}

int CPowerLimDB::Write(const char* fileName) { return WriteTextFile(fileName, Walker()); }

int CPowerLimDB::AddRecord(CPilRecord* record, int validate) {
  if (record == nullptr) return 0;
  if (validate && !ValidateRecord(record, nullptr)) return 0;
  const PilKey key = record->GetKey();
  // Holds catches a stored record whose key fields were edited in place; Find would miss it under
  // its new key and it would be filed twice.
  if (Find(key) != nullptr || m_store->records.Holds(record)) return 0;
  m_store->records.Insert(std::unique_ptr<CPilRecord>(record));
  return 1;
}

// Works on the stored record: a caller's target may be a copy, and a copy must
// neither be filed nor leave the stored record unchanged.
int CPowerLimDB::UpdateRecord(CPilRecord* target, CPilRecord* source, int /*sameID*/) {
  if (target == nullptr || source == nullptr) return 0;
  // The key comes from target's fields, so a copy of a stored record finds the stored original.
  const PilKey oldKey = target->GetKey();
  CPilRecord* stored = Find(oldKey);
  if (stored == nullptr) return SetLastError(76, kUpdateNotFound);
  // Validation is done against the stored record, so keeping its own key is not reported as a
  // duplicate.
  if (!ValidateRecord(source, stored)) return 0;
  const CPilRecord copy(*source);
  // With an unchanged key the record is overwritten in place and nothing is re-filed.
  if (copy.GetKey() == oldKey) {
    *stored = copy;
    return ClearLastError();
  }
  // Validation compares the fields of the stored record; after its key fields were
  // changed in place they no longer name the key it is filed under.
  if (Find(copy.GetKey()) != nullptr) return SetDuplicateKeyError(copy.GetKey());
  // The same object is taken out under the old key and inserted under the new one, so pointers to
  // it stay valid.
  std::unique_ptr<CPilRecord> record = m_store->records.Take(oldKey);
  *record = copy;
  m_store->records.Insert(std::move(record));
  return 1;
}

int CPowerLimDB::DeleteRecord(CPilRecord* record) {
  if (record == nullptr) return 0;
  // Only the stored record is ours; a copy passed in stays the caller's.
  return m_store->records.Take(record->GetKey()) ? 1 : 0;
}

CPilRecord* CPowerLimDB::GetFirstRecord(int& pos) { return m_store->records.First(pos); }

CPilRecord* CPowerLimDB::GetFirstRecord(RecordIterator& it) { return m_store->records.First(it); }

CPilRecord* CPowerLimDB::GetNextRecord(int& pos) { return m_store->records.Next(pos); }

CPilRecord* CPowerLimDB::GetNextRecord(RecordIterator& it) { return m_store->records.Next(it); }

int CPowerLimDB::ValidateRecord(CPilRecord* record, CPilRecord* replaced) {
  if (record == nullptr) return 0;
  const PilKey key = record->GetKey();
  // For example, validating {14,256,2} with interval 2 as `replaced` passes, while passing
  // interval 1 as `replaced` gives 77.
  if (Find(key) != nullptr && (replaced == nullptr || replaced->GetKey() != key)) return SetDuplicateKeyError(key);
  return ClearLastError();
}

int CPowerLimDB::SetDuplicateKeyError(const PilKey& key) {
  // A type that has no long name, such as 56 read from a text line, leaves its name empty in the
  // message.
  return SetLastError(77, qordata::FormatString("Duplicate record ID: PilID=%d, %s, %s. Not allowed.", key.m_nPilID,
                                       GetFamilyString(key.m_eFamily).c_str(), GetOptimString(key.m_eOptim).c_str()));
}

int CPowerLimDB::ValidateName(const char*, IQorAbstractRecord*) { return 0; }

CPilRecord* CPowerLimDB::Find(EFamilyType family, EOptimType optim, int pilID) const {
  return Find(PilKey{family, optim, pilID});
}

// Walks the stored intervals of the pair instead of probing every number up to the
// largest one: the same first match, without a loop as long as a number taken
// from a file.
CPilRecord* CPowerLimDB::FindInterval(EFamilyType family, EOptimType optim, double power) const {
  // Starting at number 1 skips intervals numbered 0 or below, because those sort earlier within
  // the pair.
  const PilKey first{family, optim, 1};
  for (const auto& entry : m_store->records) {
    const PilKey& key = entry.key;
    if (key < first) continue;
    // The walk stops at the end of the pair or at the first number above m_nMaxPilID, so
    // unrecomputed additions above it are not searched.
    if (key.m_eFamily != family || key.m_eOptim != optim || key.m_nPilID > m_nMaxPilID) break;
    CPilRecord* record = entry.record.get();
    // The interval is open below and closed above: power 20 with (0,20] and (20,50] gives interval
    // 1.
    if (record->m_dPMin < power && power <= record->m_dPMax) return record;
  }
  return nullptr;
}

int CPowerLimDB::CalcMaxPilID() {
  // An empty store leaves the previous number in place and returns 0.
  if (m_store->records.Empty()) return 0;
  // Starting at 0 means a store holding only numbers of 0 or below yields 0.
  int largest = 0;
  for (const auto& entry : m_store->records) {
    if (entry.record->m_nPilID > largest) largest = entry.record->m_nPilID;
  }
  m_nMaxPilID = largest;
  return 1;
}
