// The units of design variables, for showing their values: the module's
// variable definitions name the unit of most template variables.
#pragma once

#include <string>

class CUDFRecord;

// The unit the variable's definition names ("V", "Gauss"); with `si`, for a
// variable whose value is shown converted to SI, the unit it is converted to
// ("mTesla"). Empty when no definition names one.
std::string VariableUnit(const CUDFRecord& record, bool si);
