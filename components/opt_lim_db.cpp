/*
 * Keeps the optimization-limit records in list order and converts each one to and from a
 * fixed-column text line and a versioned binary layout. COPLRecord handles one record's columns
 * and archive fields. COptLimDB files each record in a record store under a key of its place and
 * ID, with a name index inside each interval key. Adds, updates and deletes keep a second view of
 * the IDs in step: a binary search over the list while IDs ascend, and per-ID counts once they
 * stop ascending. Checked adds and updates refuse a repeated ID, or a repeated name within one
 * key, and SaveIDsMap writes a C header that numbers the distinct names.
 */
#include "components/opt_lim_db.h"

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/archive_version.h"
#include "framework/column_codec.h"
#include "framework/enumeration_names.h"
#include "framework/formatting.h"
#include "framework/id_index.h"
#include "framework/record_store.h"
#include "platform/afx_message_box.h"
#include "platform/archive.h"
#include "platform/message_box.h"
#include "platform/string_format.h"
#include "platform/string_table.h"

// IDs run from 1000 to 1047 in table order. WriteIDsMap does not read this table; it numbers
// whatever names the records hold.
const SOPLName g_OPLNames[48] = {
    {"DGOAL", 1000},
    {"KRPKDP_MIN_POINT1", 1001},
    {"KRPKDP_MAX_POINT1", 1002},
    {"KRPKDP_MIN_POINT2", 1003},
    {"KRPKDP_MAX_POINT2", 1004},
    {"KRPKDP_MIN_POINT3", 1005},
    {"KRPKDP_MAX_POINT3", 1006},
    {"KRPKDP_MIN_POINT4", 1007},
    {"KRPKDP_MAX_POINT4", 1008},
    {"JAX2_VOR_MIN_LT170", 1009},
    {"JAX2_VOR_MAX_LT170", 1010},
    {"JAX2_VOR_MIN_GT170", 1011},
    {"JAX2_VOR_MAX_GT170", 1012},
    {"JAX1_VOR_MIN", 1013},
    {"JAX1_VOR_MAX", 1014},
    {"NS_MIN", 1015},
    {"NS_MAX", 1016},
    {"TV_MIN_LTVOLIM_GT170", 1017},
    {"TV_MAX_LTVOLIM_GT170", 1018},
    {"TV_MIN_GTVOLIM_GT170", 1019},
    {"TV_MAX_GTVOLIM_GT170", 1020},
    {"TV_MIN_LTVOLIM_LT170", 1021},
    {"TV_MAX_LTVOLIM_LT170", 1022},
    {"TV_MIN_GTVOLIM_LT170", 1023},
    {"TV_MAX_GTVOLIM_LT170", 1024},
    {"L_MAX", 1025},
    {"CMA_MIN", 1026},
    {"CMA_MAX", 1027},
    {"BP_MAX", 1028},
    {"BP_MIN", 1029},
    {"IRATIO_MIN_GT170", 1030},
    {"IRATIO_NOMINAL_GT170", 1031},
    {"IRATIO_MAX_GT170", 1032},
    {"IRATIO_MIN_LT170", 1033},
    {"IRATIO_NOMINAL_LT170", 1034},
    {"IRATIO_MAX_LT170", 1035},
    {"KRPKDP_NOM_POINT1", 1036},
    {"KRPKDP_NOM_POINT2", 1037},
    {"KRPKDP_NOM_POINT3", 1038},
    {"KRPKDP_NOM_POINT4", 1039},
    {"BP_ADJ_MIN", 1040},
    {"BP_ADJ_MAX", 1041},
    {"BP_MIN_MIN", 1042},
    {"BM_MAX", 1043},
    {"BM_MIN", 1044},
    {"BM_ADJ_MIN", 1045},
    {"BM_ADJ_MAX", 1046},
    {"BM_ADJ_NOMINAL", 1047},
};

