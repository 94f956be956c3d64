#include "prefs/presets.h"

void InitPresets() { CPrefBiases::UserDefined = CBias(eBiasUserDefined); }
