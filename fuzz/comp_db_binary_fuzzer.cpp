// The binary form of the device parameter database, read as a file would give it.
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

QORDATA_FUZZ_TARGET(comp_db_binary) { FuzzBinaryDatabase("jax", data, size); }
