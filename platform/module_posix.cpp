#include "platform/module.h"

#include <cstring>
#include <limits.h>
#include <unistd.h>

namespace qordata {

CString GetExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return CString();
  return CString(buffer, static_cast<int>(n));
}

ModuleProductVersion GetModuleProductVersion() {
  return {QORDATA_MODULE_VERSION_MAJOR, QORDATA_MODULE_VERSION_MINOR, QORDATA_MODULE_VERSION_BUILD,
          QORDATA_MODULE_VERSION_PRIVATE};
}
CString GetSystemErrorText(int osError) {
  char buffer[256];
  // The GNU strerror_r returns the text, possibly not in the buffer.
  // An unknown number has no description; its text ("Unknown error 99999") is
  // worded in the user's language, so it cannot be told by its words.
  if (strerrordesc_np(osError) == nullptr) return CString();
  const char* text = strerror_r(osError, buffer, sizeof buffer);
  return CString(text != nullptr ? text : "");
}

}  // namespace qordata
