// The text form of the efficiency database, read as a file would give it.
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

QORDATA_FUZZ_TARGET(eff_db_text) { FuzzTextDatabase("elf", data, size); }
