/*
 * Efficiency records and their database. Each record reads and writes a fixed-column text line,
 * scrambled or in the clear, and a versioned binary form. The database owns its records in a store
 * keyed by CompEffKey, which sets the order of files and walks. An ID index maps each ID to the
 * key its record is filed under, and a cached ID order, sorted by ID, serves GetRecord and
 * GetNewRecordID. Every add, update and delete goes through File and Unfile, which keep the store
 * and index in step and empty the cache so IDOrder rebuilds it. Text reading validates each line,
 * while a binary load adds without validation; both end with code 77 when anything was refused.
 */
#include "components/eff_db.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/archive_version.h"
#include "framework/column_codec.h"
#include "framework/formatting.h"
#include "framework/formatting_helpers.h"
#include "framework/id_index.h"
#include "framework/record_store.h"
#include "platform/archive.h"
#include "platform/string_format.h"

namespace {
const char kTitle[] = "Efficiency File";
const char kOlderTitle[] = "JAX Efficiency";
const char kHeaderSeparator[] = "       ";
const char kDuplicateID[] = "Duplicate record ID is not allowed.";

// The value goes through qordata::TruncateToInt before the three-character column that ParseLine
// reads at 17 and 20.
CString WholeColumn(double value) { return QorMakeStrValue(qordata::TruncateToInt(value), 3, 3); }

// Six-character columns, which ParseLine reads at offsets 23, 29 and 35.
CString DecimalColumn(double value) { return TrimmedColumn(value, 1, 6); }
}  // namespace

// A null source leaves the default-constructed fields.
CQorCompEffRec::CQorCompEffRec(const CQorCompEffRec* other) {
  if (other) *this = *other;
}

// Storing writes the version mark, then ID and GID as 32-bit integers, the name and five doubles;
// loading must read them in the same order. A load without the mark leaves the record untouched.
void CQorCompEffRec::Serialize(CArchive& ar) {
  CArchiveVersionInfo version(ar, this, 0);
  if (ar.IsStoring()) {
    version.Mark();
    ar << static_cast<int32_t>(m_nID) << static_cast<int32_t>(m_nGID) << m_strName;
    ar << m_dVACMin << m_dVOut << m_dPOut << m_dEfficiency << m_dDissip;
    return;
  }
  if (!version.IsMark()) return;
  // Reading into int32_t keeps the archive width fixed whatever the size of int.
  int32_t id = 0, gid = 0;
  ar >> id >> gid >> m_strName;
  ar >> m_dVACMin >> m_dVOut >> m_dPOut >> m_dEfficiency >> m_dDissip;
  m_nID = id;
  m_nGID = gid;
}

// Strips at most one quote from each end, deciphers if asked, then reads columns ending at 4, 7,
// 17, 20, 23, 29, 35 and 41: ID, GID, name, VACMin, VOut, POut, efficiency and dissipation. It
// always returns 1.
int CQorCompEffRec::ParseLine(const char* line, int deciphered) {
  CString text(line);
  if (!text.IsEmpty() && text[0] == '"') text = text.Mid(1);
  if (!text.IsEmpty() && text[text.GetLength() - 1] == '"') text = text.Left(text.GetLength() - 1);
  // Quotes are removed first because they lie outside the scrambled text.
  if (deciphered) DecryptString(text);
  m_nID = ReadIntColumn(text, 0, 4);
  m_nGID = ReadIntColumn(text, 4, 3);
  m_strName = ReadTextColumn(text, 7, 10);
  m_dVACMin = ReadNumberColumn(text, 17, 3);
  m_dVOut = ReadNumberColumn(text, 20, 3);
  m_dPOut = ReadNumberColumn(text, 23, 6);
  m_dEfficiency = ReadNumberColumn(text, 29, 6);
  m_dDissip = ReadNumberColumn(text, 35, 6);
  return 1;
}