namespace {
// The header token; a text file or binary block under another title is refused.
const char kTitle[] = "Optim Limit";
// These pad the text header line around the version and the date.
const char kHeaderSeparator[] = "    ";
const char kHeaderTrailer[] = "             ";

// The layout that COPLRecord::Serialize writes; a loaded mark of version 0 sends the optimization
// type through the old mapping.
constexpr int kRecordVersion = 1;

// String table entries.
constexpr unsigned kIDsHeaderName = 2;
// Texts for SetLastError: 1018 takes the duplicate ID, 1019 the name and key, 1020 and 1021 serve
// update and delete when no record is found.
constexpr unsigned kDuplicateID = 1018;
constexpr unsigned kDuplicateNameKey = 1019;
constexpr unsigned kUpdateNotFound = 1020;
constexpr unsigned kDeleteNotFound = 1021;

// WriteIDsMap numbers distinct names from here, so the first name gets 1000 and the third gets
// 1002.
constexpr int kFirstLimitID = 1000;
// Names longer than this reach the next tab stop of the define lines by themselves.
constexpr int kShortNameLength = 16;

const char kCRLF[] = "\r\n";

// Six characters with at least two decimals: 3 gives "3.00  ", 0.125 gives "0.125 ", and
// 123456.789 gives "123456".
CString ValueColumn(double value) { return TrimmedColumn(value, 2, 6); }

// Pads the header's lines out to their trailing backslashes.
CString Tabs(int count) { return CString('\t', count); }
}  // namespace

// The integer fields are written as int32_t, so each takes four bytes in the archive; loading
// reads them into int32_t locals and casts them back.
void COPLRecord::Serialize(CArchive& ar) {
  CArchiveVersionInfo version(ar, this, kRecordVersion);
  if (ar.IsStoring()) {
    version.Mark();
    ar << static_cast<int32_t>(m_nID) << m_strName << m_strDescription;
    ar << static_cast<int32_t>(m_nPilID) << static_cast<int32_t>(m_eFamily) << static_cast<int32_t>(m_eOptim);
    ar << m_dValue1 << m_dValue2;
    return;
  }
  // Without a mark the function returns before reading, so every field keeps its prior value.
  if (!version.IsMark()) return;
  int32_t id = 0, pilID = 0, family = 0, optim = 0;
  ar >> id >> m_strName >> m_strDescription >> pilID >> family >> optim >> m_dValue1 >> m_dValue2;
  m_nID = id;
  m_nPilID = pilID;
  m_eFamily = static_cast<EFamilyType>(family);
  // Layout 0 coded the optimization type differently: stored 3 becomes 1280, 7 becomes 256, 2
  // becomes 512 and 4 becomes 1536. Layout 1 keeps the value as it is.
  m_eOptim = version.GetVer() == 0 ? CPilRecord::MapOldOptimType(optim) : static_cast<EOptimType>(optim);
}

int COPLRecord::ParseLine(const char* line, int deciphered) {
  CString text(line);
  if (!text.IsEmpty() && text[0] == '"') text = text.Mid(1);
  // For the input "\"" the first strip leaves nothing, and the IsEmpty test keeps this line from
  // indexing position -1.
  if (!text.IsEmpty() && text[text.GetLength() - 1] == '"') text = text.Left(text.GetLength() - 1);
  // The quotes wrap the scrambled text, so they are removed before unscrambling.
  if (deciphered) DecryptString(text);
  // The columns follow the layout in the header. For example, "1412002" at column 54 reads as
  // family 14, optimization 12 and interval 2.
  m_nID = ReadIntColumn(text, 0, 4);
  m_strName = ReadTextColumn(text, 4, 20);
  m_strDescription = ReadTextColumn(text, 24, 30);
  m_eFamily = static_cast<EFamilyType>(ReadIntColumn(text, 54, 2));
  m_eOptim = static_cast<EOptimType>(ReadIntColumn(text, 56, 2));
  m_nPilID = ReadIntColumn(text, 58, 3);
  m_dValue1 = ReadNumberColumn(text, 61, 6);
  m_dValue2 = ReadNumberColumn(text, 67, 6);
  return 1;
}

