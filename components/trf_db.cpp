/*
 * Reads, writes and edits the transformer core database in its two stored forms: a 132-column text
 * line per record, optionally scrambled, and the enciphered binary block. CTrfRecord turns one
 * core to and from a text line and an archive, and its copies replace a zero BAC, SF or WF with a
 * default. CTrfDB keeps its records in a store keyed by ID and filed by core type. Every add,
 * update and delete goes through that store, so the ID key and the name index stay in step with
 * the records. CopyCustomTrfs builds custom-core copies from the first five records and only then
 * replaces the destination's content.
 */
#include "components/trf_db.h"

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "framework/archive_version.h"
#include "framework/column_codec.h"
#include "framework/formatting.h"
#include "framework/last_error.h"
#include "framework/record_store.h"
#include "platform/archive.h"
#include "platform/string_format.h"

namespace {
// Header title written and expected by ReadHeader; the constructor installs it.
const char kHeaderToken[] = "Trans. Param's";
const char kHeaderSeparator[] = " ";
// Sum of the column widths MakeLine writes: 3+21+1+10+10+20+8×6+16+3 = 132. ParseLine refuses
// anything shorter.
const int kLineLength = 132;
// Positions 0 to 4 are the only ones CopyCustomTrfs looks at.
const size_t kCustomSlots = 5;

// Quantities a copied core must never carry as zero, and what replaces the zero.
const double kDefaultBAC = 1600.0;
const double kDefaultSF = 0.2;
const double kDefaultWF = 0.5;

// Only an exact zero is replaced, so negative values pass through a copy as they are.
double NonZeroOr(double value, double fallback) { return value == 0.0 ? fallback : value; }

// 'P' preferred (0), 'R' (1), anything else (2).
int RegionMark(char letter) { return letter == 'P' ? 0 : letter == 'R' ? 1 : 2; }
// Marks 0 and 1 round-trip. Any other mark, such as the 2 that ParseLine gives for a letter like
// 'X', is written back as a blank rather than the letter read.
const char* RegionLetter(int mark) { return mark == 0 ? "P" : mark == 1 ? "R" : " "; }

// A column that keeps the text up to its first NUL as it is, leading blanks too.
CString FixedColumn(const CString& text, int width) { return PadColumn(text.c_str(), width); }

// Six characters wide. `minDecimals` forces a decimal on whole numbers, so AE 7 becomes "7.0"
// while BAC 1600 with 0 stays "1600".
CString DecimalColumn(double value, int minDecimals) { return TrimmedColumn(value, minDecimals, 6); }

// BAC, SF and WF are not considered here, since a copy fills their zeros anyway. A record needs a
// real core type and at least one non-zero dimension among AE, LE, AL, BW and AW.
bool IsUsableCustomCore(const CTrfRecord& record) {
  if (record.m_strCoreType.IsEmpty() || record.m_strCoreType == "0") return false;
  return record.m_dAE != 0.0 || record.m_dLE != 0.0 || record.m_dAL != 0.0 || record.m_dBW != 0.0 ||
         record.m_dAW != 0.0;
}

// Both memory failures in CopyCustomTrfs end here: a thrown std::bad_alloc and a null copy. The
// tests expect code 79 with an empty message.
[[noreturn]] void ThrowNoMemory() {
  CQorException e(nullptr);
  e.m_nCode = 79;
  throw e;
}
}  // namespace

// ---------------------------------------------------------------- CTrfRecord

CTrfRecord::CTrfRecord(const char* coreType, double ae, double le, double al, double bw, double aw, double bac,
                       double sf, double wf) {
  m_strCoreType = coreType;
  m_dAE = ae;
  m_dLE = le;
  m_dAL = al;
  m_dBW = bw;
  m_dAW = aw;
  m_dBAC = bac;
  m_dSF = sf;
  m_dWF = wf;
}

// The base is copied here and again inside CopyFrom. The second copy is harmless, and it keeps a
// single place where the zero replacement happens.
CTrfRecord::CTrfRecord(const CTrfRecord& other) : ITrfRecord(other) { CopyFrom(other); }

