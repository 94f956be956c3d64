/*
 * CQorCompRec moves one device between a 69-column text line, scrambled or not, and a versioned
 * binary layout. CQorCompDB keeps its records in a Store keyed by ID that also answers name
 * look-ups. Text files are read line by line through AddRecord with validation, while binary
 * blocks go through AddRecord without it. UpdateRecord takes the stored record out and inserts it
 * again, so the key follows a changed ID. Walker hands the records to the shared text and block
 * writers.
 */
#include "components/comp_db.h"

#include <cstring>

#include "framework/archive_version.h"
#include "framework/column_codec.h"
#include "framework/formatting.h"
#include "framework/record_store.h"
#include "platform/archive.h"
#include "platform/string_format.h"

namespace {
const char kTitle[] = "Device Param's";
const char kHeaderSeparator[] = " ";
const char kHeaderTrailer[] = "";

// ParseLine refuses anything shorter. A longer line is read from its first 69 columns only.
constexpr int kLineLength = 69;
constexpr int kRecordVersion = 2;
// Devices from this ID on have current limits given to the milliampere.
constexpr int kFirstFineLimitID = 230;

// GetLastError returns these texts exactly, trailing newlines included. Adding and updating use
// different wordings.
const char kDuplicateID[] = "Duplicate record ID!\n";
const char kDuplicateNameOnAdd[] = "Duplicate component name is not allowed!\n";
const char kDuplicateNameOnUpdate[] = "Duplicate component name not allowed!\n";
const char kDuplicateIDOnUpdate[] = "Duplicate record ID is not allowed.";
const char kUpdateNotFound[] = "Record to update was not found.";

CString ColumnG(double value) { return QorMakeStrValue(value, 6, 0); }

EFamilyType FamilyFromColumn(int value) {
  // Any column value outside the family range, such as 7 or 25, is read as the first family.
  return value >= eFamilyJaxKQ130 && value <= eFamilyMivofet2 ? static_cast<EFamilyType>(value) : eFamilyJaxKQ130;
}
}  // namespace

unsigned long CQorCompRec::GetPackageFromName(const char* name) {
  // Index 6 is the 7th character: "Jaxfet" has six characters and gives Y, while "AB1234P" gives
  // P.
  return name != nullptr && std::strlen(name) > 6 && name[6] == 'P' ? ePackageP : ePackageY;
}

int CQorCompRec::ParseLine(const char* line, int deciphered) {
  if (line == nullptr || std::strlen(line) < kLineLength) return 0;
  CString text(line);
  // `text` is a copy, so unscrambling never alters the caller's line.
  if (deciphered) DecryptString(text);
  m_nID = ReadIntColumn(text, 0, 3);
  m_strName = ReadTextColumn(text, 3, 10);
  m_dILimitMin = ReadNumberColumn(text, 13, 6);
  m_dILimitMax = ReadNumberColumn(text, 19, 6);
  m_dParam3 = ReadNumberColumn(text, 25, 6);
  m_dParam4 = ReadNumberColumn(text, 31, 6);
  m_dFSMin = ReadNumberColumn(text, 37, 6);
  m_dFSMax = ReadNumberColumn(text, 43, 6);
  m_dBVDSS = ReadNumberColumn(text, 49, 6);
  m_eFamily = FamilyFromColumn(ReadIntColumn(text, 55, 2));
  m_dRScale = ReadNumberColumn(text, 57, 6);
  m_dFSDelta = ReadNumberColumn(text, 63, 6);
  // Text records only ever get P or Y/F; a name that gives Y is stored as Y/F.
  m_ePackage = GetPackageFromName(m_strName) == ePackageP ? ePackageP : ePackageYF;
  return 1;
}

int CQorCompRec::MakeLine(CString& line, int encipher) {
  // For example, ID 229 writes its limits with two decimals and ID 230 with three.
  const int limitDecimals = m_nID < kFirstFineLimitID ? 2 : 3;
  line = QorMakeStrValue(m_nID, 3, 3);
  line += QorMakeStrValue(m_strName, 10);
  line += QorMakeStrValue(m_dILimitMin, 6, limitDecimals);
  line += QorMakeStrValue(m_dILimitMax, 6, limitDecimals);
  line += ColumnG(m_dParam3);
  line += ColumnG(m_dParam4);
  line += ColumnG(m_dFSMin);
  line += ColumnG(m_dFSMax);
  line += ColumnG(m_dBVDSS);
  line += QorMakeStrValue(static_cast<int>(m_eFamily), 2, 2);
  // An RScale of exactly 1 is written with three decimals. Every other value goes through the "%g"
  // column.
  line += m_dRScale == 1.0 ? QorMakeStrValue(m_dRScale, 6, 3) : ColumnG(m_dRScale);
  line += ColumnG(m_dFSDelta);
  if (encipher) EncryptString(line);
  return 1;
}

