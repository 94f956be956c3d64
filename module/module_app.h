// The module's application object: it creates the global databases, empty, when
// the module is attached to the process and deletes them when it is detached.
// The accessors of framework/accessors.h hand them out in between.
#pragma once

#include <memory>

#include "framework/accessors.h"
#include "platform/win_app.h"

// The two instances without an accessor.
class CPowerLimDB;
class COptLimDB;

class CQorDataExtApp : public CWinApp {
 public:
  CQorDataExtApp();
  ~CQorDataExtApp() override;

  // Creates the eleven instances in their fixed order (capacitor list first,
  // component pictures last). True on success.
  virtual bool InitInstance();
  // Deletes them in the same order.
  virtual int ExitInstance();

  std::unique_ptr<CCapacityDB> m_pCapacityDB;
  std::unique_ptr<CQorCompDB> m_pCompDB;
  std::unique_ptr<CCompEffDB> m_pEffDB;
  std::unique_ptr<CTrfDB> m_pTransDB;
  std::unique_ptr<CErrorDB> m_pErrorDB;
  std::unique_ptr<CPowerLimDB> m_pPowerLimDB;
  std::unique_ptr<COptLimDB> m_pOptLimDB;
  std::unique_ptr<COPLTable> m_pOPLTable;
  std::unique_ptr<CUserRecDB> m_pUdfDB;
  std::unique_ptr<CDesignPictDB> m_pDesignPictDB;
  std::unique_ptr<CCompPictDB> m_pCompPictDB;
};

// Creates the module's application object and with it the global instances,
// empty, in their fixed order; a second call does nothing. The library calls it
// when it is loaded; tests may call it explicitly.
void QorDataExtAttach();
// Deletes the application object and the instances (in the same order); the
// accessors return null afterwards.
void QorDataExtDetach();
