// The start-up load: every global database filled from the database folder, in a
// fixed order, with a message box for each failure the user must know about.
#pragma once

#include "platform/cstring.h"

// The database folder: the application folder, '/', "QorData", '/'.
CString GetDefaultDirDB();
// LoadAllDB(GetDefaultDirDB()).
int LoadAllDB();
// Loads error messages (if still empty), the default template (if still empty),
// capacitor list, devices, efficiency, cores, the optimization-limit table and the
// pictures from `folder` (ending in '/'). 1 when everything needed was loaded; 0 at
// the first fatal failure, the databases loaded before it staying loaded.
int LoadAllDB(CString folder);
// Only the error messages from the default folder, when still empty.
int LoadErrorDB();
// Only the default template, when the design database is still empty.
int LoadPSSDT();
// Writes nothing; always 1.
int SaveAllDB(CString folder);
// Compares two text database files line by line after their headers, writing each
// differing pair to standard output (unscrambled when `deciphered`). 1 when equal.
int CompareDatabases(CString file1, CString file2, int deciphered);
