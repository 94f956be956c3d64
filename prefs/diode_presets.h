// The output rectifier diode types with their forward voltage drop, peak inverse
// voltage (PIV) and the range of output voltages each suits: four fixed presets
// and a "User defined" type whose values each user keeps in the preferences.
#pragma once

#include "platform/cstring.h"
#include "platform/export.h"
#include "prefs/pref_base.h"

enum EDiodeType : int {
  eDiodeLowDropSchottky = 1,
  eDiodeSchottky = 2,
  eDiodeUltraFast = 3,
  eDiodeNormalPN = 4,
  eDiodeUserDefined = 5,
};

// One diode type. All voltages in volts.
class QORDATA_API CDiodeRec {
 public:
  // Type "User defined" with no name and all four numbers 0.
  CDiodeRec() = default;
  // LookupByType(type).
  explicit CDiodeRec(EDiodeType type);
  // The given values, except that the forward voltage is kept within 0.1 to 1.2
  // and the PIV within 25 to 1000 (a value outside becomes the nearer bound).
  CDiodeRec(EDiodeType type, const char* name, double voltage, double piv, double vmin, double vmax);
  CDiodeRec(const CDiodeRec&) = default;
  CDiodeRec& operator=(const CDiodeRec&) = default;

  EDiodeType GetType() const { return m_eType; }
  CString GetName() const { return m_strName; }
  double GetVoltage() const { return m_dVoltage; }
  double GetPIV() const { return m_dPIV; }
  double GetVMin() const { return m_dVMin; }
  double GetVMax() const { return m_dVMax; }
  // The range of output voltages the type suits.
  void GetRange(double& min, double& max) const {
    min = m_dVMin;
    max = m_dVMax;
  }
  double& GetVoltageRef() { return m_dVoltage; }
  double& GetPIVRef() { return m_dPIV; }
  // The setters take the value as it is, without the constructor's bounds.
  void SetVoltage(double voltage) { m_dVoltage = voltage; }
  void SetPIV(double piv) { m_dPIV = piv; }
  void SetVMin(double vmin) { m_dVMin = vmin; }
  void SetVMax(double vmax) { m_dVMax = vmax; }

  // The number of diode types with "User defined": 5.
  static int GetDiodeCount();
  // The first of the four fixed presets of `type`; for any other type (5 among
  // them) the "User defined" preset.
  static CDiodeRec LookupByType(EDiodeType type);
  // The first fixed preset whose forward voltage is within CQorConst::DOUBLE_PRECISION
  // of `voltage`; else the "User defined" preset.
  static CDiodeRec LookupByVD(double voltage);
  // The first fixed preset, in type order, whose highest output voltage is above
  // `outputVoltage` or within CQorConst::DOUBLE_PRECISION of it; else (above 100 V)
  // the "User defined" preset.
  static CDiodeRec LookupByVO(double outputVoltage);
  // The name of LookupByType(type).
  static CString GetString(EDiodeType type);

 private:
  EDiodeType m_eType = eDiodeUserDefined;
  CString m_strName;
  double m_dVoltage = 0.0;  // forward voltage drop
  double m_dPIV = 0.0;
  double m_dVMin = 0.0;     // lowest output voltage of the type's range
  double m_dVMax = 0.0;     // highest output voltage of the type's range
};

// The preference group of the user's diode, and the fixed diode presets. The
// presets are ready before any other code of the module runs.
class QORDATA_API CPrefDiodes : public CPrefBase {
 public:
  static const CDiodeRec LowDropSchottky;
  static const CDiodeRec Schottky;
  static const CDiodeRec UltraFast;
  static const CDiodeRec NormalPN;

  // The user's diode starts as the "User defined" preset.
  CPrefDiodes();
  CPrefDiodes(const CPrefDiodes&) = default;
  CPrefDiodes& operator=(const CPrefDiodes&) = default;
  ~CPrefDiodes() override = default;

  // Reads "DiodeVoltage", "DiodePIV", "DiodeVmin", "DiodeVmax" in that order into
  // the user's diode as they are (no bounds); at the first one missing stops with
  // false, keeping those read before. True when all four were read.
  bool LoadFromRegistry(CWinApp* app, const char* section) override;
  // Writes the four values in the same order. True.
  bool SaveToRegistry(CWinApp* app, const char* section) override;

  CDiodeRec m_Diode;  // the user's diode
};
