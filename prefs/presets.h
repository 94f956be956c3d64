// The bias and diode presets as the module's load sequence sees them.
#pragma once

#include "prefs/bias_presets.h"
#include "prefs/diode_presets.h"

namespace qordata {
// Fills the presets for a freshly loaded module: the shared CPrefBiases::UserDefined
// takes its preset values again (the fixed presets never change). The module's load
// sequence calls it after the design constants; the presets are usable before that
// too, since they are built ahead of every other initialiser of the module.
void InitPresets();
}  // namespace qordata