CTrfRecord& CTrfRecord::operator=(const CTrfRecord& other) {
  CopyFrom(other);
  return *this;
}

// The base assignment comes first, so the m_dBAC, m_dSF and m_dWF tested below already hold
// `other`'s values. A zero BAC copied in becomes 1600.
void CTrfRecord::CopyFrom(const CTrfRecord& other) {
  ITrfRecord::operator=(other);
  m_nSizeFlag = other.m_nSizeFlag;
  m_strCoreMan = other.m_strCoreMan;
  m_strBobbin = other.m_strBobbin;
  m_strCorePartNum = other.m_strCorePartNum;
  m_strBobbinPartNum = other.m_strBobbinPartNum;
  m_nPrefAmericas = other.m_nPrefAmericas;
  m_nPrefEurope = other.m_nPrefEurope;
  m_nPrefAsia = other.m_nPrefAsia;
  m_dBAC = NonZeroOr(m_dBAC, kDefaultBAC);
  m_dSF = NonZeroOr(m_dSF, kDefaultSF);
  m_dWF = NonZeroOr(m_dWF, kDefaultWF);
}

// Storing always writes the version mark and then every field in a fixed order. The load branch
// must read the fields in exactly the same order, or every later field shifts.
void CTrfRecord::Serialize(CArchive& ar) {
  CArchiveVersionInfo version(ar, this, 0);
  if (ar.IsStoring()) {
    version.Mark();
    ar << m_nID << m_strCoreType << m_nSizeFlag << m_strCoreMan << m_strBobbin << m_strCorePartNum;
    ar << m_dBAC << m_dAE << m_dLE << m_dAL << m_dBW << m_dAW << m_dSF << m_dWF;
    ar << m_strBobbinPartNum << m_nPrefAmericas << m_nPrefEurope << m_nPrefAsia;
    return;
  }
  // Without a mark, nothing is read and the record keeps its current values.
  if (!version.IsMark()) return;
  ar >> m_nID >> m_strCoreType >> m_nSizeFlag >> m_strCoreMan >> m_strBobbin >> m_strCorePartNum;
  ar >> m_dBAC >> m_dAE >> m_dLE >> m_dAL >> m_dBW >> m_dAW >> m_dSF >> m_dWF;
  ar >> m_strBobbinPartNum >> m_nPrefAmericas >> m_nPrefEurope >> m_nPrefAsia;
}

// The length test runs twice, before and after the enclosing quotes are removed. Only the leading
// quote and the trailing quote are removed, each on its own. A quoted line of 133 characters
// passes the first test but is 131 long after stripping, so it is refused.
int CTrfRecord::ParseLine(const char* line, int deciphered) {
  if (line == nullptr) return 0;
  CString text(line);
  if (text.GetLength() < kLineLength) return 0;
  if (text[0] == '"') text = text.Mid(1);
  if (!text.IsEmpty() && text[text.GetLength() - 1] == '"') text = text.Left(text.GetLength() - 1);
  // Without its quotes the line may have become too short for its last columns.
  if (text.GetLength() < kLineLength) return 0;
  // The scrambled text is the 132-column line itself, so unscrambling must come after the quotes
  // are removed and before the columns are cut.
  if (deciphered) DecryptString(text);

  // The start offsets match MakeLine's widths exactly. Characters past 131 are ignored, so a
  // longer line still parses.
  m_nID = ReadIntColumn(text, 0, 3);
  m_strCoreType = ReadTextColumn(text, 3, 21);
  // Only 'S' gives 0. Any other character at 24, not only 'L', gives 1.
  m_nSizeFlag = text[24] == 'S' ? 0 : 1;
  m_strCoreMan = ReadTextColumn(text, 25, 10);
  m_strBobbin = ReadTextColumn(text, 35, 10);
  m_strCorePartNum = ReadTextColumn(text, 45, 20);
  m_dBAC = ReadNumberColumn(text, 65, 6);
  m_dAE = ReadNumberColumn(text, 71, 6);
  m_dLE = ReadNumberColumn(text, 77, 6);
  m_dAL = ReadNumberColumn(text, 83, 6);
  m_dBW = ReadNumberColumn(text, 89, 6);
  m_dAW = ReadNumberColumn(text, 95, 6);
  m_dSF = ReadNumberColumn(text, 101, 6);
  m_dWF = ReadNumberColumn(text, 107, 6);
  m_strBobbinPartNum = ReadTextColumn(text, 113, 16);
  // The last three columns hold one letter per region, in the order Americas, Europe, Asia.
  m_nPrefAmericas = RegionMark(text[129]);
  m_nPrefEurope = RegionMark(text[130]);
  m_nPrefAsia = RegionMark(text[131]);
  return 1;
}

