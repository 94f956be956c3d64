// The binary form of the transformer core database, read as a file would give it.
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

QORDATA_FUZZ_TARGET(trf_db_binary) { FuzzBinaryDatabase("trf", data, size); }
