// CPrefInput: the user's own input-voltage preset: an input type with its line
// frequency and AC voltage range.
#pragma once

#include "framework/enumerations.h"
#include "platform/export.h"
#include "prefs/pref_base.h"

class QORDATA_API CPrefInput : public CPrefBase {
 public:
  // No preset: type -1, the three numbers 0.
  CPrefInput() = default;
  CPrefInput(const CPrefInput&) = default;
  CPrefInput& operator=(const CPrefInput&) = default;
  ~CPrefInput() override = default;

  void SetValues(EInvtType type, double frequency, double minimum, double maximum);
  // True when no preset is set (type -1).
  bool IsEmpty() const { return m_eInvtType == kNoInput; }

  // "InvtType" (number), then the texts "FL", "VacMin", "VacMax". Without a type
  // (missing, or -1) returns false and changes nothing. Otherwise takes the type
  // and reads the three numbers in that order, stopping at the first missing one
  // with false (the numbers read before it are kept); true when all were read.
  bool LoadFromRegistry(CWinApp* app, const char* section) override;
  // The type as a number, then the three numbers with WriteDouble. True.
  bool SaveToRegistry(CWinApp* app, const char* section) override;

  static constexpr EInvtType kNoInput = static_cast<EInvtType>(-1);

  EInvtType m_eInvtType = kNoInput;
  double m_dFL = 0.0;      // line frequency, Hz
  double m_dVacMin = 0.0;  // lowest AC input voltage, V
  double m_dVacMax = 0.0;  // highest AC input voltage, V
};
