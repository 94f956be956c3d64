// The bias (feedback) circuit types with their typical bias voltage and current:
// four fixed presets and one user-defined entry whose values the user sets and the
// preferences keep.
#pragma once

#include "platform/cstring.h"
#include "platform/export.h"
#include "prefs/pref_base.h"

enum EBiasFeedbackType : int {
  eBiasNone = -1,  // an empty CBias
  eBiasPrimaryResistor = 0,
  eBiasPrimaryZener = 1,
  eBiasSecondaryZener = 2,
  eBiasSecondaryTL431 = 3,
  eBiasUserDefined = 4,
};

// One bias type with its voltage (V) and current (A).
class QORDATA_API CBias {
 public:
  // Empty: no name, type -1, voltage and current 0.
  CBias() = default;
  // A copy of the preset of `type`; a type that has no preset gives the
  // "User Defined" preset.
  explicit CBias(EBiasFeedbackType type);
  CBias(const CBias&) = default;
  CBias& operator=(const CBias&) = default;
  virtual ~CBias();

  CString GetName() const { return m_strName; }
  EBiasFeedbackType GetType() const { return m_eType; }
  double GetVoltage() const { return m_dVoltage; }
  double GetCurrent() const { return m_dCurrent; }
  void SetVoltage(double voltage) { m_dVoltage = voltage; }
  void SetCurrent(double current) { m_dCurrent = current; }
  // True for an empty bias (type -1).
  bool IsEmpty() const { return m_eType == eBiasNone; }

  // The type of the first preset, in type order, whose fixed voltage and current
  // both equal the arguments exactly; eBiasUserDefined when none does. The
  // user-defined entry's current values play no part.
  static EBiasFeedbackType LookupType(double voltage, double current);

 protected:
  CBias(EBiasFeedbackType type, const char* name, double voltage, double current);

 private:
  CString m_strName;
  EBiasFeedbackType m_eType = eBiasNone;
  double m_dVoltage = 0.0;
  double m_dCurrent = 0.0;
};

// The preference group of the user-defined bias, and the bias presets. The presets
// are ready before any other code of the module runs.
class QORDATA_API CPrefBiases : public CPrefBase {
 public:
  static const CBias PrimaryResistor;
  static const CBias PrimaryZener;
  static const CBias SecondaryZener;
  static const CBias SecondaryTL431;
  // Shared by every user of the module: loading preferences changes it for all.
  static CBias UserDefined;

  CPrefBiases() = default;
  CPrefBiases(const CPrefBiases&) = default;
  CPrefBiases& operator=(const CPrefBiases&) = default;
  ~CPrefBiases() override = default;

  // CBias::LookupType.
  static EBiasFeedbackType GetType(double voltage, double current);

  // Reads "BiasVoltage", then "BiasCurrent", into UserDefined's voltage and
  // current; at the first one missing stops with false (the voltage may then be
  // updated already). True when both were read.
  bool LoadFromRegistry(CWinApp* app, const char* section) override;
  // Writes UserDefined's voltage and current as "BiasVoltage" and "BiasCurrent".
  // True.
  bool SaveToRegistry(CWinApp* app, const char* section) override;
};
