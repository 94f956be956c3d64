// CUserPrefs: the user's settings of the design application, loaded from and
// saved to one section of the host's application profile (platform/win_app.h).
#pragma once

#include <array>

#include "framework/enumerations.h"
#include "platform/export.h"
#include "prefs/bias_presets.h"
#include "prefs/diode_presets.h"
#include "prefs/pref_colors.h"
#include "prefs/pref_input.h"
#include "prefs/pref_trans.h"

class QORDATA_API CUserPrefs {
 public:
  // The groups with their defaults; the scalar settings as an empty profile gives
  // them (see LoadFromRegistry).
  CUserPrefs() = default;
  // Copy the scalar settings and each group by the group's own copy.
  CUserPrefs(const CUserPrefs&) = default;
  CUserPrefs& operator=(const CUserPrefs&) = default;
  virtual ~CUserPrefs() = default;

  // Reads every setting from `section` of `app`'s profile under the C locale:
  // the numbers "ShowSettings" (missing: 1), "UseCustomInput",
  // "UseCustomTransformers", "DisableOptimization", "ManualOptStartPoint",
  // "SIUnitsFlag" (missing: 0), the text "DefaultMargin" (its leading number; 0
  // when missing or not a number), "NonMarginFlag" (missing: 1; when set the
  // margin becomes 0, when 0 a margin of exactly 0 becomes 3.0) and "CoreRegion"
  // (missing: 2); then the colours, the custom input, the custom transformers,
  // the user's diode and the user-defined bias, whose own results are ignored.
  // A number stored as text counts only when the text is a whole decimal integer;
  // any other text reads as missing. True.
  bool LoadFromRegistry(CWinApp* app, const char* section);
  // Writes the settings in the order above (the margin with "%g"), then the
  // groups in the same order. True.
  bool SaveToRegistry(CWinApp* app, const char* section);

  // The margin to design with: the default margin when the no-margin flag is 0,
  // else 3.0.
  double GetDefaultMargin() const;

  int m_bShowSettings = 1;
  int m_bUseCustomInput = 0;
  int m_bUseCustomTransformers = 0;
  int m_bDisableOptimization = 0;
  int m_bManualOptStartPoint = 0;
  int m_bSIUnits = 0;
  double m_dDefaultMargin = 0.0;
  int m_bNonMargin = 1;
  ECoreRegionType m_eCoreRegion = eRegionAmericas;

  CPrefColors m_Colors;
  CPrefInput m_CustomInput;
  CPrefTrans m_CustomTrans;
  CPrefDiodes m_UserDiode;
  CPrefBiases m_UserBias;

 private:
  // The groups in the order they are loaded and saved.
  std::array<CPrefBase*, 5> Groups();
};
