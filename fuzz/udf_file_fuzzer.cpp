// The text user data file, read on top of the default template; a design that
// reads is written and must read back.
#include "design/user_rec_db.h"
#include "fuzz/design_fuzz.h"
#include "fuzz/fuzz_target.h"

QORDATA_FUZZ_TARGET(udf_file) { FuzzDesignFile("design.UDF", data, size); }
