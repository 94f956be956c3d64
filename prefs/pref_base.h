// CPrefBase: one group of the user's preferences, kept as named values in a
// section of the host's application profile (platform/win_app.h).
#pragma once

#include "platform/export.h"
#include "platform/win_app.h"

class QORDATA_API CPrefBase {
 public:
  virtual ~CPrefBase();

  // Reads the group's values from `section` of `app`'s profile. False when a
  // value the group needs is missing; what the group keeps then is its own rule.
  virtual bool LoadFromRegistry(CWinApp* app, const char* section) = 0;
  // Writes the group's values to `section` of `app`'s profile.
  virtual bool SaveToRegistry(CWinApp* app, const char* section) = 0;

  // The number stored as the text `name`: false, `out` unchanged, when there is no
  // such text; else `out` := the decimal number the text begins with (0 when it
  // begins with none) and true. A point is the decimal separator in every locale.
  static bool ReadDouble(CWinApp* app, const char* section, const char* name, double& out);
  // Stores `value` as the text "%g" makes of it in the C locale (six significant
  // digits: 0.123456789 as "0.123457"), whatever locale is in force.
  static void WriteDouble(CWinApp* app, const char* section, const char* name, double value);

 protected:
  CPrefBase() = default;
  CPrefBase(const CPrefBase&) = default;
  CPrefBase& operator=(const CPrefBase&) = default;
};
