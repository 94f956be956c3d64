/*
 * Ties the module's databases to the library's load and unload. On load, the constructor function
 * sets up the computed constants, the unit and variable registries and the presets, then attaches;
 * attach builds the application object, whose InitInstance creates eleven empty databases and
 * publishes nine of them. On unload, detach deletes the object; its destructor runs ExitInstance,
 * which unpublishes the instances before releasing them.
 */
#include "module/module_app.h"

#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/opl_table.h"
#include "components/opt_lim_db.h"
#include "components/picture_db.h"
#include "components/power_lim_db.h"
#include "components/trf_db.h"
#include "design/user_rec_db.h"
#include "framework/module_instances.h"
#include "prefs/presets.h"
#include "variables/qor_const.h"
#include "variables/uom.h"
#include "variables/uom_factory.h"
#include "variables/var_def.h"
#include "variables/var_factory.h"

namespace {
// The attached application object, or null. Never destroyed by static
// destructors: detach may run after them.
CQorDataExtApp*& TheApp() {
  static CQorDataExtApp* app = nullptr;
  return app;
}

// Runs when the library is loaded, before any host call: the computed constants,
// the unit and variable-definition registries, the presets, then the application
// object with its (empty) databases.
__attribute__((constructor)) void LoadModule() {
  CQorConst::InitComputed();
  qordata::InitUomFactory();
  qordata::InitVarFactory();
  qordata::InitPresets();
  // Called last, after the registries and presets are set up.
  QorDataExtAttach();
}

__attribute__((destructor)) void UnloadModule() { QorDataExtDetach(); }
}  // namespace

CQorDataExtApp::CQorDataExtApp() : CWinApp(kExtension) {}

// A failed attach runs ExitInstance and then this destructor runs it again; resetting an empty
// unique_ptr does nothing, so the second run is harmless.
CQorDataExtApp::~CQorDataExtApp() { ExitInstance(); }

bool CQorDataExtApp::InitInstance() {
  m_pCapacityDB = std::make_unique<CCapacityDB>();
  m_pCompDB = std::make_unique<CQorCompDB>();
  m_pEffDB = std::make_unique<CCompEffDB>();
  m_pTransDB = std::make_unique<CTrfDB>();
  m_pErrorDB = std::make_unique<CErrorDB>();
  m_pPowerLimDB = std::make_unique<CPowerLimDB>();
  m_pOptLimDB = std::make_unique<COptLimDB>();
  m_pOPLTable = std::make_unique<COPLTable>();
  m_pUdfDB = std::make_unique<CUserRecDB>();
  m_pDesignPictDB = std::make_unique<CDesignPictDB>();
  m_pCompPictDB = std::make_unique<CCompPictDB>();
  // The power limit and option limit databases are created but left out of the published list.
  qordata::PublishModuleInstances({m_pCapacityDB.get(), m_pCompDB.get(), m_pEffDB.get(), m_pTransDB.get(),
                                   m_pErrorDB.get(), m_pOPLTable.get(), m_pUdfDB.get(), m_pDesignPictDB.get(),
                                   m_pCompPictDB.get()});
  return true;
}

int CQorDataExtApp::ExitInstance() {
  // Unpublishing first means the accessors return null before any database is freed.
  qordata::PublishModuleInstances({});
  m_pCapacityDB.reset();
  m_pCompDB.reset();
  m_pEffDB.reset();
  m_pTransDB.reset();
  m_pErrorDB.reset();
  m_pPowerLimDB.reset();
  m_pOptLimDB.reset();
  m_pOPLTable.reset();
  m_pUdfDB.reset();
  m_pDesignPictDB.reset();
  m_pCompPictDB.reset();
  return 0;
}

void QorDataExtAttach() {
  // A second attach keeps the existing object.
  if (TheApp() != nullptr) return;
  auto app = std::make_unique<CQorDataExtApp>();
  if (!app->InitInstance()) {
    app->ExitInstance();
    return;
  }
  // TheApp takes ownership from the unique_ptr; detach deletes it.
  TheApp() = app.release();
}

void QorDataExtDetach() {
  delete TheApp();
  // Deleting null does nothing, so repeated detaches are harmless.
  TheApp() = nullptr;
}
