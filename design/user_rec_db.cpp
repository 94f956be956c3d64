/*
 * Keeps a design's variables as records owned in a map ordered by ID, alongside a map for exact
 * name lookup, a name index compared without case for duplicate checks, and a vector built on
 * demand for access by position. Every add, update and delete passes through Remove and Index or
 * Unindex, keeping these in step, and m_nNamesDistinct, a cached verdict on name clashes, is reset
 * whenever they change. Enumerated settings such as input type, family and package are also
 * cached: setters write each through to its record, and CheckRecords reloads them all from the
 * records.
 */
#include "design/user_rec_db.h"

#include <cmath>

#include "components/comp_db.h"
#include "design/design_vars.h"
#include "framework/accessors.h"
#include "framework/enumeration_names.h"
#include "framework/formatting.h"
#include "framework/formatting_helpers.h"
#include "framework/name_index.h"
#include "platform/string_format.h"

// Defined here as well, so the DLL exports this constant: a Windows host that binds it to a
// reference or takes its address imports it from the library.
constexpr int CUserRecDB::NUM_OUTS;

namespace {
using namespace DesignVar;

// The per-output families by the ID of their output-1 member; output n is base + n.
const int kOutputFamilies[] = {VO1,    IO1,      PO1,    VD1,       NS1,   ODS1, DIAS1,   AWGS1,
                               INSS1,  CMS1,     PIVS1,  ISP1,      ISRMS1, IRIPPLE1, IO1MIN,
                               OUT_TYPE1, VSRC1, SRC1, VDTYPE1, VDFTYPE1, VDCTYPE1, WP1};
}  // namespace

// HasOther on this index is what finds names equal without regard to case, "ki" against "KI" in
// the tests.
struct CUserRecDB::FoldedNames : qordata::CNameIndex<uint32_t> {};

CUserRecDB::CUserRecDB() {
  SetHeaderToken("User Data File");
  InitHeader();
}

CUserRecDB::~CUserRecDB() = default;

// The ID is cast to unsigned, so -1, which SetStrValue passes for an unknown name, becomes a large
// key.
CUDFRecord* CUserRecDB::Find(int id) const {
  auto it = m_records.find(static_cast<uint32_t>(id));
  return it == m_records.end() ? nullptr : it->second.get();
}

// Exact, case-sensitive lookup, unlike the duplicate check, which ignores case.
CUDFRecord* CUserRecDB::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  auto it = m_byName.find(name);
  return it == m_byName.end() ? nullptr : it->second;
}

// Each getter returns 0, or an empty string, for an unknown ID or name, so a missing record reads
// like a zero value.
double CUserRecDB::GetValue(int id) const { return Find(id) ? Find(id)->GetValue() : 0.0; }
double CUserRecDB::GetValue(const char* name) const { return Find(name) ? Find(name)->GetValue() : 0.0; }
double CUserRecDB::GetMinValue(int id) const { return Find(id) ? Find(id)->GetMinValue() : 0.0; }
double CUserRecDB::GetMinValue(const char* name) const { return Find(name) ? Find(name)->GetMinValue() : 0.0; }
double CUserRecDB::GetMaxValue(int id) const { return Find(id) ? Find(id)->GetMaxValue() : 0.0; }
double CUserRecDB::GetMaxValue(const char* name) const { return Find(name) ? Find(name)->GetMaxValue() : 0.0; }
double CUserRecDB::GetDefaultValue(int id) const { return Find(id) ? Find(id)->GetDefaultValue() : 0.0; }
double CUserRecDB::GetDefaultValue(const char* name) const {
  return Find(name) ? Find(name)->GetDefaultValue() : 0.0;
}
CString CUserRecDB::GetStrValue(int id) const { return Find(id) ? Find(id)->GetStringValue() : CString(); }
CString CUserRecDB::GetStrValue(const char* name) const {
  return Find(name) ? Find(name)->GetStringValue() : CString();
}

