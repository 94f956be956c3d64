/*
 * Loads and saves the user's scalar settings under the C locale, then passes the same application
 * and section to each preference group in a fixed order. The leading flags sit in a member-pointer
 * table, so load and save share their names, fallbacks and order.
 */
#include "prefs/user_prefs.h"

#include "framework/column_codec.h"
#include "framework/locale_guard.h"
#include "prefs/profile_access.h"

namespace {
// The margin of a user who asked for one but left it at 0, and the margin that the
// no-margin flag stands for.
constexpr double kFallbackMargin = 3.0;

// One integer setting: its profile name, the CUserPrefs member it fills, and the value used when
// it is missing.
struct FlagSetting {
  const char* name;
  int CUserPrefs::*field;
  int fallback;
};

// The numbers stored ahead of the margin, in the order they are saved.
const FlagSetting kLeadingFlags[] = {
    {"ShowSettings", &CUserPrefs::m_bShowSettings, 1},
    {"UseCustomInput", &CUserPrefs::m_bUseCustomInput, 0},
    {"UseCustomTransformers", &CUserPrefs::m_bUseCustomTransformers, 0},
    {"DisableOptimization", &CUserPrefs::m_bDisableOptimization, 0},
    {"ManualOptStartPoint", &CUserPrefs::m_bManualOptStartPoint, 0},
    {"SIUnitsFlag", &CUserPrefs::m_bSIUnits, 0},
};
}  // namespace

bool CUserPrefs::LoadFromRegistry(CWinApp* app, const char* section) {
  // Held through the groups' loads too, so their decimal texts parse with a point.
  CQorCLocale cLocale;
  for (const FlagSetting& flag : kLeadingFlags) {
    this->*flag.field = ReadProfileNumber(app, section, flag.name, flag.fallback);
  }
  m_dDefaultMargin = LeadingNumber(ReadProfileText(app, section, "DefaultMargin", ""));
  m_bNonMargin = ReadProfileNumber(app, section, "NonMarginFlag", 1);
  // The flag overrides any stored margin: flag 7 with "1.5" gives 0. With the flag at 0, a stored
  // "0" or unreadable text gives 3.0.
  if (m_bNonMargin != 0) {
    m_dDefaultMargin = 0.0;
  } else if (m_dDefaultMargin == 0.0) {
    m_dDefaultMargin = kFallbackMargin;
  }
  m_eCoreRegion = static_cast<ECoreRegionType>(ReadProfileNumber(app, section, "CoreRegion", eRegionAmericas));

  for (CPrefBase* group : Groups()) group->LoadFromRegistry(app, section);
  return true;
}

bool CUserPrefs::SaveToRegistry(CWinApp* app, const char* section) {
  CQorCLocale cLocale;
  for (const FlagSetting& flag : kLeadingFlags) WriteProfileNumber(app, section, flag.name, this->*flag.field);
  WriteProfileText(app, section, "DefaultMargin", PrintNumber("%g", m_dDefaultMargin));
  WriteProfileNumber(app, section, "NonMarginFlag", m_bNonMargin);
  WriteProfileNumber(app, section, "CoreRegion", m_eCoreRegion);

  for (CPrefBase* group : Groups()) group->SaveToRegistry(app, section);
  return true;
}

double CUserPrefs::GetDefaultMargin() const { return m_bNonMargin == 0 ? m_dDefaultMargin : kFallbackMargin; }

std::array<CPrefBase*, 5> CUserPrefs::Groups() {
  return {&m_Colors, &m_CustomInput, &m_CustomTrans, &m_UserDiode, &m_UserBias};
}
