/*
 * Holds the bias presets as a constant table in type order. A CBias built from a type copies its
 * row, and a voltage–current pair maps back to a type only by exact equality with a row. Five
 * static CBias objects are built from the table before default-priority initialisers run. Only
 * UserDefined is mutable, and the preference group loads and saves its two numbers as text through
 * CPrefBase's helpers.
 */
#include "prefs/bias_presets.h"

namespace {
struct BiasRow {
  EBiasFeedbackType type;
  const char* name;
  double voltage;  // V
  double current;  // A
};

// Constant data, ready before any code runs; rows in type order.
constexpr BiasRow kBiasPresets[] = {
    {eBiasPrimaryResistor, "Primary Resistor", 5.7, 0.006},
    {eBiasPrimaryZener, "Primary Zener", 27, 0.006},
    {eBiasSecondaryZener, "Secondary Zener", 15, 0.006},
    {eBiasSecondaryTL431, "Secondary TL431", 15, 0.006},
    {eBiasUserDefined, "User Defined", 15, 0.006},
};

const BiasRow& PresetRow(EBiasFeedbackType type) {
  for (const BiasRow& row : kBiasPresets) {
    if (row.type == type) return row;
  }
  // The table is in type order from 0, so index eBiasUserDefined (4) is the "User Defined" row. It
  // answers any type without a row, eBiasNone among them.
  return kBiasPresets[eBiasUserDefined];
}
}  // namespace

CBias::CBias(EBiasFeedbackType type) {
  const BiasRow& row = PresetRow(type);
  m_strName = row.name;
  m_eType = row.type;
  m_dVoltage = row.voltage;
  m_dCurrent = row.current;
}

CBias::CBias(EBiasFeedbackType type, const char* name, double voltage, double current)
    : m_strName(name), m_eType(type), m_dVoltage(voltage), m_dCurrent(current) {}

CBias::~CBias() = default;

EBiasFeedbackType CBias::LookupType(double voltage, double current) {
  for (const BiasRow& row : kBiasPresets) {
    // The comparison is exact and the first row wins. For example, 15 V with 0.006 A matches
    // Secondary Zener before Secondary TL431 and User Defined, which hold the same numbers.
    if (row.voltage == voltage && row.current == current) return row.type;
  }
  return eBiasUserDefined;
}

// The presets are built before every initialiser of default priority, the module's
// load hook among them, so no code of the module can meet them unbuilt.
const CBias CPrefBiases::PrimaryResistor __attribute__((init_priority(101))) = CBias(eBiasPrimaryResistor);
const CBias CPrefBiases::PrimaryZener __attribute__((init_priority(101))) = CBias(eBiasPrimaryZener);
const CBias CPrefBiases::SecondaryZener __attribute__((init_priority(101))) = CBias(eBiasSecondaryZener);
const CBias CPrefBiases::SecondaryTL431 __attribute__((init_priority(101))) = CBias(eBiasSecondaryTL431);
CBias CPrefBiases::UserDefined __attribute__((init_priority(101))) = CBias(eBiasUserDefined);

EBiasFeedbackType CPrefBiases::GetType(double voltage, double current) { return CBias::LookupType(voltage, current); }

bool CPrefBiases::LoadFromRegistry(CWinApp* app, const char* section) {
  // Starting from UserDefined's current numbers means a value that is missing leaves that number
  // unchanged.
  double voltage = UserDefined.GetVoltage(), current = UserDefined.GetCurrent();
  const bool complete =
      ReadDouble(app, section, "BiasVoltage", voltage) && ReadDouble(app, section, "BiasCurrent", current);
  // Both numbers are written back even on failure, because the voltage may have been read before
  // the current was found missing.
  UserDefined.SetVoltage(voltage);
  UserDefined.SetCurrent(current);
  return complete;
}

bool CPrefBiases::SaveToRegistry(CWinApp* app, const char* section) {
  WriteDouble(app, section, "BiasVoltage", UserDefined.GetVoltage());
  WriteDouble(app, section, "BiasCurrent", UserDefined.GetCurrent());
  // The outcome of the writes is not checked, so the result is always true.
  return true;
}