// The widths 4+20+30+2+2+3+6+6 add up to 73. Width-limited fields keep their low digits, so ID
// 12345 writes "2345", optimization 1536 writes "36" and interval 1000 writes "000".
int COPLRecord::MakeLine(CString& line, int encipher) {
  line = QorMakeStrValue(m_nID, 4, 4) + QorMakeStrValue(m_strName, 20) + PadColumn(m_strDescription, 30) +
         QorMakeStrValue(static_cast<int>(m_eFamily), 2, 2) + QorMakeStrValue(static_cast<int>(m_eOptim), 2, 2) +
         QorMakeStrValue(m_nPilID, 3, 3) + ValueColumn(m_dValue1) + ValueColumn(m_dValue2);
  if (encipher) EncryptString(line);
  return 1;
}

namespace {
// Where the definitions store files a record: its place in the list (keys order
// by it) and the ID it was filed under.
struct COPLPlace {
  // Only the place is compared, so two records with the same ID still get distinct keys, and key
  // order is list order rather than ID order.
  bool operator<(const COPLPlace& other) const { return place < other.place; }

  uint64_t place = 0;
  int id = 0;
};

// How the definitions store keeps its records: in list order; each name filed
// within its interval key, the index holding no copy of the names (so a record
// whose name or key was changed in place is found under neither its old nor its
// new pair); knowing its objects, so that a record handed in twice is never filed
// twice.
struct COPLStoreTraits {
  using Record = COPLRecord;
  using Key = COPLPlace;
  using NameScope = PilKey;
  static constexpr bool kListOrder = true;
  static constexpr bool kNamed = true;
  static constexpr bool kNameCopies = false;
  static constexpr bool kGuarded = true;
  // The store supplies the place. The ID is the one the record has when it is filed, so after
  // Refile the returned key shows whether the ID changed.
  static Key KeyOf(const Record& record, uint64_t place) { return Key{place, record.m_nID}; }
  static const char* NameOf(const Record& record) { return record.m_strName; }
  static NameScope NameScopeOf(const Record& record) { return record.GetKey(); }
  static std::unique_ptr<Record> Clone(const Record& record) { return std::make_unique<Record>(record); }
};
}  // namespace

struct COptLimDB::Store {
  qordata::CRecordStore<COPLStoreTraits> records;
  // While the IDs ascend along the list (as files hold them), the list answers by
  // binary search; after the first record out of that order, the counts do.
  bool idsAscend = true;
  // Used only once idsAscend is false. It holds how many records are filed under each ID, so an ID
  // stays found until its last record is gone.
  qordata::CIdIndex<uint32_t> idCounts;
};

COptLimDB::COptLimDB() {
  SetHeaderToken(kTitle);
  InitHeader();
  m_bEncrypted = 1;
}

COptLimDB::COptLimDB(const COptLimDB& other) = default;

COptLimDB& COptLimDB::operator=(const COptLimDB& other) = default;

COptLimDB::~COptLimDB() = default;

// This runs before the insert, so LastKey is still the previous last record. An ID below it, say 3
// after 9, switches to counting: CountIDs counts the records already held and Count then adds the
// new ID. An equal ID keeps the ascending mode, because lower_bound copes with repeats.
void COptLimDB::FileID(int id) {
  if (m_store->idsAscend && !m_store->records.Empty() && id < m_store->records.LastKey().id) CountIDs();
  if (!m_store->idsAscend) Count(id);
}

// Counts from the keys as they stand. It must run before an insert, or after a refile once the
// keys hold the new IDs.
void COptLimDB::CountIDs() {
  m_store->idsAscend = false;
  m_store->idCounts.Clear();
  for (const auto& entry : m_store->records) Count(entry.key.id);
}

void COptLimDB::Count(int id) {
  if (uint32_t* count = m_store->idCounts.Find(id)) {
    ++*count;
  } else {
    m_store->idCounts.Add(id, 1);
  }
}

// A missing ID is ignored. At zero the entry is removed, so Find stops reporting the ID.
void COptLimDB::Uncount(int id) {
  uint32_t* count = m_store->idCounts.Find(id);
  if (count != nullptr && --*count == 0) m_store->idCounts.Remove(id);
}

// Hands the block and text writers a function that visits each record in list order.
IQorAbstractDB::RecordWalker COptLimDB::Walker() {
  return [this](const RecordVisitor& visit) { m_store->records.ForEach(visit); };
}