int CQorCompEffRec::MakeLine(CString& line, int encipher) {
  // Builds the columns in the order and widths ParseLine reads, then scrambles the whole line when
  // asked.
  line = QorMakeStrValue(m_nID, 4, 4) + QorMakeStrValue(m_nGID, 3, 3) + QorMakeStrValue(m_strName, 10) +
         WholeColumn(m_dVACMin) + WholeColumn(m_dVOut) + DecimalColumn(m_dPOut) + DecimalColumn(m_dEfficiency) +
         DecimalColumn(m_dDissip);
  if (encipher) EncryptString(line);
  return 1;
}

namespace {
// How the efficiency store keys and copies its records: by key, the order of
// files and walks; the database finds them by ID through an index of its own.
struct CCompEffStoreTraits {
  using Record = CQorCompEffRec;
  using Key = CompEffKey;
  static constexpr bool kNamed = false;
  static constexpr bool kGuarded = false;
  static Key KeyOf(const Record& record) { return CompEffKey(record); }
  // Used when the store is copied, so a copied database owns records of its own.
  static std::unique_ptr<Record> Clone(const Record& record) { return std::make_unique<Record>(record); }
};
}  // namespace

struct CCompEffDB::Store {
  Store() = default;
  // The ID order names the original's records: a copy builds its own when asked.
  Store(const Store& other) : byKey(other.byKey), byID(other.byID) {}
  Store& operator=(const Store&) = delete;

  qordata::CRecordStore<CCompEffStoreTraits> byKey;  // owns the records
  qordata::CIdIndex<CompEffKey> byID;                // each ID with the key its record is filed under
  std::vector<std::pair<int, CQorCompEffRec*>> idOrder;  // built when first asked for
};

CCompEffDB::CCompEffDB() {
  SetHeaderToken(kTitle);
  // A new efficiency database writes its text scrambled by default.
  m_bEncrypted = 1;
  InitHeader();
}

CCompEffDB::CCompEffDB(const CCompEffDB& other) = default;

CCompEffDB& CCompEffDB::operator=(const CCompEffDB& other) = default;

CCompEffDB::~CCompEffDB() = default;

void CCompEffDB::Serialize(CArchive& ar) {
  // A stale error would make ReadBinary report a good load as failed.
  if (ar.IsLoading()) ClearLastError();
  bool refused = false;
  SerializeBlock(
      ar, [this](const RecordVisitor& visit) { m_store->byKey.ForEach(visit); },
      [] { return std::make_unique<CQorCompEffRec>(); },
      [this, &refused](IQorAbstractRecord* record) {
        // The binary path adds without validation. AddRecord then still returns 0 for a held ID or
        // key, but sets no error for it.
        const int added = AddRecord(static_cast<CQorCompEffRec*>(record), 0);
        if (!added) refused = true;
        return added;
      },
      nullptr,
      [this](size_t count) {
        // Reserves room for the incoming records. The ID index counts the records already held
        // plus the new ones.
        m_store->byKey.Reserve(count);
        m_store->byID.Reserve(m_store->byKey.Size() + count);
      });
  // Code 77 is set only when nothing more specific was recorded, so a refused record still marks
  // the load as failed.
  if (refused && GetLastError() == 0) SetLastError(77, "");
}

int CCompEffDB::ReadHeader() { return ReadHeaderLine(kOlderTitle); }

int CCompEffDB::WriteHeader() { return WriteHeaderLine(kHeaderSeparator, ""); }

// One past the highest ID, e.g. IDs 3 and 7 give 8. An empty database gives 0, and INT_MAX is
// returned unchanged rather than overflowing.
int CCompEffDB::GetNewRecordID() {
  const auto& order = IDOrder();
  if (order.empty()) return 0;
  const int last = order.back().first;
  return last == INT_MAX ? last : last + 1;
}

// The index counts in ascending ID order, not key order; an index out of range gives null.
CQorCompEffRec* CCompEffDB::GetRecord(unsigned int index) {
  const auto& order = IDOrder();
  return index < order.size() ? order[index].second : nullptr;
}

void CCompEffDB::Clear() {
  m_store->byKey.Clear();
  m_store->byID.Clear();
  m_store->idOrder.clear();
}

