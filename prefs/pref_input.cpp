#include "prefs/pref_input.h"

#include "prefs/profile_access.h"

// Defined here as well, so the DLL exports this constant: a Windows host that binds it to a
// reference or takes its address imports it from the library.
constexpr EInvtType CPrefInput::kNoInput;

void CPrefInput::SetValues(EInvtType type, double frequency, double minimum, double maximum) {
  m_eInvtType = type;
  m_dFL = frequency;
  m_dVacMin = minimum;
  m_dVacMax = maximum;
}

bool CPrefInput::LoadFromRegistry(CWinApp* app, const char* section) {
  const int type = ReadProfileNumber(app, section, "InvtType", kNoInput);
  if (type == kNoInput) return false;
  m_eInvtType = static_cast<EInvtType>(type);
  return ReadDouble(app, section, "FL", m_dFL) && ReadDouble(app, section, "VacMin", m_dVacMin) &&
         ReadDouble(app, section, "VacMax", m_dVacMax);
}

bool CPrefInput::SaveToRegistry(CWinApp* app, const char* section) {
  WriteProfileNumber(app, section, "InvtType", m_eInvtType);
  WriteDouble(app, section, "FL", m_dFL);
  WriteDouble(app, section, "VacMin", m_dVacMin);
  WriteDouble(app, section, "VacMax", m_dVacMax);
  return true;
}