void COptLimDB::Serialize(CArchive& ar) {
  // A stale error would make ReadBinary report a good load as failed.
  if (ar.IsLoading()) ClearLastError();
  // The names of a loaded block are filed once it is read.
  const auto filing = m_store->records.Load();
  // Loaded records go through AddRecord without validation, so a block keeps repeated IDs and
  // names; FileID still switches to counting when IDs arrive out of order. The last callback
  // reserves room for the block's record count.
  SerializeBlock(
      ar, Walker(), [this] { return m_store->records.MakeForLoad(); },
      [this](IQorAbstractRecord* record) { return AddRecord(static_cast<COPLRecord*>(record), 0); }, nullptr,
      [this](size_t count) { m_store->records.Reserve(count); });
}

int COptLimDB::ReadHeader() { return ReadHeaderLine(); }

int COptLimDB::WriteHeader() { return WriteHeaderLine(kHeaderSeparator, kHeaderTrailer); }

// Once the IDs stop ascending along the list, a walk over the IDs the records were
// filed under: asking for a new ID is rare next to adding and finding records.
int COptLimDB::GetNewRecordID() {
  if (m_store->records.Empty()) return 0;
  // While IDs ascend, the last record holds the largest ID.
  int largest = m_store->records.LastKey().id;
  if (!m_store->idsAscend) {
    for (const auto& entry : m_store->records) largest = std::max(largest, entry.key.id);
  }
  // IDAfter turns 9 into 10 and INT32_MAX into -1.
  return qordata::IDAfter(largest);
}

int COptLimDB::GetRecCount() { return static_cast<int>(m_store->records.Size()); }

COPLRecord* COptLimDB::GetRecord(unsigned int index) { return m_store->records.At(index); }

// Resetting idsAscend along with the empty list brings back binary-search mode; without clearing,
// the counts would still report IDs that are no longer held.
void COptLimDB::Clear() {
  m_store->records.Clear();
  m_store->idsAscend = true;
  m_store->idCounts.Clear();
}

int COptLimDB::Read(const char* fileName) {
  if (fileName == nullptr) return 0;
  // Each line is checked against the records already read from the same file. With lines for IDs
  // 3, 3, 4 and 1, where the second and fourth clash with the first, only 3 and 4 stay.
  return ReadTextFile(fileName, [this](const CString& line) {
    return OfferLine(line, std::make_unique<COPLRecord>(), [this](COPLRecord* record) { return AddRecord(record, 1); });
  });
}

int COptLimDB::Write(CArchive& ar) {
  return WriteTextArchive(ar, MakeHeaderLine(kHeaderSeparator, kHeaderTrailer), Walker());
}

int COptLimDB::Write(const char* fileName) { return WriteTextFile(fileName, Walker()); }

int COptLimDB::AddRecord(COPLRecord* record, int validate) {
  // Holds compares object addresses, so the same pointer offered twice is refused while an equal
  // copy goes in.
  if (record == nullptr || m_store->records.Holds(record)) return 0;
  if (validate && !ValidateRecord(record, nullptr)) return 0;
  // FileID must run before Insert because it compares the ID with the current last key.
  FileID(record->m_nID);
  // Ownership is taken only after every refusal has been passed, so a refused record stays the
  // caller's.
  m_store->records.Insert(std::unique_ptr<COPLRecord>(record));
  return 1;
}

// Works on the stored record: a caller's target may be a copy, and the copy's
// fields must not stand in for what is stored.
int COptLimDB::UpdateRecord(COPLRecord* target, COPLRecord* source, int /*sameID*/) {
  if (target == nullptr || source == nullptr) return 0;
  // The lookup uses target's name, ignoring case, and its key, not the pointer, so a copy still
  // finds the stored record.
  const auto* entry = m_store->records.FirstNamed(target->m_strName, target->GetKey());
  if (entry == nullptr) return SetLastError(76, qordata::ResourceString(kUpdateNotFound));
  COPLRecord* stored = entry->record.get();
  // The key is copied before the assignment, which may change the ID, name and key; refiling needs
  // the old place.
  const COPLPlace filed = entry->key;
  // Validation is against the stored record, so an unchanged ID or name is not taken for a
  // duplicate of itself.
  if (!ValidateRecord(source, stored)) return 0;
  const COPLRecord copy(*source);
  *stored = copy;
  // Refiling at the old place keeps the list position and re-indexes the new name and key. The
  // returned key carries the new ID.
  const int id = m_store->records.Refile(filed).id;
  if (id == filed.id) return 1;
  // A changed ID may stand anywhere in ID order: the counts take over.
  if (m_store->idsAscend) {
    // A changed ID may break the ascending order, so counting starts from the refiled keys, with
    // the updated record counted under its new ID.
    CountIDs();
  } else {
    // The old ID loses one count and the new one gains one, so a shared old ID stays found while
    // another record still holds it.
    Uncount(filed.id);
    Count(id);
  }
  return 1;
}

