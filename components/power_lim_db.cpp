#include "components/power_lim_db.h"

#include <cstdint>
#include <cstdlib>

#include "framework/archive_version.h"
#include "framework/enumeration_names.h"
#include "framework/formatting.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

namespace {
const char kTitle[] = "Power Intervals";
const char kHeaderSeparator[] = "";
const char kHeaderTrailer[] = "";
const char kUpdateNotFound[] = "UpdateRecord failed: could not find record to delete.";

constexpr int kRecordVersion = 1;

// Every column is at most 3 digits wide, so the value always fits an int.
int IntColumn(const CString& line, int start, int width) {
  return static_cast<int>(std::strtol(line.Mid(start, width), nullptr, 10));
}

double DoubleColumn(const CString& line, int start) { return std::strtod(line.Mid(start, 6), nullptr); }

CString BoundColumn(double value) {
  CString text;
  GetFormattedDouble(value, text, 0);
  return QorMakeStrValue(text, 6);
}

// The largest interval number rides in the block ahead of the records, read and
// written through the common block as if it were the first record.
class CPilBlockHead : public IQorAbstractRecord {
 public:
  explicit CPilBlockHead(int& maxPilID) : m_maxPilID(maxPilID) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << static_cast<int32_t>(m_maxPilID);
      return;
    }
    int32_t value = 0;
    ar >> value;
    m_maxPilID = value;
  }
  int ParseLine(const char*, int) override { return 0; }
  int MakeLine(CString&, int) override { return 0; }

 private:
  int& m_maxPilID;
};
}  // namespace

bool PilKey::operator<(const PilKey& other) const {
  if (m_eFamily != other.m_eFamily) return m_eFamily < other.m_eFamily;
  if (m_eOptim != other.m_eOptim) return m_eOptim < other.m_eOptim;
  return m_nPilID < other.m_nPilID;
}

bool PilKey::operator==(const PilKey& other) const {
  return m_eFamily == other.m_eFamily && m_eOptim == other.m_eOptim && m_nPilID == other.m_nPilID;
}

EOptimType CPilRecord::MapOldOptimType(int stored) {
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
    version.Mark();
    ar << static_cast<int32_t>(m_nPilID) << static_cast<int32_t>(m_eFamily) << static_cast<int32_t>(m_eOptim);
    ar << m_dPMin << m_dPMax;
    return;
  }
  if (!version.IsMark()) return;
  int32_t pilID = 0, family = 0, optim = 0;
  ar >> pilID >> family >> optim >> m_dPMin >> m_dPMax;
  m_nPilID = pilID;
  m_eFamily = static_cast<EFamilyType>(family);
  m_eOptim = version.GetVer() == 0 ? MapOldOptimType(optim) : static_cast<EOptimType>(optim);
}

int CPilRecord::ParseLine(const char* line, int deciphered) {
  CString text(line);
  if (!text.IsEmpty() && text[0] == '"') text = text.Mid(1);
  if (!text.IsEmpty() && text[text.GetLength() - 1] == '"') text = text.Left(text.GetLength() - 1);
  if (deciphered) DecryptString(text);
  m_eFamily = static_cast<EFamilyType>(IntColumn(text, 0, 2));
  m_eOptim = static_cast<EOptimType>(IntColumn(text, 2, 2));
  m_nPilID = IntColumn(text, 4, 3);
  m_dPMin = DoubleColumn(text, 7);
  m_dPMax = DoubleColumn(text, 13);
  return 1;
}

int CPilRecord::MakeLine(CString& line, int encipher) {
  line = QorMakeStrValue(static_cast<int>(m_eFamily), 2, 2) + QorMakeStrValue(static_cast<int>(m_eOptim), 2, 2) +
         QorMakeStrValue(m_nPilID, 3, 3) + BoundColumn(m_dPMin) + BoundColumn(m_dPMax);
  if (encipher) EncryptString(line);
  return 1;
}

CPowerLimDB::CPowerLimDB() {
  SetHeaderToken(kTitle);
  InitHeader();
  m_bEncrypted = 1;
}

CPowerLimDB::CPowerLimDB(const CPowerLimDB& other) = default;

CPowerLimDB& CPowerLimDB::operator=(const CPowerLimDB& other) = default;

CPowerLimDB::~CPowerLimDB() = default;

IQorAbstractDB::RecordWalker CPowerLimDB::Walker() {
  return [this](const RecordVisitor& visit) { m_records.ForEach(visit); };
}

