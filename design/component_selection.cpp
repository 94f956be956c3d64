#include "components/comp_db.h"
#include "components/trf_db.h"
#include "design/user_rec_db.h"

namespace {
constexpr int kCustomSlots = 5;
enum CustomSlotBase { kCoreType = 242, kAE = 247, kLE = 252, kAL = 257, kBW = 262, kAW = 267, kSF = 272, kWF = 277,
                      kBAC = 282 };

// Writes a custom core's quantities into slot `n`, in the order the design expects.
void WriteSlot(CUserRecDB* design, int n, const char* coreType, const double (&v)[8]) {
  design->SetStrValue(kCoreType + n, coreType);
  const int ids[] = {kAE, kLE, kAL, kBAC, kBW, kAW, kSF, kWF};
  for (int i = 0; i < 8; ++i) design->SetValue(ids[i] + n, v[i], 0);
}
}  // namespace

CCustomTrfRecord::CCustomTrfRecord(CUserRecDB* design, int slot) { LoadFromUDF(design, slot); }

void CCustomTrfRecord::LoadFromUDF(CUserRecDB* design, int n) {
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
  WriteSlot(design, n, m_strCoreType, {m_dAE, m_dLE, m_dAL, m_dBAC, m_dBW, m_dAW, m_dSF, m_dWF});
}

void CCustomTrfRecord::SaveEmptyUDF(CUserRecDB* design, int n) {
  if (design == nullptr) return;
  WriteSlot(design, n, "", {0, 0, 0, 0, 0, 0, 0, 0});
}

void CUserRecDB::SaveJAXRecord(CQorCompRec* device, int) {
  if (device == nullptr) return;
  SetJAXID(device->m_nID);
  SetStrValue(148, device->m_strName);
  SetValue(44, device->m_dILimitMin, 0);
  SetValue(45, device->m_dILimitMax, 0);
  SetValue(54, device->m_dBVDSS, 0);
  if (m_eFamily == eFamilyMivofet2) {
    SetValue(4, (device->m_dFSMin - device->m_dFSDelta) * 1000, 0);
    SetValue(174, (device->m_dFSMin - device->m_dFSDelta) * 1000, 0);
    SetValue(175, (device->m_dFSMax + device->m_dFSDelta) * 1000, 0);
  } else {
    SetValue(4, (device->m_dFSMax + device->m_dFSMin) * 0.5 * 1000, 0);
  }
  SetValue(163, device->m_dRScale, 0);
}

void CUserRecDB::SaveTRFRecord(CTrfRecord* core, int) {
  if (core == nullptr) return;
  SetTransID(core->m_nID);
  SetStrValue(57, core->m_strCoreType);
  SetStrValue(59, core->m_strCoreMan);
  SetStrValue(60, core->m_strBobbin);
  SetStrValue(61, core->m_strCorePartNum);
  SetStrValue(62, core->m_strBobbinPartNum);
  const std::pair<int, double> numbers[] = {
      {63, core->m_dAE}, {64, core->m_dLE}, {65, core->m_dAL}, {66, core->m_dBW}, {155, core->m_dAW}};
  for (const auto& number : numbers) {
    if (SetValue(number.first, number.second, 0)) SetDirty(1);
  }
}

int CUserRecDB::SaveCustomTransDB() {
  for (int n = 0; n < kCustomSlots; ++n) {
    CTrfRecord* record = m_CustomTrfDB.GetRecord(static_cast<unsigned>(n));
    if (record != nullptr && record->IsCustom()) {
      static_cast<CCustomTrfRecord*>(record)->SaveToUDF(this, n);
    } else {
      CCustomTrfRecord::SaveEmptyUDF(this, n);
    }
  }
  return 1;
}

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
    const bool unnamed = record->m_strCoreType.IsEmpty() || record->m_strCoreType == "0";
    const bool empty = record->m_dAE == 0 && record->m_dLE == 0 && record->m_dAL == 0 && record->m_dBW == 0 &&
                       record->m_dAW == 0;
    if (unnamed || empty) continue;
    if (m_CustomTrfDB.AddRecord(record.get(), 1)) record.release();
  }
  return 1;
}