int COptLimDB::DeleteRecord(COPLRecord* record) {
  if (record == nullptr) return 0;
  // The first record in list order with this name and key is removed, even when the argument
  // points to a later duplicate.
  const auto* entry = m_store->records.FirstNamed(record->m_strName, record->GetKey());
  if (entry == nullptr) return SetLastError(76, qordata::ResourceString(kDeleteNotFound));
  const COPLPlace filed = entry->key;
  // Removing a record never breaks ascending order, so the counts only need changing in counting
  // mode.
  if (!m_store->idsAscend) Uncount(filed.id);
  m_store->records.Take(filed);
  return 1;
}

COPLRecord* COptLimDB::GetFirstRecord(int& pos) { return m_store->records.First(pos); }

COPLRecord* COptLimDB::GetFirstRecord(RecordIterator& it) { return m_store->records.First(it); }

COPLRecord* COptLimDB::GetNextRecord(int& pos) { return m_store->records.Next(pos); }

COPLRecord* COptLimDB::GetNextRecord(RecordIterator& it) { return m_store->records.Next(it); }

int COptLimDB::ValidateName(const char*, IQorAbstractRecord*) { return 1; }

int COptLimDB::ValidateRecord(COPLRecord* record, COPLRecord* replaced) {
  if (record == nullptr) return 0;
  // An update that keeps its ID skips this check, because Find would otherwise find the record
  // being replaced.
  const bool idChanged = replaced == nullptr || replaced->m_nID != record->m_nID;
  if (idChanged && Find(record->m_nID)) {
    return SetLastError(77, qordata::FormatString(qordata::ResourceString(kDuplicateID), record->m_nID));
  }
  const PilKey key = record->GetKey();
  // This comparison counts case while Find ignores it. Renaming BP_MAX to Bp_Max is therefore
  // checked, finds the stored record itself and yields 77.
  const bool nameOrKeyChanged =
      replaced == nullptr || replaced->GetKey() != key || replaced->m_strName.Compare(record->m_strName) != 0;
  if (nameOrKeyChanged && Find(record->m_strName, key) != nullptr) {
    return SetLastError(77, qordata::FormatString(qordata::ResourceString(kDuplicateNameKey), record->m_strName.c_str(),
                                         GetFamilyString(key.m_eFamily).c_str(), GetOptimString(key.m_eOptim).c_str(),
                                         key.m_nPilID));
  }
  return ClearLastError();
}

int COptLimDB::Find(int id) const {
  if (!m_store->idsAscend) return m_store->idCounts.Find(id) != nullptr ? 1 : 0;
  // lower_bound needs the IDs sorted along the list, which idsAscend guarantees. With IDs 1, 4, 4,
  // 9 and a search for 4, it lands on the first 4.
  const auto it = std::lower_bound(m_store->records.begin(), m_store->records.end(), id,
                                   [](const auto& entry, int wanted) { return entry.key.id < wanted; });
  return it != m_store->records.end() && it->key.id == id ? 1 : 0;
}

COPLRecord* COptLimDB::Find(const char* name, const PilKey& key) const {
  const auto* entry = m_store->records.FirstNamed(name, key);
  return entry != nullptr ? entry->record.get() : nullptr;
}

int COptLimDB::SaveIDsMap() { return SaveIDsMap(qordata::LoadResourceString); }

