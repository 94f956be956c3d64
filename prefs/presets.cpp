/*
 * Puts the shared user-defined bias back to its preset values.
 */
#include "prefs/presets.h"

void qordata::InitPresets() { CPrefBiases::UserDefined = CBias(eBiasUserDefined); }
