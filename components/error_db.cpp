/*
 * Converts error-message records between fixed-column text lines, archive fields and an in-memory
 * store keyed by ID. CErrRecord::ParseLine and MakeLine map each field to a fixed column and
 * translate the message kind between its name and its number through the kinds table. Serialize
 * moves the same fields through an archive behind a version mark. CErrorDB keeps its records in
 * the Store behind m_store, which is keyed by m_nID and also files names; AddRecord, UpdateRecord
 * and DeleteRecord check IDs and names there and report refusals through SetLastError with codes
 * 76 and 77. Reading feeds each new record through AddRecord, and writing walks the store in ID
 * order through Walker.
 */
#include "components/error_db.h"


#include "framework/archive_version.h"
#include "framework/column_codec.h"
#include "framework/formatting.h"
#include "framework/record_store.h"
#include "platform/archive.h"
#include "platform/string_format.h"

namespace {
// Header token. Read refuses a file whose header carries another title, although a title that
// differs only in case is still taken.
const char kTitle[] = "Error List File";
const char kHeaderSeparator[] = "";
const char kHeaderTrailer[] = "";

// Layout number written behind each record's version mark.
constexpr int kRecordVersion = 0;

// Each column starts where the previous one ends: 5+15=20, 20+80=100, 100+1+1=102, 102+15=117.
constexpr int kNameColumn = 5, kNameWidth = 15;
constexpr int kDescrColumn = 20, kDescrWidth = 80;
constexpr int kFlag1Column = 100, kFlag2Column = 101;
constexpr int kKindColumn = 102, kKindWidth = 15;
constexpr int kTextColumn = 117;

const char kUnknownError[] = "Unknown error";
const char kDuplicateIDOnUpdate[] = "Duplicate record ID is not allowed.";
const char kUpdateNotFound[] = "UpdateRecord failed: could not find record to delete.";

struct MsgKind {
  const char* name;
  int value;
};
// The kind a record falls back to, both for unknown names and unknown values.
const MsgKind kCritical = {"vbCritical", 16};
// Both lookups search in this order. kCritical is first, so the value 16 and the fallback give the
// same name.
const MsgKind kKinds[] = {kCritical, {"vbQuestion", 32}, {"vbExclamation", 48}, {"vbInformation", 64}};

// Gives the name of the first kind with this value; any other value, such as 0, 33 or -64, is
// written as the critical name.
const char* MsgKindName(int value) {
  for (const MsgKind& kind : kKinds) {
    if (kind.value == value) return kind.name;
  }
  return kCritical.name;
}

// Matches the text as ReadTextColumn returns it, exactly and case-sensitively, so "vbquestion" or
// an empty column reads as 16.
int MsgKindValue(const CString& name) {
  for (const MsgKind& kind : kKinds) {
    if (name == kind.name) return kind.value;
  }
  return kCritical.value;
}

// A blank column reads as 0, as does anything that is not a digit.
int DigitColumn(const CString& line, int at) { return ReadIntColumn(line, at, 1); }

// The file is read line by line and up to the first NUL of a line, so neither
// kind of byte may reach it from inside a field.
void BlankLineBreaks(CString& line) {
  // Blanks are written in place, so the line keeps its length and every column stays where
  // MakeLine put it.
  for (int i = 0; i < line.GetLength(); ++i) {
    const char c = line[i];
    if (c == '\r' || c == '\n' || c == '\0') line.SetAt(i, ' ');
  }
}
}  // namespace

// Works on a local copy, so the caller's buffer is never unscrambled in place. Every field is
// assigned, so a reused record keeps nothing from before.
int CErrRecord::ParseLine(const char* line, int deciphered) {
  CString text(line);
  if (deciphered) DecryptString(text);
  // Only the first three columns hold the ID; columns 3 and 4 are skipped.
  m_nID = ReadIntColumn(text, 0, 3);
  m_strName = ReadTextColumn(text, kNameColumn, kNameWidth);
  m_strDescr = ReadTextColumn(text, kDescrColumn, kDescrWidth);
  m_nFlag1 = DigitColumn(text, kFlag1Column);
  m_nFlag2 = DigitColumn(text, kFlag2Column);
  // A missing or unrecognised kind becomes 16 through MsgKindValue.
  m_nMsgType = MsgKindValue(ReadTextColumn(text, kKindColumn, kKindWidth));
  // Everything from column 117 on is the text. Only trailing blanks are dropped, so a leading
  // blank survives here even though MakeLine strips it.
  m_strText = text.Mid(kTextColumn);
  m_strText.TrimRight();
  return 1;
}

