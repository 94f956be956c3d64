// Where the accessors of accessors.h find the module's global databases. The
// module object, above every subsystem, creates the instances and publishes them
// here when it is attached; it withdraws them (publishes an empty set) before it
// deletes them. Only the module object calls this.
#pragma once

#include "framework/accessors.h"

namespace qordata {

struct ModuleInstances {
  CCapacityDB* capacity = nullptr;
  CQorCompDB* devices = nullptr;
  CCompEffDB* efficiency = nullptr;
  CTrfDB* cores = nullptr;
  CErrorDB* messages = nullptr;
  COPLTable* limits = nullptr;
  CUserRecDB* templateDesign = nullptr;
  CDesignPictDB* designPictures = nullptr;
  CCompPictDB* componentPictures = nullptr;
};

void PublishModuleInstances(const ModuleInstances& instances);

}  // namespace qordata