// The width of every column is fixed, so each value is padded or cut. An ID of 1234 keeps its last
// three digits, "234", and 7 becomes "007".
int CTrfRecord::MakeLine(CString& line, int encipher) {
  line = QorMakeStrValue(m_nID, 3, 3);
  line += QorMakeStrValue(m_strCoreType, 21);
  // Any flag other than 0 is written as "L", matching ParseLine's reading of anything but 'S' as
  // 1.
  line += m_nSizeFlag == 0 ? "S" : "L";
  line += FixedColumn(m_strCoreMan, 10);
  line += FixedColumn(m_strBobbin, 10);
  line += FixedColumn(m_strCorePartNum, 20);
  line += DecimalColumn(m_dBAC, 0);
  line += DecimalColumn(m_dAE, 1);
  line += DecimalColumn(m_dLE, 1);
  line += DecimalColumn(m_dAL, 0);
  line += DecimalColumn(m_dBW, 1);
  line += DecimalColumn(m_dAW, 1);
  line += DecimalColumn(m_dSF, 1);
  line += DecimalColumn(m_dWF, 1);
  line += FixedColumn(m_strBobbinPartNum, 16);
  line += RegionLetter(m_nPrefAmericas);
  line += RegionLetter(m_nPrefEurope);
  line += RegionLetter(m_nPrefAsia);
  // The whole 132-column line is scrambled at once, after all columns are joined. This is the
  // inverse of the DecryptString step in ParseLine.
  if (encipher) EncryptString(line);
  return 1;
}

// A mark of 0 means preferred. Marks 1 and 2 both answer 0.
int CTrfRecord::CheckIfPrefered(ECoreRegionType region) const {
  switch (region) {
    case eRegionAsia:
      return m_nPrefAsia == 0;
    case eRegionEurope:
      return m_nPrefEurope == 0;
    case eRegionAmericas:
      return m_nPrefAmericas == 0;
  }
  // Reached for a value outside the three enumerators, such as a cast 3.
  return 0;
}

// -------------------------------------------------------------------- CTrfDB

namespace {
// How the core store keys, names and copies its records: a copy of a custom core
// stays a custom core.
struct CTrfStoreTraits {
  using Record = CTrfRecord;
  using Key = int;
  static constexpr bool kNamed = true;
  static constexpr bool kGuarded = false;
  static Key KeyOf(const Record& record) { return record.m_nID; }
  static const char* NameOf(const Record& record) { return record.m_strCoreType; }
  // The record's dynamic kind decides the copy, so a copied database keeps custom cores custom.
  // Both constructors apply the zero replacement of the copy rule.
  static std::unique_ptr<Record> Clone(const Record& record) {
    if (record.IsCustom()) return std::make_unique<CCustomTrfRecord>(record);
    return std::make_unique<CTrfRecord>(record);
  }
};
}  // namespace

// Kept out of the header behind CImplPtr. The defaulted copy, assignment and destructor of CTrfDB
// therefore act through it.
struct CTrfDB::Store {
  qordata::CRecordStore<CTrfStoreTraits> records;
};

// The encryption flag is set to 1, which makes the text forms this class writes scrambled.
CTrfDB::CTrfDB() {
  SetHeaderToken(kHeaderToken);
  m_bEncrypted = 1;
  InitHeader();
}

CTrfDB::CTrfDB(const CTrfDB& other) = default;

