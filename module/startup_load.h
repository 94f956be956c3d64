// The start-up load: every global database filled from the database folder, in a
// fixed order, with a message box for each failure the user must know about.
#pragma once

#include "platform/cstring.h"
#include "platform/export.h"

// The database folder: the application folder, '/', "QorData", '/'.
QORDATA_API CString GetDefaultDirDB();
// LoadAllDB(GetDefaultDirDB()).
QORDATA_API int LoadAllDB();
// Loads error messages (if still empty), the default template (if still empty),
// capacitor list, devices, efficiency, cores, the optimization-limit table and the
// pictures from `folder`, given with or without its trailing '/'. 1 when everything
// needed was loaded; 0 at the first fatal failure, the databases loaded before it
// staying loaded.
QORDATA_API int LoadAllDB(CString folder);
// Only the error messages from the default folder, when still empty.
QORDATA_API int LoadErrorDB();
// Only the default template, when the design database is still empty.
QORDATA_API int LoadPSSDT();
// Writes nothing; always 1.
QORDATA_API int SaveAllDB(CString folder);
// Compares two text database files line by line after their headers, writing each
// differing pair to standard output (unscrambled when `deciphered`). 1 when equal.
QORDATA_API int CompareDatabases(CString file1, CString file2, int deciphered);