CString CUserRecDB::GetFormattedString(const char* name) {
  CUDFRecord* r = Find(name);
  return r ? r->GetFormattedString(101) : CString();
}

CString CUserRecDB::GetFormattedString(int id, double v) {
  CUDFRecord* r = Find(id);
  return r ? r->GetFormattedString(v, 101) : CString();
}

CString CUserRecDB::GetFormattedString(int id) {
  CUDFRecord* r = Find(id);
  return r ? r->GetFormattedString(101) : CString();
}

// Only the by-ID form falls back to "%g" for an unknown record; the by-name form returns an empty
// string.
CString CUserRecDB::GetFormat(int id, int) const { return Find(id) ? Find(id)->GetFormat(0) : CString("%g"); }
CString CUserRecDB::GetFormat(const char* name, int) const {
  return Find(name) ? Find(name)->GetFormat(0) : CString();
}
CString CUserRecDB::GetFormatVB(int id, int) const { return Find(id) ? Find(id)->GetFormatVB(0) : CString(); }
CString CUserRecDB::GetFormatVB(const char* name, int) const {
  return Find(name) ? Find(name)->GetFormatVB(0) : CString();
}

int CUserRecDB::SetValue(const char* name, double v, int force) {
  CUDFRecord* r = Find(name);
  return r ? r->SetValue(v, force) : 0;
}

int CUserRecDB::SetValue(int id, double v, int force) {
  CUDFRecord* r = Find(id);
  return r ? r->SetValue(v, force) : 0;
}

int CUserRecDB::SetValueUnits(int id, double v, int force) {
  CUDFRecord* r = Find(id);
  return r ? r->SetValueUnits(v, force) : 0;
}

int CUserRecDB::SetDefaultValue(const char* name, double v) {
  CUDFRecord* r = Find(name);
  return r ? r->SetDefaultValue(v) : 0;
}

int CUserRecDB::SetDefaultValue(int id, double v) {
  CUDFRecord* r = Find(id);
  return r ? r->SetDefaultValue(v) : 0;
}

int CUserRecDB::SetUserSet(const char* name, int userSet) {
  CUDFRecord* r = Find(name);
  return r ? r->SetUserSet(userSet) : 0;
}

int CUserRecDB::SetUserSet(int id, int userSet) {
  CUDFRecord* r = Find(id);
  return r ? r->SetUserSet(userSet) : 0;
}

int CUserRecDB::GetUserSet(int id) {
  CUDFRecord* r = Find(id);
  return r ? r->GetUserSet() : 0;
}

int CUserRecDB::SetStrValue(const char* name, const char* text) {
  // Resolves the name to an ID and goes through the ID form, so both share its rules.
  return name == nullptr ? 0 : SetStrValue(Find(name) ? static_cast<int>(Find(name)->GetID()) : -1, text);
}

// Only the value text changes, never m_dValue; an unchanged text returns 0 and leaves the design
// clean.
int CUserRecDB::SetStrValue(int id, const char* text) {
  CUDFRecord* r = Find(id);
  if (text == nullptr || r == nullptr || r->m_strValueText == text) return 0;
  r->m_strValueText = text;
  SetDirty(1);
  return 1;
}

// Sets the owner, files the record under its exact name (overwriting any record already there) and
// in the folded index, and drops the cached distinct-names verdict.
void CUserRecDB::Index(CUDFRecord* record) {
  m_nNamesDistinct = -1;
  record->SetUDF(this);
  m_byName[record->m_strName.str()] = record;
  m_foldedNames->Add(record->m_strName, record->m_nID);
}

void CUserRecDB::Unindex(CUDFRecord* record) {
  m_nNamesDistinct = -1;
  auto named = m_byName.find(record->m_strName.str());
  // An unchecked add may have given this exact name to another record since; that record's entry
  // is left in place.
  if (named != m_byName.end() && named->second == record) m_byName.erase(named);
  m_foldedNames->Remove(record->m_strName, record->m_nID);
}

