#include "components/eff_db.h"

#include <climits>
#include <cmath>

#include "framework/archive_version.h"
#include "framework/column_codec.h"
#include "framework/formatting.h"
#include "platform/archive.h"

namespace {
const char kTitle[] = "Efficiency File";
const char kOlderTitle[] = "JAX Efficiency";
const char kHeaderSeparator[] = "       ";
const char kDuplicateID[] = "Duplicate record ID is not allowed.";

// Exact comparison, made total: NaN equals NaN and lies above every number.
int CompareExact(double a, double b) {
  const bool nanA = std::isnan(a), nanB = std::isnan(b);
  if (nanA || nanB) return static_cast<int>(nanA) - static_cast<int>(nanB);
  return a < b ? -1 : (b < a ? 1 : 0);
}

CString WholeColumn(double value) { return QorMakeStrValue(TruncateToInt(value), 3, 3); }

CString DecimalColumn(double value) { return TrimmedColumn(value, 1, 6); }
}  // namespace

CompEffKey::CompEffKey(const CQorCompEffRec& record)
    : CompEffKey(record.m_nGID, record.m_dVACMin, record.m_dVOut, record.m_dPOut) {}

bool CompEffKey::operator<(const CompEffKey& other) const {
  if (m_nGID != other.m_nGID) return m_nGID < other.m_nGID;
  int order = CompareExact(m_dVACMin, other.m_dVACMin);
  if (order == 0) order = CompareExact(m_dVOut, other.m_dVOut);
  if (order == 0) order = CompareExact(m_dPOut, other.m_dPOut);
  return order < 0;
}

CQorCompEffRec::CQorCompEffRec(const CQorCompEffRec* other) {
  if (other) *this = *other;
}

void CQorCompEffRec::Serialize(CArchive& ar) {
  CArchiveVersionInfo version(ar, this, 0);
  if (ar.IsStoring()) {
    version.Mark();
    ar << static_cast<int32_t>(m_nID) << static_cast<int32_t>(m_nGID) << m_strName;
    ar << m_dVACMin << m_dVOut << m_dPOut << m_dEfficiency << m_dDissip;
    return;
  }
  if (!version.IsMark()) return;
  int32_t id = 0, gid = 0;
  ar >> id >> gid >> m_strName;
  ar >> m_dVACMin >> m_dVOut >> m_dPOut >> m_dEfficiency >> m_dDissip;
  m_nID = id;
  m_nGID = gid;
}

int CQorCompEffRec::ParseLine(const char* line, int deciphered) {
  CString text(line);
  if (!text.IsEmpty() && text[0] == '"') text = text.Mid(1);
  if (!text.IsEmpty() && text[text.GetLength() - 1] == '"') text = text.Left(text.GetLength() - 1);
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
  line = QorMakeStrValue(m_nID, 4, 4) + QorMakeStrValue(m_nGID, 3, 3) + QorMakeStrValue(m_strName, 10) +
         WholeColumn(m_dVACMin) + WholeColumn(m_dVOut) + DecimalColumn(m_dPOut) + DecimalColumn(m_dEfficiency) +
         DecimalColumn(m_dDissip);
  if (encipher) EncryptString(line);
  return 1;
}

CCompEffDB::CCompEffDB() {
  SetHeaderToken(kTitle);
  m_bEncrypted = 1;
  InitHeader();
}

CCompEffDB::CCompEffDB(const CCompEffDB& other) : IQorAbstractDB(other) { CopyRecordsFrom(other); }

CCompEffDB& CCompEffDB::operator=(const CCompEffDB& other) {
  if (this != &other) {
    IQorAbstractDB::operator=(other);
    Clear();
    CopyRecordsFrom(other);
  }
  return *this;
}

CCompEffDB::~CCompEffDB() = default;

void CCompEffDB::CopyRecordsFrom(const CCompEffDB& other) {
  for (const auto& entry : other.m_byID) {
    const Slot& slot = *entry.second;
    File(slot.id, slot.key, std::make_unique<CQorCompEffRec>(*slot.record));
  }
}

