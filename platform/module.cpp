/*
 * Finds the application folder: QORDATA_APP_DIR with trailing separators trimmed ("a//" gives "a",
 * "/" stays "/"), else the executable path cut before its last separator.
 */
#include "platform/module.h"

#include <cstdlib>

#include "platform/filesystem.h"

namespace qordata {

CString GetApplicationFolder() {
  const char* overridden = std::getenv("QORDATA_APP_DIR");
  if (overridden != nullptr && *overridden != '\0') {
    CString folder(overridden);
    while (folder.GetLength() > 1 && IsPathSeparator(folder[folder.GetLength() - 1])) folder = folder.Left(folder.GetLength() - 1);
    return folder;
  }
  CString exe = GetExecutablePath();
  const int slash = LastPathSeparator(exe);
  return slash < 0 ? CString() : exe.Left(slash);
}

}  // namespace qordata
