// qordata._core: the compiled part of the Python package `qordata`.
#include "python/bindings.h"

PYBIND11_MODULE(_core, module) {
  module.doc() = "The QorDataExt library: component databases, designs and the start-up load.";
  BindErrors(module);
  BindDatabases(module);
  BindDesigns(module);
  BindFolder(module);
}