// Returns ownership to the caller, or null for an unknown ID; the position vector is cleared
// because every later position may shift.
std::unique_ptr<CUDFRecord> CUserRecDB::Remove(uint32_t id) {
  auto it = m_records.find(id);
  if (it == m_records.end()) return nullptr;
  std::unique_ptr<CUDFRecord> record = std::move(it->second);
  m_records.erase(it);
  m_byPosition.clear();
  Unindex(record.get());
  return record;
}

// With check, an ID already used or a name equal to another's without regard to case is refused
// with error 77 and the caller keeps the record; on success the design owns it. Without check only
// null is refused, and a record under the same ID is replaced and destroyed.
int CUserRecDB::AddRecord(CUDFRecord* record, int check) {
  if (record == nullptr) return 0;
  if (check) {
    if (m_records.count(record->m_nID)) return SetLastError(77, "Duplicate record ID! Need to be defined\n");
    if (!ValidateName(record->m_strName, nullptr)) {
      return SetLastError(77, qordata::FormatString("Duplicate name \"%s\" not allowed.", record->m_strName.c_str()));
    }
  }
  // Unchecked adds replace what they collide with; the replaced record is ours to
  // destroy, unless it is the very record being added again.
  std::unique_ptr<CUDFRecord> replaced = Remove(record->m_nID);
  // Adding the stored record again: release it so it is not destroyed before being stored once
  // more.
  if (replaced.get() == record) replaced.release();
  m_records[record->m_nID].reset(record);
  m_byPosition.clear();
  Index(record);
  return 1;
}

// Finds the stored record by existing's ID, so existing may be a copy. A changed ID must be free,
// and an unchanged one needs sameIdAllowed. The stored object itself is refiled under the ID it
// holds after CopyData, so pointers to it stay valid.
int CUserRecDB::UpdateRecord(CUDFRecord* existing, CUDFRecord* data, int sameIdAllowed) {
  if (existing == nullptr || data == nullptr) return 0;
  CUDFRecord* stored = Find(static_cast<int>(existing->m_nID));
  if (stored == nullptr) return SetLastError(76, "UpdateRecord failed: could not find record to delete.");
  if (!ValidateName(data->m_strName, stored)) {
    return SetLastError(77, qordata::FormatString("Duplicate name \"%s\" not allowed.", data->m_strName.c_str()));
  }
  if (data->m_nID != stored->m_nID) {
    if (m_records.count(data->m_nID)) return SetLastError(77, "Duplicate record ID is not allowed.");
  } else if (!sameIdAllowed) {
    return SetLastError(77, "Duplicate record ID is not allowed.");
  }
  std::unique_ptr<CUDFRecord> record = Remove(stored->m_nID);
  record->CopyData(*data);
  const uint32_t id = record->m_nID;
  m_records[id] = std::move(record);
  m_byPosition.clear();
  Index(m_records[id].get());
  return ClearLastError();
}

// Removes whatever record holds this ID and destroys it; the pointer passed in must not be used
// afterwards.
int CUserRecDB::DeleteRecord(CUDFRecord* record) {
  if (record == nullptr) return 0;
  return Remove(record->m_nID) ? 1 : 0;
}

// Only a CUDFRecord as except is excluded, by its ID; a null or other kind excludes nothing.
// Returns 0 with error 77 on a clash.
int CUserRecDB::ValidateName(const char* name, IQorAbstractRecord* except) {
  const CUDFRecord* edited = dynamic_cast<const CUDFRecord*>(except);
  const uint32_t exceptId = edited ? edited->m_nID : 0;
  if (m_foldedNames->HasOther(name, edited ? &exceptId : nullptr)) {
    return SetLastError(77, qordata::FormatString("Name %s already exists.", name ? name : ""));
  }
  return ClearLastError();
}

