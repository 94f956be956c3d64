// The unit registry's start, which the module's load sequence calls.
#pragma once

namespace qordata {
// Makes sure the process-wide unit registry exists and is filled.
void InitUomFactory();
}  // namespace qordata