int CErrRecord::MakeLine(CString& line, int encipher) {
  // The ID is written with width 5 and 3 digits, so columns 3 and 4 come out blank; for example, 7
  // becomes "007  " and 1234 keeps "234".
  line = QorMakeStrValue(m_nID, kNameColumn, 3);
  line += QorMakeStrValue(m_strName, kNameWidth);
  line += QorMakeStrValue(m_strDescr, kDescrWidth);
  line += QorMakeStrValue(m_nFlag1, 1, 1);
  // A zero second flag is written as a blank, which DigitColumn reads back as 0, so the round trip
  // holds.
  line += m_nFlag2 == 0 ? CString(" ") : QorMakeStrValue(m_nFlag2, 1, 1);
  line += QorMakeStrValue(MsgKindName(m_nMsgType), kKindWidth);
  CString text = m_strText;
  // Leading blanks of the text are dropped here. Trailing ones reach the line, but ParseLine trims
  // them on reading.
  text.TrimLeft();
  line += text;
  // Runs on the assembled plain line before EncryptString, so breaks in any field are blanked, not
  // only those in the text.
  BlankLineBreaks(line);
  if (encipher) EncryptString(line);
  return 1;
}

void CErrRecord::Serialize(CArchive& ar) {
  // The version helper is built in both directions. Storing writes the mark first; loading returns
  // without reading when IsMark finds none.
  CArchiveVersionInfo version(ar, this, kRecordVersion);
  if (ar.IsStoring()) {
    version.Mark();
    // Integers go through int32_t, so each takes four bytes in the archive whatever the size of
    // int.
    ar << static_cast<int32_t>(m_nID) << m_strName << m_strDescr;
    ar << static_cast<int32_t>(m_nFlag1) << static_cast<int32_t>(m_nFlag2) << static_cast<int32_t>(m_nMsgType);
    ar << m_strText;
    return;
  }
  if (!version.IsMark()) return;
  // The integers are read into fixed-width locals that mirror the casts used when storing, and
  // only then assigned to the int fields.
  int32_t id = 0, flag1 = 0, flag2 = 0, msgType = 0;
  ar >> id >> m_strName >> m_strDescr >> flag1 >> flag2 >> msgType >> m_strText;
  m_nID = id;
  m_nFlag1 = flag1;
  m_nFlag2 = flag2;
  m_nMsgType = msgType;
}

// The message store keys its records by ID and names them by their name.
struct CErrorDB::Store {
  // The store's traits use this accessor to file records by name.
  static const char* NameOf(const CErrRecord& record) { return record.m_strName; }
  qordata::CRecordStore<qordata::CIdNamedTraits<CErrRecord, &CErrRecord::m_nID, NameOf>> records;
};

CErrorDB::CErrorDB() {
  SetHeaderToken(kTitle);
  InitHeader();
}

// Defaulted; the copy of the records is made through m_store's CImplPtr, and copies hold records
// at distinct addresses.
CErrorDB::CErrorDB(const CErrorDB& other) = default;

CErrorDB& CErrorDB::operator=(const CErrorDB& other) = default;

CErrorDB::~CErrorDB() = default;

IQorAbstractDB::RecordWalker CErrorDB::Walker() {
  // The callable captures this, so it must not outlive the database; it visits records in the
  // store's order.
  return [this](const RecordVisitor& visit) { m_store->records.ForEach(visit); };
}

int CErrorDB::AddRecord(CErrRecord* record, int check) {
  if (record == nullptr) return 0;
  // With checking, a present ID gives 77 before the name is checked at all.
  if (check) {
    if (Find(record->m_nID) != nullptr) {
      return SetLastError(77, qordata::FormatString("Duplicate record ID: %d.", record->m_nID));
    }
    if (!ValidateName(record->m_strName, nullptr)) return 0;
  }
  // A present ID is still refused when unchecked, and no error is set in that case. Ownership
  // passes only on the Insert path, so every 0 leaves record with the caller.
  if (Find(record->m_nID) != nullptr) return 0;
  m_store->records.Insert(std::unique_ptr<CErrRecord>(record));
  return 1;
}

