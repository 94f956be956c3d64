// The binary form of the power interval database, read as a file would give it.
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

QORDATA_FUZZ_TARGET(power_lim_db_binary) { FuzzBinaryDatabase("pil", data, size); }
