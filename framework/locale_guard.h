// Scope guards over the process-wide C library locale. Files are read and written
// under CQorCLocale (a point as decimal separator whatever the user's settings);
// numbers shown to the user follow the user's locale.
//
// A guard does not remember the locale it replaced: CQorCLocale always leaves the
// user's default locale in force when it ends; CQorUserLocale leaves "C".
#pragma once

#include "platform/cstring.h"
#include "platform/export.h"

enum ELocaleType { eLocaleC = 0, eLocaleUser = 1 };

class QORDATA_API CQorLocale {
 public:
  virtual ~CQorLocale();
  CQorLocale(const CQorLocale&) = default;
  CQorLocale& operator=(const CQorLocale&) = default;

  // Sets "C"; returns the kind then in force (0).
  static int SetCLocale();
  // Sets "C" and then the user's default; returns 1 unless the default is itself "C".
  static int SetUserLocale();
  // Fixed point with `decimals` decimals in the locale in force.
  static CString DoubleToString(double value, int decimals);
  // 1 and `value` set when the whole text (leading blanks allowed) is a number in
  // the locale in force and within range; otherwise 0 and `value` unchanged.
  static int StringToDouble(const char* text, double& value);

 protected:
  explicit CQorLocale(int kind) : m_eType(static_cast<ELocaleType>(kind)) {}
  static int GetLocaleType(const char* name);
  void RestoreLocale();

  ELocaleType m_eType;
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