// A null name fails at once. Clearing the error first keeps an earlier error from being read as
// this read's result.
int CCompEffDB::Read(const char* fileName) {
  if (fileName == nullptr) return 0;
  ClearLastError();
  bool refused = false;
  const int read = ReadTextFile(fileName, [this, &refused](const CString& line) {
    // Every line is a record: a short one reads its missing columns as zero.
    const ELineVerdict verdict = OfferLine(line, std::make_unique<CQorCompEffRec>(),
                                           [this](CQorCompEffRec* record) { return AddRecord(record, 1); });
    if (verdict == ELineVerdict::kRefused) refused = true;
    return verdict;
  });
  // A failure reported by the data file takes precedence; otherwise the header was not accepted,
  // and code 11 names the file.
  if (!read) {
    if (m_pDataFile->GetLastError() != 0) return SetLastError(m_pDataFile.get(), 0);
    return SetLastError(11, qordata::FormatString("CCompEffDB::Read - Can't read header of %s\n", fileName));
  }
  // Any refused line makes the result SetLastError's, with code 77 and no text; the test data
  // expects 0 here.
  return refused ? SetLastError(77, "") : 1;
}

int CCompEffDB::Write(const char* fileName) {
  // Records are written in key order.
  return WriteTextFile(fileName, [this](const RecordVisitor& visit) { m_store->byKey.ForEach(visit); });
}

// Walks in key order and records an error for each key already seen, so the error left at the end
// is the last duplicate's.
int CCompEffDB::Validate() {
  int result = 1;
  std::map<CompEffKey, const CQorCompEffRec*> seen;
  m_store->byKey.ForEach([&](const CQorCompEffRec& record) {
    if (!seen.emplace(CompEffKey(record), &record).second) result = SetDuplicateKeyError(record, "JAXID");
  });
  return result;
}

// Refuses a record whose ID or key is already held. With validation an ID clash is reported first,
// then a key clash. Without validation either clash just returns 0. On 1 the database owns the
// record; on 0 it stays the caller's.
int CCompEffDB::AddRecord(CQorCompEffRec* record, int validate) {
  if (record == nullptr) return 0;
  const CompEffKey key(*record);
  const bool idHeld = m_store->byID.Find(record->m_nID) != nullptr;
  const bool keyHeld = RecordOfKey(key) != nullptr;
  if (validate) {
    if (idHeld) return SetLastError(77, "Duplicate record ID!\n");
    if (keyHeld) return SetDuplicateKeyError(*record, "JAXGID");
  }
  if (idHeld || keyHeld) return 0;
  File(std::unique_ptr<CQorCompEffRec>(record));
  return 1;
}

int CCompEffDB::UpdateRecord(CQorCompEffRec* target, CQorCompEffRec* source, int sameID) {
  if (target == nullptr || source == nullptr) return 0;
  // Target itself when it is stored (its fields may have been changed in place).
  const CompEffKey* filedKey = m_store->byID.Find(target->m_nID);
  CompEffKey key = filedKey != nullptr ? *filedKey : CompEffKey();
  if (filedKey == nullptr || RecordOfKey(key) != target) key = CompEffKey(*target);
  CQorCompEffRec* stored = RecordOfKey(key);
  if (stored == nullptr) return SetLastError(76, "Record to update was not found.");
  const int id = FiledID(key, target->m_nID);
  // If the source keeps the filed ID, the update is refused unless sameID is set. If the source
  // has a new ID, it is refused when any record holds that ID: e.g. stored ID 5 with a source of
  // ID 5 and sameID 0 gives 77.
  if (source->m_nID == id ? !sameID : m_store->byID.Find(source->m_nID) != nullptr) {
    return SetLastError(77, kDuplicateID);
  }
  const CompEffKey newKey(*source);
  const CQorCompEffRec* holder = RecordOfKey(newKey);
  // The new key may only be held by the record being updated.
  if (holder != nullptr && holder != stored) return SetDuplicateKeyError(*source, "JAXGID");
  // Unfiled, overwritten and filed again, so the index and store pick up any new ID and key.
  std::unique_ptr<CQorCompEffRec> record = Unfile(id);
  *record = *source;
  File(std::move(record));
  return ClearLastError();
}