void CCompEffDB::Serialize(CArchive& ar) {
  // A stale error would make ReadBinary report a good load as failed.
  if (ar.IsLoading()) ClearLastError();
  bool refused = false;
  SerializeBlock(
      ar, [this](const RecordVisitor& visit) { WalkInKeyOrder(visit); },
      [] { return std::make_unique<CQorCompEffRec>(); },
      [this, &refused](IQorAbstractRecord* record) {
        const int added = AddRecord(static_cast<CQorCompEffRec*>(record), 0);
        if (!added) refused = true;
        return added;
      });
  if (refused && GetLastError() == 0) SetLastError(77, "");
}

int CCompEffDB::ReadHeader() { return ReadHeaderLine(kOlderTitle); }

int CCompEffDB::WriteHeader() { return WriteHeaderLine(kHeaderSeparator, ""); }

int CCompEffDB::GetNewRecordID() {
  if (m_byID.Empty()) return 0;
  const int last = m_byID.LastKey();
  return last == INT_MAX ? last : last + 1;
}

CQorCompEffRec* CCompEffDB::GetRecord(unsigned int index) {
  Slot* slot = m_byID.At(index);
  return slot ? slot->record.get() : nullptr;
}

void CCompEffDB::Clear() {
  m_byKey.clear();
  m_byID.Clear();
  m_keyOrder.clear();
}

int CCompEffDB::Read(const char* fileName) {
  if (fileName == nullptr) return 0;
  ClearLastError();
  bool refused = false;
  const int read = ReadTextFile(fileName, [this, &refused](const CString& line) {
    auto record = std::make_unique<CQorCompEffRec>();
    record->ParseLine(line, m_bEncrypted);
    if (AddRecord(record.get(), 1)) {
      record.release();
    } else {
      refused = true;
    }
  });
  if (!read) {
    if (m_pDataFile->GetLastError() != 0) return SetLastError(m_pDataFile.get(), 0);
    return SetLastError(11, FormatString("CCompEffDB::Read - Can't read header of %s\n", fileName));
  }
  return refused ? SetLastError(77, "") : 1;
}

int CCompEffDB::Write(const char* fileName) {
  return WriteTextFile(fileName, [this](const RecordVisitor& visit) { WalkInKeyOrder(visit); });
}

int CCompEffDB::Validate() {
  int result = 1;
  std::map<CompEffKey, const CQorCompEffRec*> seen;
  for (const CQorCompEffRec* record : KeyOrder()) {
    if (!seen.emplace(CompEffKey(*record), record).second) result = SetDuplicateKeyError(*record, "JAXID");
  }
  return result;
}

int CCompEffDB::AddRecord(CQorCompEffRec* record, int validate) {
  if (record == nullptr) return 0;
  const CompEffKey key(*record);
  const bool idHeld = SlotOfID(record->m_nID) != nullptr;
  // Files hold their records in key order: a key after the last one held is new
  // without a walk down the tree.
  const bool keyHeld = !(m_byKey.empty() || m_byKey.rbegin()->first < key) && m_byKey.count(key) != 0;
  if (validate) {
    if (idHeld) return SetLastError(77, "Duplicate record ID!\n");
    if (keyHeld) return SetDuplicateKeyError(*record, "JAXGID");
  }
  if (idHeld || keyHeld) return 0;
  File(record->m_nID, key, std::unique_ptr<CQorCompEffRec>(record));
  return 1;
}

int CCompEffDB::UpdateRecord(CQorCompEffRec* target, CQorCompEffRec* source, int sameID) {
  if (target == nullptr || source == nullptr) return 0;
  Slot* slot = SlotOf(target);
  if (slot == nullptr) slot = SlotOfKey(CompEffKey(*target));
  if (slot == nullptr) return SetLastError(76, "Record to update was not found.");
  if (source->m_nID == slot->id ? !sameID : SlotOfID(source->m_nID) != nullptr) {
    return SetLastError(77, kDuplicateID);
  }
  const CompEffKey key(*source);
  const Slot* holder = SlotOfKey(key);
  if (holder != nullptr && holder != slot) return SetDuplicateKeyError(*source, "JAXGID");
  std::unique_ptr<CQorCompEffRec> record = Unfile(slot->id);
  *record = *source;
  const int id = record->m_nID;
  File(id, key, std::move(record));
  return ClearLastError();
}

