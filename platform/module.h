// What the module knows about the process it runs in: the application folder,
// its own product version, and the system's error texts.
#pragma once

#include "platform/cstring.h"

namespace qordata {

// The full path of the running executable ("/usr/bin/host"); empty when unknown.
CString GetExecutablePath();

// The application folder without a trailing '/': the folder of the running
// executable, or the value of QORDATA_APP_DIR when that is set and not empty.
// Empty when neither can be had.
CString GetApplicationFolder();

// The module's product version (4.0.0.1): compiled in from the build on Linux,
// read from the module's version resource on Windows (all zero when it has none).
struct ModuleProductVersion {
  int major, minor, build, priv;
};
ModuleProductVersion GetModuleProductVersion();

// The system's text for an errno value; empty when the system has none.
CString GetSystemErrorText(int osError);

}  // namespace qordata