int COptLimDB::SaveIDsMap(const StringLoader& loadString) {
  CString fileName;
  // An empty loader counts as a failed load.
  if (!loadString || !loadString(kIDsHeaderName, fileName)) {
    qordata::AfxMessageBox("Error Loading String: IDS_QOR_OPL_DEF_ID_H", MB_ICONSTOP);
    return 0;
  }
  // For example, " \tLimits.h  " becomes "Limits.h".
  fileName.Trim();
  if (!SetFileName(fileName) || !m_pDataFile->OpenFileWrite()) return SetLastError(m_pDataFile.get(), 0);
  const int written = WriteIDsMap();
  // An unfinished write is dropped by CloseFile, leaving any previous file intact.
  if (!m_pDataFile->CloseFile() || !written) return SetLastError(m_pDataFile.get(), 0);
  return 1;
}

// The header's text, one WriteString per block; each write ends its block with a
// CR LF of its own.
int COptLimDB::WriteIDsMap() {
  // A failed write ends the header at once with 0.
  auto write = [this](const CString& block) { return m_pDataFile->WriteString(block, 0) != 0; };

  const CString head = "// " + GetFileName() + kCRLF + "//" + kCRLF + "// Created " + GetHeaderCurrentDate() + kCRLF +
                       CString('/', 70) + kCRLF + "#ifndef _QOR_DATAEXTOPL_DEF_ID_H" + kCRLF +
                       "#define _QOR_DATAEXTOPL_DEF_ID_H" + kCRLF;
  const CString version =
      qordata::FormatString("#define QOR_DATAEXTOPL_VER_MAJOR\t\t%d\r\n#define QOR_DATAEXTOPL_VER_MINOR\t\t%d\r\n"
                   "#define QOR_DATAEXTOPL_VER_REVISION\t\t%d\r\n#define QOR_DATAEXTOPL_VER_BUILD\t\t%d\r\n",
                   m_VersionInfo.m_nMajor, m_VersionInfo.m_nMinor, m_VersionInfo.m_nBuild, m_VersionInfo.m_nPrivate);
  // Every line ends in a backslash, so the declaration forms one macro,
  // QOR_OPLNAMES_ARRAY_DECLARE; the block ends with a lone tabbed backslash line.
  const CString arrayHead = CString(kCRLF) + "// Optimization limits variables" + kCRLF +
                            "#define QOR_OPLNAMES_ARRAY_DECLARE struct OPLNames" + Tabs(1) + "\\" + kCRLF + "{" +
                            Tabs(7) + "\\" + kCRLF + Tabs(1) + "TCHAR strVarName[27];" + Tabs(4) + "\\" + kCRLF +
                            Tabs(1) + "int  iVarID;" + Tabs(5) + "\\" + kCRLF + "} g_OPLNames[] = {" + Tabs(5) +
                            "\\" + kCRLF + Tabs(7) + "\\";
  if (!write(head) || !write(version) || !write(arrayHead)) return 0;

  std::vector<std::pair<CString, int>> names;
  // Comparison here is exact, so "A" and "a" are both numbered.
  std::set<std::string> seen;
  for (const auto& entry : m_store->records) {
    const CString& name = entry.record->m_strName;
    if (!seen.insert(name.str()).second) continue;
    // The number is 1000 plus the count of distinct names seen so far. With names A, B, A, C and
    // a, that gives 1000, 1001, skip, 1002 and 1003.
    const int id = kFirstLimitID + static_cast<int>(names.size());
    names.emplace_back(name, id);
    if (!write(Tabs(1) + "{ _T(\"" + name + "\"), " + qordata::FormatString("%d", id) + " }," + Tabs(3) + "\\"))
      return 0;
  }

  if (!write(CString("};") + kCRLF + kCRLF + "// Define optimization limits variables' IDs now" + kCRLF)) return 0;
  for (const auto& [name, id] : names) {
    // "SEVENTEEN_CHARS_X" (17 characters) gets one tab and "SIXTEEN_CHARS_XY" (16 characters) gets
    // two.
    const CString gap = Tabs(name.GetLength() > kShortNameLength ? 1 : 2);
    if (!write("#define  QOR_" + name + gap + qordata::FormatString("%d", id))) return 0;
  }
  return write(CString(kCRLF) + "#endif" + kCRLF + "//" + kCRLF) ? 1 : 0;
}