CTrfDB& CTrfDB::operator=(const CTrfDB& other) = default;

CTrfDB::~CTrfDB() = default;

IQorAbstractDB::RecordWalker CTrfDB::Walker() const {
  return [this](const RecordVisitor& visit) { m_store->records.ForEach(visit); };
}

// The guard lives until the end of Serialize, so it spans the whole SerializeBlock call, loading
// and storing alike.
void CTrfDB::Serialize(CArchive& ar) {
  // The names of a loaded block are filed once it is read.
  const auto filing = m_store->records.Load();
  // Loaded records are added without checking (validate 0). A later record with a repeated ID
  // therefore replaces the earlier one instead of failing the load. The last callback reserves
  // room for the count the block announces.
  SerializeBlock(
      ar, Walker(), [this] { return std::unique_ptr<IQorAbstractRecord>(CreateNewRecord()); },
      [this](IQorAbstractRecord* record) { return AddRecord(static_cast<CTrfRecord*>(record), 0); }, nullptr,
      [this](size_t count) { m_store->records.Reserve(count); });
}

int CTrfDB::ReadHeader() { return ReadHeaderLine(); }

int CTrfDB::WriteHeader() { return WriteHeaderLine(kHeaderSeparator, ""); }

int CTrfDB::GetNewRecordID() { return m_store->records.NewRecordID(); }

CTrfRecord* CTrfDB::GetRecord(unsigned int index) { return m_store->records.At(index); }

void CTrfDB::Clear() { m_store->records.Clear(); }

// Each line gets a fresh record and is added with checking. A line that fails to parse, or whose
// ID or core type is already held, is dropped.
int CTrfDB::Read(const char* fileName) {
  if (fileName == nullptr) return 0;
  return ReadTextFile(fileName, [this](const CString& line) {
    return OfferLine(line, std::unique_ptr<CTrfRecord>(CreateNewRecord()),
                     [this](CTrfRecord* record) { return AddRecord(record, 1); });
  });
}

int CTrfDB::Write(CArchive& ar) { return WriteTextArchive(ar, MakeHeaderLine(kHeaderSeparator, ""), Walker()); }

// The file is replaced only when every line was written. A write killed midway leaves either the
// old file or the new one, complete.
int CTrfDB::Write(const char* fileName) {
  if (fileName == nullptr) return 0;
  return WriteTextFile(fileName, Walker());
}

// Looking the ID up before validating serves two purposes: it detects a duplicate, and it
// recognises a record that is already the stored object.
int CTrfDB::AddRecord(CTrfRecord* record, int validate) {
  if (record == nullptr) return 0;
  CTrfRecord* held = Find(record->m_nID);
  if (validate) {
    if (held != nullptr) return SetLastError(77, "Duplicate record ID!\n");
    if (!ValidateName(record->m_strCoreType, nullptr)) return SetLastError(77, "Duplicate Core type not allowed!\n");
  }
  // Passing the stored object itself, unchecked, changes nothing, because taking it out would
  // destroy the very record being inserted.
  if (held != record) {
    // The record replaced under this ID is destroyed here, not leaked.
    m_store->records.Take(record->m_nID);
    m_store->records.Insert(std::unique_ptr<CTrfRecord>(record));
  }
  return ClearLastError();
}

// `target` only names the ID to update. A copy of the stored record with that ID works as well as
// the stored pointer.
int CTrfDB::UpdateRecord(CTrfRecord* target, CTrfRecord* source, int sameId) {
  if (target == nullptr || source == nullptr) return 0;
  const int oldId = target->m_nID;
  const int newId = source->m_nID;
  if (Find(oldId) == nullptr) return SetLastError(76, "UpdateRecord failed: could not find record to delete.");
  if (!ValidateName(source->m_strCoreType, target)) return SetLastError(77, "Duplicate Core type not allowed!\n");
  // Example: old 1 and new 7 fail only if 7 is already held. Old 1 and new 1 fail when `sameId` is
  // 0. The name check above skips the record holding oldId, so a core keeps its own name even in
  // another case.
  if (oldId != newId ? Find(newId) != nullptr : !sameId) {
    return SetLastError(77, "Duplicate record ID is not allowed.");
  }
  // The stored record is the one updated, whether or not the caller passed it:
  // a copy with the same ID must not end up filed in place of the owned object.
  std::unique_ptr<CTrfRecord> stored = m_store->records.Take(oldId);
  *stored = *source;
  m_store->records.Insert(std::move(stored));
  return ClearLastError();
}

