// The module's compiled-in variable definitions, in table order. The registry
// (var_def.h) copies them; nothing modifies them.
#pragma once

#include "variables/var_def.h"

extern const CQorVarDef kVarDefTable[];
extern const int kVarDefCount;
