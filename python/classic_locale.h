// Numbers as files hold them, whatever locale the Python session has chosen:
// for as long as it lives, the classic locale is in force, and the session's
// own locale comes back afterwards exactly as it was (the library's guards
// would leave the user's default behind, which a session may not have chosen).
#pragma once

#include "platform/cstring.h"
#include "platform/locale.h"

class ClassicLocale {
 public:
  ClassicLocale() : m_session(SetProcessLocale(nullptr)) { SetProcessLocale("C"); }
  ~ClassicLocale() { SetProcessLocale(m_session); }
  ClassicLocale(const ClassicLocale&) = delete;
  ClassicLocale& operator=(const ClassicLocale&) = delete;

 private:
  CString m_session;
};
