/*
 * Holds the diode presets as a constant table: four fixed types followed by "User defined". Each
 * look-up scans only the fixed rows in order with its own test and returns the "User defined" row
 * when none passes. Every record built through the full constructor gets its forward voltage and
 * PIV clamped. Four static records are built before default-priority initialisers run. The
 * preference group keeps one user's diode, loaded and saved as four text numbers.
 */
#include "prefs/diode_presets.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "variables/qor_const.h"

namespace {
struct DiodeRow {
  EDiodeType type;
  const char* name;
  double voltage;  // forward voltage drop
  double piv;
  double vmin;
  double vmax;
};

// Constant data, ready before any code runs. The look-ups search the first four
// rows; the last is the "User defined" type.
constexpr DiodeRow kDiodePresets[] = {
    {eDiodeLowDropSchottky, "Low Drop Schottky", 0.3, 25, 0, 3},
    {eDiodeSchottky, "Schottky", 0.5, 60, 3, 9},
    {eDiodeUltraFast, "Ultra Fast", 0.7, 400, 9, 22},
    {eDiodeNormalPN, "Normal PN", 1.0, 1000, 22, 100},
    {eDiodeUserDefined, "User defined", 0.1, 25, 0, 100},
};
constexpr int kFixedPresets = 4;
// The row just after the fixed ones; the look-ups never test it, they only fall back to it.
constexpr const DiodeRow& kUserDefinedRow = kDiodePresets[kFixedPresets];

// The constructor's bounds of the forward voltage and the PIV.
constexpr double kVoltageMin = 0.1;
constexpr double kVoltageMax = 1.2;
constexpr double kPIVMin = 25;
constexpr double kPIVMax = 1000;

CDiodeRec FromRow(const DiodeRow& row) {
  return CDiodeRec(row.type, row.name, row.voltage, row.piv, row.vmin, row.vmax);
}

// The first fixed preset that `matches`, else the "User defined" one.
template <typename Predicate>
CDiodeRec FirstFixed(Predicate matches) {
  for (int i = 0; i < kFixedPresets; ++i) {
    if (matches(kDiodePresets[i])) return FromRow(kDiodePresets[i]);
  }
  return FromRow(kUserDefinedRow);
}
}  // namespace

// Delegates to the copy constructor with the look-up's result, so an unknown type gets the "User
// defined" values.
CDiodeRec::CDiodeRec(EDiodeType type) : CDiodeRec(LookupByType(type)) {}

// Clamping applies only here. For example, a voltage of 1.5 becomes 1.2 and a PIV of 10 becomes
// 25, while the setters store values unchanged.
CDiodeRec::CDiodeRec(EDiodeType type, const char* name, double voltage, double piv, double vmin, double vmax)
    : m_eType(type),
      m_strName(name),
      m_dVoltage(std::clamp(voltage, kVoltageMin, kVoltageMax)),
      m_dPIV(std::clamp(piv, kPIVMin, kPIVMax)),
      m_dVMin(vmin),
      m_dVMax(vmax) {}

int CDiodeRec::GetDiodeCount() { return static_cast<int>(std::size(kDiodePresets)); }

CDiodeRec CDiodeRec::LookupByType(EDiodeType type) {
  // For example, eDiodeUserDefined (5) matches no fixed row, so it falls through to the "User
  // defined" row.
  return FirstFixed([type](const DiodeRow& row) { return row.type == type; });
}

CDiodeRec CDiodeRec::LookupByVD(double voltage) {
  return FirstFixed(
      [voltage](const DiodeRow& row) { return std::fabs(row.voltage - voltage) < CQorConst::DOUBLE_PRECISION; });
}

CDiodeRec CDiodeRec::LookupByVO(double outputVoltage) {
  return FirstFixed([outputVoltage](const DiodeRow& row) {
    // For example, 5 V gives Schottky, since 3 is not above 5 and 9 is. 3 V gives Low Drop
    // Schottky through the tolerance test, and 150 V gives "User defined".
    return row.vmax > outputVoltage || std::fabs(row.vmax - outputVoltage) < CQorConst::DOUBLE_PRECISION;
  });
}

CString CDiodeRec::GetString(EDiodeType type) { return LookupByType(type).GetName(); }

// Built before every initialiser of default priority, the module's load hook
// among them, so no code of the module can meet them unbuilt.
const CDiodeRec CPrefDiodes::LowDropSchottky __attribute__((init_priority(101))) = FromRow(kDiodePresets[0]);
const CDiodeRec CPrefDiodes::Schottky __attribute__((init_priority(101))) = FromRow(kDiodePresets[1]);
const CDiodeRec CPrefDiodes::UltraFast __attribute__((init_priority(101))) = FromRow(kDiodePresets[2]);
const CDiodeRec CPrefDiodes::NormalPN __attribute__((init_priority(101))) = FromRow(kDiodePresets[3]);

// The "User defined" row passes through the clamping constructor, and its values already lie
// within the bounds.
CPrefDiodes::CPrefDiodes() : m_Diode(FromRow(kUserDefinedRow)) {}

bool CPrefDiodes::LoadFromRegistry(CWinApp* app, const char* section) {
  // Each value starts from the current one, so values at and after the first missing one keep
  // their old numbers.
  double voltage = m_Diode.GetVoltage(), piv = m_Diode.GetPIV();
  double vmin = m_Diode.GetVMin(), vmax = m_Diode.GetVMax();
  const bool complete = ReadDouble(app, section, "DiodeVoltage", voltage) &&
                        ReadDouble(app, section, "DiodePIV", piv) && ReadDouble(app, section, "DiodeVmin", vmin) &&
                        ReadDouble(app, section, "DiodeVmax", vmax);
  // All four are written back even when reading stopped early, so the values read before the gap
  // take effect.
  m_Diode.SetVoltage(voltage);
  m_Diode.SetPIV(piv);
  m_Diode.SetVMin(vmin);
  m_Diode.SetVMax(vmax);
  return complete;
}

bool CPrefDiodes::SaveToRegistry(CWinApp* app, const char* section) {
  WriteDouble(app, section, "DiodeVoltage", m_Diode.GetVoltage());
  WriteDouble(app, section, "DiodePIV", m_Diode.GetPIV());
  WriteDouble(app, section, "DiodeVmin", m_Diode.GetVMin());
  WriteDouble(app, section, "DiodeVmax", m_Diode.GetVMax());
  return true;
}