void CQorCompRec::Serialize(CArchive& ar) {
  CArchiveVersionInfo version(ar, this, kRecordVersion);
  if (ar.IsStoring()) {
    version.Mark();
    ar << static_cast<int32_t>(m_nID) << m_strName;
    // The binary order differs from the text columns: ILimitMax comes before ILimitMin, and
    // FSDelta before BVDSS. The loading branch must read in exactly this order.
    ar << m_dILimitMax << m_dILimitMin << m_dParam3 << m_dParam4 << m_dFSMin << m_dFSMax << m_dFSDelta << m_dBVDSS;
    ar << static_cast<int32_t>(m_eFamily) << m_dRScale;
    ar << static_cast<int32_t>(m_ePackage) << static_cast<int32_t>(m_nGID) << m_dExtra1 << m_dExtra2;
    return;
  }
  // Without a version mark nothing is read and the record keeps its fields.
  if (!version.IsMark()) return;
  int32_t id = 0, family = 0;
  ar >> id >> m_strName;
  ar >> m_dILimitMax >> m_dILimitMin >> m_dParam3 >> m_dParam4 >> m_dFSMin >> m_dFSMax >> m_dFSDelta >> m_dBVDSS;
  ar >> family >> m_dRScale;
  m_nID = id;
  m_eFamily = static_cast<EFamilyType>(family);
  // Layouts 0 and 1 end after RScale, and layout 0 has one extra byte there that is read and
  // dropped. The group number and extra doubles keep their previous values.
  if (version.GetVer() < 2) {
    if (version.GetVer() == 0) {
      uint8_t unused = 0;
      ar >> unused;
    }
    m_ePackage = ePackageYF;
    return;
  }
  int32_t package = 0, gid = 0;
  ar >> package >> gid >> m_dExtra1 >> m_dExtra2;
  m_ePackage = static_cast<EPackageType>(package);
  m_nGID = gid;
}

// The device store keys its records by ID and names them by their name.
struct CQorCompDB::Store {
  // The name accessor the record store uses to file each record by name.
  static const char* NameOf(const CQorCompRec& record) { return record.m_strName; }
  qordata::CRecordStore<qordata::CIdNamedTraits<CQorCompRec, &CQorCompRec::m_nID, NameOf>> records;
};

CQorCompDB::CQorCompDB() {
  SetHeaderToken(kTitle);
  InitHeader();
  m_bEncrypted = 1;
}

CQorCompDB::CQorCompDB(const CQorCompDB& other) = default;

CQorCompDB& CQorCompDB::operator=(const CQorCompDB& other) = default;

CQorCompDB::~CQorCompDB() = default;

IQorAbstractDB::RecordWalker CQorCompDB::Walker() {
  // The walker captures `this`, so it must not be used after the database is gone.
  return [this](const RecordVisitor& visit) { m_store->records.ForEach(visit); };
}

void CQorCompDB::Serialize(CArchive& ar) {
  // The names of a loaded block are filed once it is read.
  const auto filing = m_store->records.Load();
  SerializeBlock(
      ar, Walker(), [] { return std::make_unique<CQorCompRec>(); },
      [this](IQorAbstractRecord* record) { return AddRecord(static_cast<CQorCompRec*>(record), 0); }, nullptr,
      [this](size_t count) { m_store->records.Reserve(count); });
}

int CQorCompDB::ReadHeader() { return ReadHeaderLine(); }

int CQorCompDB::WriteHeader() { return WriteHeaderLine(kHeaderSeparator, kHeaderTrailer); }

int CQorCompDB::GetRecCount() { return GetCount(); }

CQorCompRec* CQorCompDB::Find(int id) const { return m_store->records.Find(id); }

int CQorCompDB::GetCount() const { return static_cast<int>(m_store->records.Size()); }

int CQorCompDB::GetNewRecordID() { return m_store->records.NewRecordID(); }

