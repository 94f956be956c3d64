/*
 * Builds a database file's path from its kind's string resource, and reads a binary file, turning
 * any CException into last error 81 and a return of 0.
 */
#include "module/database_files.h"

#include "components/db_kinds.h"
#include "platform/exceptions.h"
#include "platform/string_table.h"

CString KindPath(const CString& folder, const char* kind) {
  return folder + qordata::ResourceString(FindDbKind(kind)->fileNameString);
}

int ReadBinaryFile(IQorAbstractDB& db, const CString& path) {
  db.SetFileName(path);
  try {
    return db.ReadBinary(path);
  } catch (CException& e) {
    db.SetLastError(81, e);
    return 0;
  }
}
