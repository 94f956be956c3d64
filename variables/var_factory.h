// The definition registry's start, which the module's load sequence calls.
#pragma once

namespace qordata {
// Makes sure the process-wide definition registry exists and is filled.
void InitVarFactory();
}  // namespace qordata
