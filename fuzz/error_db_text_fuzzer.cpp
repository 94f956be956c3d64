// The text form of the error message database, read as a file would give it.
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

QORDATA_FUZZ_TARGET(error_db_text) { FuzzTextDatabase("err", data, size); }
