#include "platform/module.h"

#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <unistd.h>

CString GetExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return CString();
  return CString(buffer, static_cast<int>(n));
}

CString GetApplicationFolder() {
  const char* overridden = std::getenv("QORDATA_APP_DIR");
  if (overridden != nullptr && *overridden != '\0') {
    CString folder(overridden);
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/') folder = folder.Left(folder.GetLength() - 1);
    return folder;
  }
  CString exe = GetExecutablePath();
  int slash = exe.ReverseFind('/');
  return slash < 0 ? CString() : exe.Left(slash);
}

ModuleProductVersion GetModuleProductVersion() {
  return {QORDATA_VERSION_MAJOR, QORDATA_VERSION_MINOR, QORDATA_VERSION_BUILD, QORDATA_VERSION_PRIVATE};
}

CString GetSystemErrorText(int osError) {
  char buffer[256];
  // The GNU strerror_r returns the text, possibly not in the buffer.
  const char* text = strerror_r(osError, buffer, sizeof buffer);
  if (text == nullptr || std::strncmp(text, "Unknown error", 13) == 0) return CString();
  return CString(text);
}
