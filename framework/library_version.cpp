/*
 * Reports the interface version the library itself was compiled with.
 */
#include "framework/library_version.h"

void GetLibraryVersion(int& major, int& minor, int& patch) {
  major = QORDATA_VERSION_MAJOR;
  minor = QORDATA_VERSION_MINOR;
  patch = QORDATA_VERSION_PATCH;
}
