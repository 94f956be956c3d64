/*
 * Keeps the custom cores of the design's core table in sync with five numbered slots of design
 * variables, and copies a chosen device or core into the design. StoreCores walks the five slots,
 * writing the custom core found at each index or zeros. Its target is either the design itself or
 * a CWrittenValues, since both take the same SetStrValue and SetValue calls. LoadCustomTransDB
 * runs the other way: it clears the table and adds a record only for each slot that has a name and
 * some nonzero size.
 */
#include "components/comp_db.h"
#include "components/trf_db.h"
#include "design/design_vars.h"
#include "design/user_rec_db.h"
#include "design/written_values.h"

namespace {
using namespace DesignVar;

// Slots are numbered 0 to 4, so each base variable below is followed by four more.
constexpr int kCustomSlots = 5;
// Each quantity of a custom core has one variable per slot: slot n is the first + n.
enum CustomSlotBase { kCoreType = CR_TYPE1, kAE = AE1, kLE = LE1, kAL = AL1, kBW = BW1, kAW = AW1, kSF = SF1,
                      kWF = WF1, kBAC = BAC1 };

// Writes a custom core's quantities into slot `n`, in the order the design expects:
// into the design itself, or into what a writer puts into a file instead.
template <class Target>
void WriteSlot(Target& target, int n, const char* coreType, const double (&v)[8]) {
  target.SetStrValue(kCoreType + n, coreType);
  // This order matches the order of `v`, so every caller must pass its values as AE, LE, AL, BAC,
  // BW, AW, SF, WF.
  const int ids[] = {kAE, kLE, kAL, kBAC, kBW, kAW, kSF, kWF};
  for (int i = 0; i < 8; ++i) target.SetValue(ids[i] + n, v[i], 0);
}

// Every slot: the custom core in that place of `cores`, or an empty slot.
template <class Target>
void StoreCores(CTrfDB& cores, Target& target) {
  for (int n = 0; n < kCustomSlots; ++n) {
    CTrfRecord* record = cores.GetRecord(static_cast<unsigned>(n));
    // The cast relies on IsCustom. A missing or non-custom record still empties its slot, so
    // values from an earlier core do not stay behind.
    if (record != nullptr && record->IsCustom()) {
      const auto& core = static_cast<const CCustomTrfRecord&>(*record);
      WriteSlot(target, n, core.m_strCoreType,
                {core.m_dAE, core.m_dLE, core.m_dAL, core.m_dBAC, core.m_dBW, core.m_dAW, core.m_dSF, core.m_dWF});
    } else {
      WriteSlot(target, n, "", {0, 0, 0, 0, 0, 0, 0, 0});
    }
  }
}
}  // namespace

CCustomTrfRecord::CCustomTrfRecord(CUserRecDB* design, int slot) { LoadFromUDF(design, slot); }

void CCustomTrfRecord::LoadFromUDF(CUserRecDB* design, int n) {
  // The ID is set even without a design; slot 3, for example, gets 993.
  m_nID = 990 + n;
  if (design == nullptr) return;
  m_strCoreType = design->GetStrValue(kCoreType + n);
  m_dAE = design->GetValue(kAE + n);
  m_dLE = design->GetValue(kLE + n);
  m_dAL = design->GetValue(kAL + n);
  m_dBAC = design->GetValue(kBAC + n);
  m_dBW = design->GetValue(kBW + n);
  m_dAW = design->GetValue(kAW + n);
  m_dSF = design->GetValue(kSF + n);
  m_dWF = design->GetValue(kWF + n);
}

void CCustomTrfRecord::SaveToUDF(CUserRecDB* design, int n) const {
  if (design == nullptr) return;
  WriteSlot(*design, n, m_strCoreType, {m_dAE, m_dLE, m_dAL, m_dBAC, m_dBW, m_dAW, m_dSF, m_dWF});
}

void CCustomTrfRecord::SaveEmptyUDF(CUserRecDB* design, int n) {
  if (design == nullptr) return;
  WriteSlot(*design, n, "", {0, 0, 0, 0, 0, 0, 0, 0});
}

void CUserRecDB::SaveJAXRecord(CQorCompRec* device, int) {
  if (device == nullptr) return;
  SetJAXID(device->m_nID);
  SetStrValue(JAXNAME, device->m_strName);
  SetValue(ILIMITMIN, device->m_dILimitMin, 0);
  SetValue(ILIMITMAX, device->m_dILimitMax, 0);
  SetValue(BVDSS, device->m_dBVDSS, 0);
  if (m_eFamily == eFamilyMivofet2) {
    // For this family, a minimum of 0.1 with a delta of 0.01 gives FS and FSMIN 90, and FSMAX uses
    // the maximum plus the delta.
    SetValue(FS, (device->m_dFSMin - device->m_dFSDelta) * 1000, 0);
    SetValue(FSMIN, (device->m_dFSMin - device->m_dFSDelta) * 1000, 0);
    SetValue(FSMAX, (device->m_dFSMax + device->m_dFSDelta) * 1000, 0);
  } else {
    // Other families get only the midpoint: a minimum of 0.1 and a maximum of 0.2 give 150. FSMIN
    // and FSMAX are left as they were.
    SetValue(FS, (device->m_dFSMax + device->m_dFSMin) * 0.5 * 1000, 0);
  }
  SetValue(RSCALE, device->m_dRScale, 0);
}

void CUserRecDB::SaveTRFRecord(CTrfRecord* core, int) {
  if (core == nullptr) return;
  SetTransID(core->m_nID);
  SetStrValue(CR_TYPE, core->m_strCoreType);
  SetStrValue(CR_MANUF, core->m_strCoreMan);
  SetStrValue(BB_MANUF, core->m_strBobbin);
  SetStrValue(CR_PN, core->m_strCorePartNum);
  SetStrValue(BB_PN, core->m_strBobbinPartNum);
  const std::pair<int, double> numbers[] = {
      {AE, core->m_dAE}, {LE, core->m_dLE}, {AL, core->m_dAL}, {BW, core->m_dBW}, {AW, core->m_dAW}};
  for (const auto& number : numbers) {
    // Only these five numbers can mark the design dirty; the string fields set above never call
    // SetDirty.
    if (SetValue(number.first, number.second, 0)) SetDirty(1);
  }
}

int CUserRecDB::SaveCustomTransDB() {
  StoreCores(m_CustomTrfDB, *this);
  return 1;
}

void CUserRecDB::WriteCustomCores(CWrittenValues& values) { StoreCores(m_CustomTrfDB, values); }

int CUserRecDB::LoadCustomTransDB() {
  m_CustomTrfDB.Clear();
  for (int n = 0; n < kCustomSlots; ++n) {
    std::unique_ptr<CCustomTrfRecord> record;
    try {
      record = std::make_unique<CCustomTrfRecord>(this, n);
    } catch (const std::bad_alloc&) {
      CQorException error(nullptr);
      error.m_nCode = 79;
      throw error;
    }
    // A slot counts as unnamed if its type is empty or "0". Only five of the eight numbers are
    // checked for all being zero.
    const bool unnamed = record->m_strCoreType.IsEmpty() || record->m_strCoreType == "0";
    const bool empty = record->m_dAE == 0 && record->m_dLE == 0 && record->m_dAL == 0 && record->m_dBW == 0 &&
                       record->m_dAW == 0;
    if (unnamed || empty) continue;
    // If the add is refused, the unique_ptr deletes the record.
    if (m_CustomTrfDB.AddRecord(record.get(), 1)) record.release();
  }
  return 1;
}
