/*
 * Keeps one process-wide copy of the module's instance pointers. PublishModuleInstances replaces
 * the whole set, and each accessor reads its own pointer from that copy.
 */
#include "framework/accessors.h"

#include "framework/module_instances.h"

namespace {
// Written only at attach and detach, on the host's main thread.
qordata::ModuleInstances& Published() {
  // A function-local static is constructed on first use, so the accessors work before anything is
  // published and then return the default-initialised pointers.
  static qordata::ModuleInstances instances;
  return instances;
}
}  // namespace

// Copies the whole set in one assignment, so publishing an empty set clears every accessor at
// once.
void qordata::PublishModuleInstances(const ModuleInstances& instances) { Published() = instances; }

CCapacityDB* GetCapacityDB() { return Published().capacity; }
CQorCompDB* GetCompDB() { return Published().devices; }
CCompEffDB* GetEffDB() { return Published().efficiency; }
CTrfDB* GetTransDB() { return Published().cores; }
CErrorDB* GetErrorDB() { return Published().messages; }
COPLTable* GetOPLDB() { return Published().limits; }
CUserRecDB* GetUdfDB() { return Published().templateDesign; }
CDesignPictDB* GetDesignPictDB() { return Published().designPictures; }
CCompPictDB* GetCompPictDB() { return Published().componentPictures; }