void CPowerLimDB::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CalcMaxPilID();
    CPilBlockHead head(m_nMaxPilID);
    const RecordWalker records = Walker();
    SerializeBlock(
        ar,
        [&head, &records](const RecordVisitor& visit) {
          visit(head);
          records(visit);
        },
        nullptr, nullptr);
    return;
  }
  // A stale error would make ReadBinary report a good load as failed.
  ClearLastError();
  bool headPending = true;
  SerializeBlock(
      ar, nullptr,
      [this, &headPending]() -> std::unique_ptr<IQorAbstractRecord> {
        if (!headPending) return std::make_unique<CPilRecord>();
        headPending = false;
        return std::make_unique<CPilBlockHead>(m_nMaxPilID);
      },
      [this](IQorAbstractRecord* item) {
        auto* record = dynamic_cast<CPilRecord*>(item);
        if (record != nullptr) return AddRecord(record, 0);
        // The head has given its number: it is taken, and dropped, not refused.
        delete item;
        return 1;
      });
  // An accepted block that ends right after the version lacks its interval number.
  if (headPending && GetLastError() == 0) {
    CArchiveException cutShort(CArchiveException::endOfFile);
    SetLastError(70, cutShort);
  }
}

int CPowerLimDB::ReadHeader() { return ReadHeaderLine(); }

int CPowerLimDB::WriteHeader() { return WriteHeaderLine(kHeaderSeparator, kHeaderTrailer); }

CPilRecord* CPowerLimDB::GetRecord(unsigned int index) { return m_records.At(index); }

void CPowerLimDB::Clear() {
  m_records.Clear();
  m_nMaxPilID = 0;
}

int CPowerLimDB::Read(const char* fileName) {
  bool refused = false;
  const int opened = ReadTextFile(fileName, [this, &refused](const CString& line) {
    if (refused) return ELineVerdict::kNotRead;
    auto record = std::make_unique<CPilRecord>();
    record->ParseLine(line, m_bEncrypted);
    const int pilID = record->m_nPilID;
    if (!AddRecord(record.get(), 1)) {
      refused = true;
      return ELineVerdict::kRefused;
    }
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
  if (Find(key) != nullptr || m_records.Holds(record)) return 0;
  m_records.Insert(std::unique_ptr<CPilRecord>(record));
  return 1;
}

// Works on the stored record: a caller's target may be a copy, and a copy must
// neither be filed nor leave the stored record unchanged.
int CPowerLimDB::UpdateRecord(CPilRecord* target, CPilRecord* source, int /*sameID*/) {
  if (target == nullptr || source == nullptr) return 0;
  const PilKey oldKey = target->GetKey();
  CPilRecord* stored = Find(oldKey);
  if (stored == nullptr) return SetLastError(76, kUpdateNotFound);
  if (!ValidateRecord(source, stored)) return 0;
  const CPilRecord copy(*source);
  if (copy.GetKey() == oldKey) {
    *stored = copy;
    return ClearLastError();
  }
  // Validation compares the fields of the stored record; after its key fields were
  // changed in place they no longer name the key it is filed under.
  if (Find(copy.GetKey()) != nullptr) return SetDuplicateKeyError(copy.GetKey());
  std::unique_ptr<CPilRecord> record = m_records.Take(oldKey);
  *record = copy;
  m_records.Insert(std::move(record));
  return 1;
}

int CPowerLimDB::DeleteRecord(CPilRecord* record) {
  if (record == nullptr) return 0;
  // Only the stored record is ours; a copy passed in stays the caller's.
  return m_records.Take(record->GetKey()) ? 1 : 0;
}

CPilRecord* CPowerLimDB::GetFirstRecord(int& pos) { return m_records.First(pos); }

CPilRecord* CPowerLimDB::GetFirstRecord(RecordIterator& it) { return m_records.First(it); }

CPilRecord* CPowerLimDB::GetNextRecord(int& pos) { return m_records.Next(pos); }

CPilRecord* CPowerLimDB::GetNextRecord(RecordIterator& it) { return m_records.Next(it); }

int CPowerLimDB::ValidateRecord(CPilRecord* record, CPilRecord* replaced) {
  if (record == nullptr) return 0;
  const PilKey key = record->GetKey();
  if (Find(key) != nullptr && (replaced == nullptr || replaced->GetKey() != key)) return SetDuplicateKeyError(key);
  return ClearLastError();
}

int CPowerLimDB::SetDuplicateKeyError(const PilKey& key) {
  return SetLastError(77, FormatString("Duplicate record ID: PilID=%d, %s, %s. Not allowed.", key.m_nPilID,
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
  const PilKey first{family, optim, 1};
  for (const auto& entry : m_records) {
    const PilKey& key = entry.key;
    if (key < first) continue;
    if (key.m_eFamily != family || key.m_eOptim != optim || key.m_nPilID > m_nMaxPilID) break;
    CPilRecord* record = entry.record.get();
    if (record->m_dPMin < power && power <= record->m_dPMax) return record;
  }
  return nullptr;
}

int CPowerLimDB::CalcMaxPilID() {
  if (m_records.Empty()) return 0;
  int largest = 0;
  for (const auto& entry : m_records) {
    if (entry.record->m_nPilID > largest) largest = entry.record->m_nPilID;
  }
  m_nMaxPilID = largest;
  return 1;
}