// Records come in ID order; the iterator already points past the one returned, so deleting that
// record leaves it usable.
CUDFRecord* CUserRecDB::GetFirstRecord(RecordIterator& it) const {
  it = m_records.begin();
  return GetNextRecord(it);
}

CUDFRecord* CUserRecDB::GetNextRecord(RecordIterator& it) const {
  if (it == m_records.end()) return nullptr;
  CUDFRecord* record = it->second.get();
  ++it;
  return record;
}

// One past the highest ID, 0 when empty; gaps are not reused, so IDs {3, 7} give 8.
int CUserRecDB::GetNewRecordID() { return m_records.empty() ? 0 : static_cast<int>(m_records.rbegin()->first + 1); }

IQorAbstractRecord* CUserRecDB::GetRecord(unsigned int index) {
  if (index >= m_records.size()) return nullptr;
  // Rebuilt when sizes differ; every add and remove clears it, so a remove followed by an add of
  // equal size still triggers a rebuild.
  if (m_byPosition.size() != m_records.size()) {
    m_byPosition.clear();
    for (const auto& entry : m_records) m_byPosition.push_back(entry.second.get());
  }
  return m_byPosition[index];
}

void CUserRecDB::Clear() {
  m_nNamesDistinct = -1;
  m_byName.clear();
  m_foldedNames->Clear();
  m_records.clear();
  m_byPosition.clear();
}

bool CUserRecDB::CopyRecords(const CUserRecDB& source) {
  if (&source == this) return true;  // clearing first would lose the very records to copy
  Clear();
  // Otherwise each record is copied and added checked; a refusal returns false with the records
  // copied so far kept.
  if (source.IndexesHoldEveryRecordOnce()) {
    CopyIndexed(source);
    return true;
  }
  for (const auto& entry : source.m_records) {
    auto copy = std::make_unique<CUDFRecord>(*entry.second);
    if (!AddRecord(copy.get(), 1)) return false;
    copy.release();
  }
  return true;
}

// True when the indexes hold every record under its own ID and name and no two
// names are equal without regard to case: then adding a copy of each record in
// turn, checked, would refuse none, and the indexes can be copied instead of being
// rebuilt one record at a time. Whether the names are distinct is kept until the
// indexes change, so that a design copied again and again (the default template)
// is looked through once; the names themselves are compared with the index at each
// copy, since a record's name can be changed without the design knowing.
bool CUserRecDB::IndexesHoldEveryRecordOnce() const {
  if (m_byName.size() != m_records.size()) return false;
  for (const auto& entry : m_records) {
    if (entry.first != entry.second->m_nID) return false;
  }
  for (const auto& named : m_byName) {
    if (named.second->m_strName.str() != named.first) return false;
  }
  // -1 means not yet known, 1 distinct, 0 a clash found; only index changes reset it.
  if (m_nNamesDistinct < 0) {
    m_nNamesDistinct = 1;
    for (const auto& entry : m_records) {
      if (m_foldedNames->HasOther(entry.second->m_strName, &entry.first)) m_nNamesDistinct = 0;
    }
  }
  return m_nNamesDistinct == 1;
}

// The records copied in ID order (so each goes to the end of the map), the indexes
// copied whole: the names and IDs are the same, only the records are new.
void CUserRecDB::CopyIndexed(const CUserRecDB& source) {
  for (const auto& entry : source.m_records) {
    auto copy = std::make_unique<CUDFRecord>(*entry.second);
    copy->SetUDF(this);
    m_records.emplace_hint(m_records.end(), entry.first, std::move(copy));
  }
  m_byName = source.m_byName;
  // The copied name map still points at the source's records; each entry is re-pointed to the copy
  // under the same ID.
  for (auto& named : m_byName) named.second = m_records.find(named.second->m_nID)->second.get();
  *m_foldedNames = *source.m_foldedNames;
  // The source's check just found the names distinct, and the copies carry the same names.
  m_nNamesDistinct = 1;
}

