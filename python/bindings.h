// The parts of the Python module, each adding its classes and functions.
#pragma once

#include <pybind11/pybind11.h>

void BindErrors(pybind11::module_& module);
void BindDatabases(pybind11::module_& module);
void BindDesigns(pybind11::module_& module);
void BindFolder(pybind11::module_& module);
void BindFolderCheck(pybind11::module_& module);
