// Scope guards over the process-wide C library locale. The module's own files do
// not depend on them (column_codec.h reads and writes numbers with a point in any
// locale); they remain for hosts and for the loads that the interface wraps in
// them. Numbers shown to the user follow the user's locale.
//
// A guard puts back, when it ends, the locale that was in force when it began, so
// guards nest: a C guard inside a C guard leaves "C" in force for the outer one.
#pragma once

#include "platform/cstring.h"
#include "platform/export.h"

enum ELocaleType { eLocaleC = 0, eLocaleUser = 1 };

class QORDATA_API CQorLocale {
 public:
  virtual ~CQorLocale();
  CQorLocale(const CQorLocale&) = default;
  CQorLocale& operator=(const CQorLocale&) = default;

  // Sets "C"; returns the kind then in force (0). A bare switch, not a guard.
  static int SetCLocale();
  // Sets "C" and then the user's default; returns 1 unless the default is itself "C".
  static int SetUserLocale();
  // Fixed point with `decimals` decimals in the locale in force (for display).
  static CString DoubleToString(double value, int decimals);
  // 1 and `value` set when the whole text (leading blanks allowed) is a number in
  // the locale in force and within range; otherwise 0 and `value` unchanged (for
  // what a user typed; stored numbers go through ReadWholeNumber of column_codec.h).
  static int StringToDouble(const char* text, double& value);

 protected:
  // Notes the locale in force, then switches with `switchLocale` and stores the
  // kind it returns.
  explicit CQorLocale(int (*switchLocale)());
  static int GetLocaleType(const char* name);
  // Puts back the locale that was in force when the guard began.
  void RestoreLocale();

  ELocaleType m_eType;
  CString m_strPrevious;
};

class QORDATA_API CQorCLocale : public CQorLocale {
 public:
  CQorCLocale();
  CQorCLocale(const CQorCLocale&) = default;
  CQorCLocale& operator=(const CQorCLocale&) = default;
  ~CQorCLocale() override = default;
};

class QORDATA_API CQorUserLocale : public CQorLocale {
 public:
  CQorUserLocale();
  CQorUserLocale(const CQorUserLocale&) = default;
  CQorUserLocale& operator=(const CQorUserLocale&) = default;
  ~CQorUserLocale() override = default;
};