int CCompEffDB::DeleteRecord(CQorCompEffRec* record) {
  if (record == nullptr) return 0;
  Slot* slot = SlotOfID(record->m_nID);
  if (slot == nullptr) slot = SlotOfKey(CompEffKey(*record));
  if (slot == nullptr) return 0;
  // Only the stored record is ours; a copy passed in stays the caller's.
  Unfile(slot->id);
  return 1;
}

CQorCompEffRec* CCompEffDB::GetFirstRecord(int& pos) {
  const auto& order = KeyOrder();
  if (order.empty()) return nullptr;
  pos = 1;
  return order.front();
}

CQorCompEffRec* CCompEffDB::GetFirstRecord(KeyIterator& it) {
  it = m_byKey.begin();
  CQorCompEffRec* first = GetNextRecord(it);
  if (first != nullptr) ++it;
  return first;
}

CQorCompEffRec* CCompEffDB::GetNextRecord(int& pos) {
  if (pos < 0) pos = 0;
  const auto& order = KeyOrder();
  return static_cast<size_t>(pos) < order.size() ? order[static_cast<size_t>(pos)] : nullptr;
}

CQorCompEffRec* CCompEffDB::GetNextRecord(KeyIterator& it) {
  return it == m_byKey.end() ? nullptr : SlotOfID(it->second)->record.get();
}

CCompEffDB::Slot* CCompEffDB::SlotOfKey(const CompEffKey& key) const {
  auto it = m_byKey.find(key);
  return it == m_byKey.end() ? nullptr : SlotOfID(it->second);
}

CCompEffDB::Slot* CCompEffDB::SlotOf(const CQorCompEffRec* record) const {
  Slot* slot = SlotOfID(record->m_nID);
  return slot != nullptr && slot->record.get() == record ? slot : nullptr;
}

void CCompEffDB::File(int id, const CompEffKey& key, std::unique_ptr<CQorCompEffRec> record) {
  auto slot = std::make_unique<Slot>();
  slot->record = std::move(record);
  slot->id = id;
  slot->key = key;
  m_byKey.emplace_hint(m_byKey.end(), key, id);
  m_byID.Insert(id, std::move(slot));
  m_keyOrder.clear();
}

std::unique_ptr<CQorCompEffRec> CCompEffDB::Unfile(int id) {
  std::unique_ptr<Slot> slot = m_byID.Take(id);
  if (slot == nullptr) return nullptr;
  m_byKey.erase(slot->key);
  m_keyOrder.clear();
  return std::move(slot->record);
}

const std::vector<CQorCompEffRec*>& CCompEffDB::KeyOrder() const {
  if (m_keyOrder.size() != m_byKey.size()) {
    m_keyOrder.clear();
    m_keyOrder.reserve(m_byKey.size());
    for (const auto& entry : m_byKey) m_keyOrder.push_back(SlotOfID(entry.second)->record.get());
  }
  return m_keyOrder;
}

void CCompEffDB::WalkInKeyOrder(const RecordVisitor& visit) {
  for (CQorCompEffRec* record : KeyOrder()) visit(*record);
}

int CCompEffDB::SetDuplicateKeyError(const CQorCompEffRec& record, const char* groupLabel) {
  return SetLastError(77, FormatString("Duplicate CompEffRecord with \t\t\t\tID=%d, %s=%d, VACMin=%g, VOut=%g, "
                                       "POut=%g, Dissip=%g\n",
                                       record.m_nID, groupLabel, record.m_nGID, record.m_dVACMin, record.m_dVOut,
                                       record.m_dPOut, record.m_dDissip));
}
