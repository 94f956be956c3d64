// The version of the library's interface: what a host compiles and links against.
// It is not the module's product version (4.0.0.1, GetFileVersion in
// framework/app_version.h), which the database files carry.
//
// The major number changes when a host built against an earlier major must be
// rebuilt (the shared library's soname carries it); the minor when the interface
// grows and hosts built against it keep working; the patch for a fix that leaves
// the interface as it was. CHANGELOG.md says what each version changed.
//
// This header is the one place the figures are kept: the build reads them from
// here for the soname and the package versions.
#pragma once

#include "platform/export.h"

#define QORDATA_VERSION_MAJOR 6
#define QORDATA_VERSION_MINOR 0
#define QORDATA_VERSION_PATCH 0

// The interface version of the library loaded at run time, to compare with the
// QORDATA_VERSION_* macros of the header a host was compiled against.
QORDATA_API void GetLibraryVersion(int& major, int& minor, int& patch);
