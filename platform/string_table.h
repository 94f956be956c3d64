// The module's string table: texts compiled in under numeric IDs (file names,
// enumeration names, messages). The table itself lives in resources/.
#pragma once

#include "platform/cstring.h"

namespace qordata {

// Fills `text` and returns true when the table holds `id`; otherwise leaves `text`
// empty and returns false.
bool LoadResourceString(unsigned id, CString& text);

// The text of `id`, or an empty string.
CString ResourceString(unsigned id);

}  // namespace qordata