// Finds the record by ID when that ID is indexed, otherwise by key, using FiledID to recover the
// ID it is filed under.
int CCompEffDB::DeleteRecord(CQorCompEffRec* record) {
  if (record == nullptr) return 0;
  int id = record->m_nID;
  if (m_store->byID.Find(id) == nullptr) {
    const CompEffKey key(*record);
    if (RecordOfKey(key) == nullptr) return 0;
    id = FiledID(key, id);
  }
  // Only the stored record is ours; a copy passed in stays the caller's.
  Unfile(id);
  return 1;
}

int CCompEffDB::GetRecCount() { return static_cast<int>(m_store->byKey.Size()); }

CQorCompEffRec* CCompEffDB::RecordOfKey(const CompEffKey& key) const { return m_store->byKey.Find(key); }

CQorCompEffRec* CCompEffDB::GetFirstRecord(int& pos) { return m_store->byKey.First(pos); }

CQorCompEffRec* CCompEffDB::GetFirstRecord(KeyIterator& it) { return m_store->byKey.First(it); }

CQorCompEffRec* CCompEffDB::GetNextRecord(int& pos) { return m_store->byKey.Next(pos); }

CQorCompEffRec* CCompEffDB::GetNextRecord(KeyIterator& it) { return m_store->byKey.Next(it); }

// Returns hint when hint is filed under key. Otherwise it walks the index for an ID filed under
// key, and returns hint if none is found.
int CCompEffDB::FiledID(const CompEffKey& key, int hint) const {
  const CompEffKey* hinted = m_store->byID.Find(hint);
  if (hinted != nullptr && *hinted == key) return hint;
  // Only a caller's copy with another ID gets here: a walk is fine.
  int filed = hint;
  m_store->byID.ForEach([&](int id, const CompEffKey& held) {
    if (held == key) filed = id;
  });
  return filed;
}

void CCompEffDB::File(std::unique_ptr<CQorCompEffRec> record) {
  // The index entry is made before the move, while record still points at the record.
  m_store->byID.Add(record->m_nID, CompEffKey(*record));
  m_store->byKey.Insert(std::move(record));
  m_store->idOrder.clear();
}

std::unique_ptr<CQorCompEffRec> CCompEffDB::Unfile(int id) {
  const CompEffKey* key = m_store->byID.Find(id);
  // An ID not in the index gives null and changes nothing.
  if (key == nullptr) return nullptr;
  std::unique_ptr<CQorCompEffRec> record = m_store->byKey.Take(*key);
  m_store->byID.Remove(id);
  m_store->idOrder.clear();
  return record;
}

const std::vector<std::pair<int, CQorCompEffRec*>>& CCompEffDB::IDOrder() const {
  auto& order = m_store->idOrder;
  // Any size mismatch means the cache was emptied by File or Unfile, or belongs to a copy.
  // Example: IDs filed 7, 2, 5 give 2, 5, 7, so GetRecord(0) returns ID 2.
  if (order.size() != m_store->byKey.Size()) {
    order.clear();
    order.reserve(m_store->byKey.Size());
    m_store->byID.ForEach([&](int id, const CompEffKey& key) { order.emplace_back(id, RecordOfKey(key)); });
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  return order;
}

// The group label names the group field: JAXGID when adding or updating, JAXID in Validate.
int CCompEffDB::SetDuplicateKeyError(const CQorCompEffRec& record, const char* groupLabel) {
  return SetLastError(77,
                      qordata::FormatString("Duplicate CompEffRecord with \t\t\t\tID=%d, %s=%d, VACMin=%g, VOut=%g, "
                                            "POut=%g, Dissip=%g\n",
                                            record.m_nID, groupLabel, record.m_nGID, record.m_dVACMin, record.m_dVOut,
                                            record.m_dPOut, record.m_dDissip));
}
