// qordata._core: the compiled part of the Python package `qordata`.
#include "python/bindings.h"

#include <string>

#include "framework/app_version.h"
#include "framework/library_version.h"

// Runs once, when Python first imports qordata._core; each Bind call adds its part of the module's
// classes and functions before the version texts are set.
PYBIND11_MODULE(_core, module) {
  module.doc() = "The QorDataExt library: component databases, designs and the start-up load.";
  BindErrors(module);
  BindDatabases(module);
  BindDesigns(module);
  BindFolder(module);
  BindFolderCheck(module);
  int major = 0, minor = 0, patch = 0;
  GetLibraryVersion(major, minor, patch);
  module.attr("__version__") = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  int build = 0, priv = 0;
  GetFileVersion(major, minor, build, priv);
  module.attr("module_version") = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) +
                                  "." + std::to_string(priv);
}
