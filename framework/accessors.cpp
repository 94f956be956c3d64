#include "framework/accessors.h"

#include <memory>

#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/trf_db.h"
#include "design/user_rec_db.h"
#include "variables/qor_const.h"

namespace {
// The instances, owned here from attach to detach. Classes not yet part of the
// module have no instance.
struct Instances {
  std::unique_ptr<CCapacityDB> capacity;
  std::unique_ptr<CQorCompDB> devices;
  std::unique_ptr<CTrfDB> cores;
  std::unique_ptr<CUserRecDB> design;
  bool attached = false;
};

// Never destroyed: the library's unload hook may run after static destructors.
Instances& Module() {
  static Instances* instances = new Instances;
  return *instances;
}

// Module load: constants first, then the instances. Runs before any host call.
__attribute__((constructor)) void LoadModule() {
  CQorConst::InitComputed();
  QorDataExtAttach();
}

__attribute__((destructor)) void UnloadModule() { QorDataExtDetach(); }
}  // namespace

CCapacityDB* GetCapacityDB() { return Module().capacity.get(); }
CQorCompDB* GetCompDB() { return Module().devices.get(); }
CCompEffDB* GetEffDB() { return nullptr; }
CTrfDB* GetTransDB() { return Module().cores.get(); }
CErrorDB* GetErrorDB() { return nullptr; }
COPLTable* GetOPLDB() { return nullptr; }
CUserRecDB* GetUdfDB() { return Module().design.get(); }
CDesignPictDB* GetDesignPictDB() { return nullptr; }
CCompPictDB* GetCompPictDB() { return nullptr; }

void QorDataExtAttach() {
  Instances& m = Module();
  if (m.attached) return;
  m.capacity = std::make_unique<CCapacityDB>();
  m.devices = std::make_unique<CQorCompDB>();
  m.cores = std::make_unique<CTrfDB>();
  m.design = std::make_unique<CUserRecDB>();
  m.attached = true;
}

void QorDataExtDetach() {
  Instances& m = Module();
  m.capacity.reset();
  m.devices.reset();
  m.cores.reset();
  m.design.reset();
  m.attached = false;
}
