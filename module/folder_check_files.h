// The first pass of the folder check: each database file read into the check's
// own database as the start-up load reads it, telling what the read refuses or
// drops, what it cannot read at all, and what is missing.
#pragma once

#include "module/folder_check_context.h"
#include "platform/cstring.h"

namespace qordata {

// How many of the seven database files `folder` (ending in '/') holds.
int CountDatabaseFiles(const CString& folder);

// Reads every database file of `folder` into the check's databases, in the
// start-up load's order, reporting the findings of the file rules.
void ReadFolderFiles(const CString& folder, CFolderCheck& check);

}  // namespace qordata