CQorCompRec* CQorCompDB::GetRecord(unsigned int index) { return m_store->records.At(index); }

void CQorCompDB::Clear() { m_store->records.Clear(); }

int CQorCompDB::Read(const char* fileName) {
  return ReadTextFile(fileName, [this](const CString& line) {
    // Each line gets a fresh record and is added with validation, so a repeated ID or name is
    // refused with error 77.
    return OfferLine(line, std::make_unique<CQorCompRec>(), [this](CQorCompRec* record) { return AddRecord(record, 1); });
  });
}

int CQorCompDB::Write(CArchive& ar) {
  return WriteTextArchive(ar, MakeHeaderLine(kHeaderSeparator, kHeaderTrailer), Walker());
}

int CQorCompDB::Write(const char* fileName) { return WriteTextFile(fileName, Walker()); }

int CQorCompDB::AddRecord(CQorCompRec* record, int validate) {
  if (record == nullptr) return 0;
  if (validate) {
    // The ID is checked before the name, so a record repeating both reports "Duplicate record
    // ID!".
    if (Find(record->m_nID) != nullptr) return SetLastError(77, kDuplicateID);
    if (!ValidateName(record->m_strName)) return SetLastError(77, kDuplicateNameOnAdd);
  }
  if (Find(record->m_nID) != nullptr) return 0;
  // From here the store owns `record`, and it is destroyed with the store.
  m_store->records.Insert(std::unique_ptr<CQorCompRec>(record));
  return 1;
}

// Works on the stored record found by ID: the caller's target may be a copy, and
// the caller's source is never taken over.
int CQorCompDB::UpdateRecord(CQorCompRec* target, CQorCompRec* source, int sameIdAllowed) {
  if (target == nullptr || source == nullptr) return 0;
  const int id = target->m_nID;
  CQorCompRec* stored = Find(id);
  if (stored == nullptr) return SetLastError(76, kUpdateNotFound);
  // With equal IDs only `sameIdAllowed` decides, and the name is not checked in this branch.
  if (source->m_nID == id) {
    if (!sameIdAllowed) return SetLastError(77, kDuplicateIDOnUpdate);
  } else {
    if (Find(source->m_nID) != nullptr) return SetLastError(77, kDuplicateIDOnUpdate);
    // The name is checked only when the ID changes and the name differs from the stored one.
    if (stored->m_strName != source->m_strName && !ValidateName(source->m_strName)) {
      return SetLastError(77, kDuplicateNameOnUpdate);
    }
  }
  // Copy first: `source` may be `stored` itself, which Take hands over.
  const CQorCompRec copy(*source);
  // Take removes the record by its old ID and the copy gives it the new one, so Insert files it
  // under that ID. For example, target 12 and source 40 leave a record 40 and no record 12.
  std::unique_ptr<CQorCompRec> record = m_store->records.Take(id);
  *record = copy;
  m_store->records.Insert(std::move(record));
  ClearLastError();
  return 1;
}

int CQorCompDB::DeleteRecord(CQorCompRec* record) {
  if (record == nullptr) return 0;
  const int id = record->m_nID;
  if (Find(id) == nullptr) return 0;
  // Take's returned pointer is dropped at once, which destroys the record.
  m_store->records.Take(id);
  return 1;
}

int CQorCompDB::ValidateName(const char* name) { return ValidateName(name, nullptr); }

int CQorCompDB::ValidateName(const char* name, IQorAbstractRecord* except) {
  const auto* exceptRecord = dynamic_cast<const CQorCompRec*>(except);
  // The except record's ID, if any, is what HasOtherName disregards.
  const int* exceptID = exceptRecord != nullptr ? &exceptRecord->m_nID : nullptr;
  if (m_store->records.HasOtherName(name, exceptID)) {
    // A null name appears in the message as an empty one.
    return SetLastError(77, qordata::FormatString("Name %s already exists.", name != nullptr ? name : ""));
  }
  ClearLastError();
  return 1;
}

CQorCompRec* CQorCompDB::GetFirstRecord(int& pos) { return m_store->records.First(pos); }

CQorCompRec* CQorCompDB::GetNextRecord(int& pos) { return m_store->records.Next(pos); }

CQorCompRec* CQorCompDB::GetFirstRecord(RecordIterator& it) const { return m_store->records.First(it); }

CQorCompRec* CQorCompDB::GetNextRecord(RecordIterator& it) const { return m_store->records.Next(it); }