// Every record except the one with ID M has its user-set flag cleared.
void CUserRecDB::ResetReadOnlyFlags() {
  for (auto& entry : m_records) {
    if (entry.first != M) entry.second->SetUserSet(0);
  }
}

// n counts from 0; an output is enabled only when its power, voltage and current are all positive,
// so n = 0 checks PO1, VO1 and IO1.
bool CUserRecDB::IsOutputEnabled(int n) const {
  if (n < 0 || n >= NUM_OUTS) return false;
  return GetValue(PO1 + n) > 0 && GetValue(VO1 + n) > 0 && GetValue(IO1 + n) > 0;
}

int CUserRecDB::GetNumOuts() const {
  int count = 0;
  for (int n = 0; n < NUM_OUTS; ++n) count += IsOutputEnabled(n) ? 1 : 0;
  return count;
}

// Bit n stands for output n: outputs 0 and 2 enabled give 5.
int CUserRecDB::GetOutputs() const {
  int bits = 0;
  for (int n = 0; n < NUM_OUTS; ++n) bits |= IsOutputEnabled(n) ? (1 << n) : 0;
  return bits;
}

// Copies each family's member from slot from to slot to, then zeroes from; when from equals to,
// the slot is only cleared. Writes are unforced.
void CUserRecDB::MoveOutput(int from, int to) {
  for (int base : kOutputFamilies) {
    if (from != to) SetValue(base + to, GetValue(base + from), 0);
    SetValue(base + from, 0.0, 0);
  }
}

// Fills each disabled slot with the next enabled one after it. With only 1 and 3 enabled, 1 moves
// to 0, the cleared 1 is then filled from 3, and 0 and 1 end enabled, provided the unforced writes
// take.
void CUserRecDB::CompactOutputs() {
  for (int n = 0; n < NUM_OUTS - 1; ++n) {
    if (IsOutputEnabled(n)) continue;
    for (int m = n + 1; m < NUM_OUTS; ++m) {
      if (IsOutputEnabled(m)) {
        MoveOutput(m, n);
        break;
      }
    }
  }
}

// Writes unforced, yet always marks the design dirty and returns 1, whether or not the record took
// the value.
int CUserRecDB::WriteMirror(int id, int value) {
  SetValue(id, static_cast<double>(value), 0);
  SetDirty(1);
  return 1;
}

// Each setter returns 0 when nothing changes; otherwise the cache is updated before its record is
// written.
int CUserRecDB::SetINVType(EInvtType type) {
  if (type == m_eINVType) return 0;
  m_eINVType = type;
  return WriteMirror(INVT, type);
}

// A new family also resets package and optimisation type to their defaults; through
// SetDefaultFamily, a change to flyback topology sets off the same chain.
int CUserRecDB::SetFamily(EFamilyType family) {
  if (family == m_eFamily) return 0;
  m_eFamily = family;
  SetValue(JAXFAMILY, static_cast<double>(family), 0);
  SetDefaultPackage();
  SetDefaultOptType();
  SetDirty(1);
  return 1;
}

int CUserRecDB::SetPackage(EPackageType package) {
  if (package == m_ePackage) return 0;
  m_ePackage = package;
  return WriteMirror(JAXPackage, package);
}

int CUserRecDB::SetTopology(ETopology topology) {
  if (topology == m_eTopology) return 0;
  m_eTopology = topology;
  SetValue(TOPOLOGY, static_cast<double>(topology), 0);
  SetDefaultFamily();
  SetDirty(1);
  return 1;
}

int CUserRecDB::SetOptType(EOptimType type) {
  if (type == m_eOptType) return 0;
  m_eOptType = type;
  return WriteMirror(OPTM, type);
}

int CUserRecDB::SetJAXID(int id) {
  if (id == m_nJAXID) return 0;
  m_nJAXID = id;
  return WriteMirror(JAXID, id);
}