int CTrfDB::DeleteRecord(CTrfRecord* record) {
  if (record == nullptr) return 0;
  // Lookup uses the ID only. A different object with the same ID selects the stored record.
  std::unique_ptr<CTrfRecord> stored = m_store->records.Take(record->m_nID);
  if (!stored) return SetLastError(76, "DeleteRecord failed: could not find requested record.");
  // Only the stored record is ours: a different object passed in (a copy with the
  // same ID, perhaps on the caller's stack) stays the caller's.
  return 1;
}

int CTrfDB::GetRecCount() { return GetCount(); }

CTrfRecord* CTrfDB::Find(int id) const { return m_store->records.Find(id); }

int CTrfDB::GetCount() const { return static_cast<int>(m_store->records.Size()); }

CTrfRecord* CTrfDB::GetFirstRecord(int& pos) { return m_store->records.First(pos); }

CTrfRecord* CTrfDB::GetNextRecord(int& pos) { return m_store->records.Next(pos); }

CTrfRecord* CTrfDB::GetFirstRecord(RecordIterator& it) const { return m_store->records.First(it); }

CTrfRecord* CTrfDB::GetNextRecord(RecordIterator& it) const { return m_store->records.Next(it); }

CTrfRecord* CTrfDB::CreateNewRecord() { return new CTrfRecord(); }

// A non-core `except` has no ID to skip, so every record bearing the name counts. A null name is
// reported as "" in the message.
int CTrfDB::ValidateName(const char* name, IQorAbstractRecord* except) {
  const auto* core = dynamic_cast<const ITrfRecord*>(except);
  const int* ignoredId = core != nullptr ? &core->m_nID : nullptr;
  if (m_store->records.HasOtherName(name, ignoredId)) {
    return SetLastError(77, qordata::FormatString("Name [%s] already exists.", name != nullptr ? name : ""));
  }
  return ClearLastError();
}

std::unique_ptr<CCustomTrfRecord> CTrfDB::CreateCustomCopy(const CTrfRecord& source) const {
  return std::make_unique<CCustomTrfRecord>(source);
}

// Slots are positions in ID order, not IDs: At(slot) is the slot-th record.
int CTrfDB::CopyCustomTrfs(CTrfDB& destination, const CTrfDB& source) {
  // Every copy is made before the destination is touched: a failure leaves it as
  // it was, and a database may be copied onto itself.
  std::vector<std::unique_ptr<CCustomTrfRecord>> copies;
  for (size_t slot = 0; slot < kCustomSlots; ++slot) {
    const CTrfRecord* record = source.m_store->records.At(slot);
    // A null from At means fewer than five records are held. An unusable record is skipped
    // silently.
    if (record == nullptr || !IsUsableCustomCore(*record)) continue;
    std::unique_ptr<CCustomTrfRecord> copy;
    // Both failure paths throw before destination.Clear, so the records already copied are freed
    // by `copies` and the destination is left untouched.
    try {
      copy = destination.CreateCustomCopy(*record);
    } catch (const std::bad_alloc&) {
      ThrowNoMemory();
    }
    if (!copy) ThrowNoMemory();
    copies.push_back(std::move(copy));
  }
  // Clearing only after all copies exist is what makes copying a database onto itself work. The
  // source records are gone by now, but their copies are not.
  destination.Clear();
  for (auto& copy : copies) {
    // Added with checking, so a copy repeating an earlier copy's core type (in any case) is
    // refused. Ownership moves to the database only on success; otherwise `copies` frees the
    // refused copy.
    if (destination.AddRecord(copy.get(), 1)) copy.release();
  }
  return 1;
}