// Works on the stored record found by ID: the caller's `old` may be a copy, and
// the caller's source is never taken over.
int CErrorDB::UpdateRecord(CErrRecord* old, CErrRecord* source, int sameIdAllowed) {
  if (old == nullptr || source == nullptr) return 0;
  const int id = old->m_nID;
  // Only old's ID is used to find the target; old itself is never written.
  if (Find(id) == nullptr) return SetLastError(76, kUpdateNotFound);
  if (!ValidateName(source->m_strName, old)) return 0;
  // With the same ID, the update is refused unless sameIdAllowed is set. With a new ID, it is
  // refused when another record holds that ID; for example, old 1 with source 2, while record 2
  // exists, gives 77.
  if (source->m_nID == id ? !sameIdAllowed : Find(source->m_nID) != nullptr) {
    return SetLastError(77, kDuplicateIDOnUpdate);
  }
  // Copy first: `source` may be the stored record itself, which Take hands over.
  const CErrRecord copy(*source);
  // Take and Insert re-file the same object, so the ID key and the name index follow the copied ID
  // and name while the record's address stays the same.
  std::unique_ptr<CErrRecord> record = m_store->records.Take(id);
  *record = copy;
  m_store->records.Insert(std::move(record));
  ClearLastError();
  return 1;
}

int CErrorDB::DeleteRecord(CErrRecord* record) {
  if (record == nullptr) return 0;
  // The ID is read first because record may be the stored object, which the discarded result of
  // Take destroys.
  const int id = record->m_nID;
  if (Find(id) == nullptr)
    return SetLastError(76, qordata::FormatString("Requested record with ID %d was not found in DB.", id));
  m_store->records.Take(id);
  return 1;
}

int CErrorDB::ValidateName(const char* name, IQorAbstractRecord* except) {
  // A null except, or one that is not a CErrRecord, excludes nothing. Otherwise the record holding
  // except's ID is skipped, so a record may keep its own name. Names are compared without regard
  // to case.
  const auto* exceptRecord = dynamic_cast<const CErrRecord*>(except);
  const int* exceptID = exceptRecord != nullptr ? &exceptRecord->m_nID : nullptr;
  if (m_store->records.HasOtherName(name, exceptID)) {
    return SetLastError(77,
                        qordata::FormatString("Duplicate Error name \"%s\" not allowed!", name != nullptr ? name : ""));
  }
  ClearLastError();
  return 1;
}

int CErrorDB::GetRecCount() { return static_cast<int>(m_store->records.Size()); }

// The unsigned ID is cast to the int key, so GetErrDescription(-1) looks up key -1.
CErrRecord* CErrorDB::Find(unsigned int id) const { return m_store->records.Find(static_cast<int>(id)); }

CErrRecord* CErrorDB::GetFirstRecord(int& pos) { return m_store->records.First(pos); }

CErrRecord* CErrorDB::GetFirstRecord(RecordIterator& it) { return m_store->records.First(it); }

CErrRecord* CErrorDB::GetNextRecord(int& pos) { return m_store->records.Next(pos); }

CErrRecord* CErrorDB::GetNextRecord(RecordIterator& it) { return m_store->records.Next(it); }

void CErrorDB::Serialize(CArchive& ar) {
  // The names of a loaded block are filed once it is read.
  const auto filing = m_store->records.Load();
  // Archived records go through AddRecord unchecked, so a repeated ID is dropped and the first is
  // kept, while names are not compared. The count callback reserves room before the records
  // arrive.
  SerializeBlock(
      ar, Walker(), [] { return std::make_unique<CErrRecord>(); },
      [this](IQorAbstractRecord* record) { return AddRecord(static_cast<CErrRecord*>(record), 0); }, nullptr,
      [this](size_t count) { m_store->records.Reserve(count); });
}

int CErrorDB::ReadHeader() { return ReadHeaderLine(); }

int CErrorDB::WriteHeader() { return WriteHeaderLine(kHeaderSeparator, kHeaderTrailer); }

int CErrorDB::GetNewRecordID() { return m_store->records.NewRecordID(); }

CErrRecord* CErrorDB::GetRecord(unsigned int index) { return m_store->records.At(index); }

void CErrorDB::Clear() { m_store->records.Clear(); }

int CErrorDB::Read(const char* fileName) {
  // Each line becomes a fresh record offered with checks, so a refused line is skipped and does
  // not stop the read.
  return ReadTextFile(fileName, [this](const CString& line) {
    return OfferLine(line, std::make_unique<CErrRecord>(), [this](CErrRecord* record) { return AddRecord(record, 1); });
  });
}

int CErrorDB::Write(CArchive& ar) {
  return WriteTextArchive(ar, MakeHeaderLine(kHeaderSeparator, kHeaderTrailer), Walker());
}

int CErrorDB::Write(const char* fileName) { return WriteTextFile(fileName, Walker()); }

CString CErrorDB::GetErrDescription(int id) const {
  const CErrRecord* record = Find(static_cast<unsigned int>(id));
  // An empty description is returned as it is; only a missing record gives the fallback.
  return record != nullptr ? record->m_strDescr : CString(kUnknownError);
}