int CUserRecDB::SetTransID(int id) {
  if (id == m_nTransID) return 0;
  m_nTransID = id;
  return WriteMirror(TRANSID, id);
}

int CUserRecDB::SetCoreRegion(ECoreRegionType region) {
  if (region == m_eCoreRegion) return 0;
  m_eCoreRegion = region;
  return WriteMirror(REGFLAG, region);
}

// Other topologies leave the family as it is.
int CUserRecDB::SetDefaultFamily() { return m_eTopology == eFlyback ? SetFamily(eFamilyJaxKQ130) : 0; }

int CUserRecDB::SetDefaultPackage() {
  switch (m_eFamily) {
    case eFamilyMivofet2:
      return SetPackage(ePackagePG);
    case eFamilyDCDC:
      return SetPackage(ePackageR);
    default:
      return SetPackage(ePackageYF);
  }
}

int CUserRecDB::SetDefaultOptType() { return SetOptType(eOptimCost); }

bool CUserRecDB::IsDC() const {
  return m_eINVType == eInvtDcLow || m_eINVType == eInvtDcHigh || m_eINVType == eInvtUserDc;
}

// 0 when there is no JAX ID, no component database or no device with that ID.
int CUserRecDB::GetJAXGID() const {
  if (m_nJAXID == 0) return 0;
  CQorCompDB* devices = GetCompDB();
  CQorCompRec* device = devices ? devices->Find(m_nJAXID) : nullptr;
  return device ? device->m_nGID : 0;
}

// The input type is first derived from FL, VACMIN and VACMAX (each truncated) and written to INVT
// when it differs; then every cache is reloaded from its record, so where the unforced write did
// not take, the record's value wins.
bool CUserRecDB::CheckRecords() {
  const EInvtType byLimits =
      GetInvtByLimits(qordata::TruncateToInt(GetValue(FL)), qordata::TruncateToInt(GetValue(VACMIN)),
                      qordata::TruncateToInt(GetValue(VACMAX)));
  if (byLimits != m_eINVType) {
    m_eINVType = byLimits;
    WriteMirror(INVT, byLimits);
  }
  m_eINVType = static_cast<EInvtType>(qordata::TruncateToInt(GetValue(INVT)));
  m_eOptType = static_cast<EOptimType>(qordata::TruncateToInt(GetValue(OPTM)));
  m_eFamily = static_cast<EFamilyType>(qordata::TruncateToInt(GetValue(JAXFAMILY)));
  m_nJAXID = qordata::TruncateToInt(GetValue(JAXID));
  m_nTransID = qordata::TruncateToInt(GetValue(TRANSID));
  m_eCoreRegion = static_cast<ECoreRegionType>(qordata::TruncateToInt(GetValue(REGFLAG)));
  m_ePackage = static_cast<EPackageType>(qordata::TruncateToInt(GetValue(JAXPackage)));
  LoadCustomTransDB();
  // The slots take the form a writer gives them (an unused slot empty), so that a
  // design just read is what writing it would give back.
  SaveCustomTransDB();
  return true;
}

// A record already present keeps its definition (name, limits, formats) and takes only the value,
// its text and the user-set flag. An unknown ID is added as a copy, unchecked; such an add refuses
// only null, so this always returns true.
bool CUserRecDB::LoadRecord(const CUDFRecord& loaded) {
  CUDFRecord* existing = Find(static_cast<int>(loaded.m_nID));
  if (existing != nullptr) {
    existing->m_dValue = loaded.m_dValue;
    existing->m_strValueText = loaded.m_strValueText;
    existing->m_bUserSet = loaded.m_bUserSet;
    return true;
  }
  auto copy = std::make_unique<CUDFRecord>(loaded);
  if (!AddRecord(copy.get(), 0)) return false;
  copy.release();
  return true;
}
