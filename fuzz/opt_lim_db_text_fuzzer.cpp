// The text form of the optimization limit definition database, read as a file would give it.
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

QORDATA_FUZZ_TARGET(opt_lim_db_text) { FuzzTextDatabase("opl", data, size); }
