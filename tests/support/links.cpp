/*
 * Makes and recognises symbolic links: Windows uses the wide-character system calls and the
 * reparse-point attribute, elsewhere std::filesystem, with errors reported through error codes,
 * not exceptions.
 */
#include "tests/support/links.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/win32_util.h"
#else
#include <filesystem>
#include <system_error>
#endif

#ifdef _WIN32
bool MakeLink(const std::string& target, const std::string& link, bool folder) {
  // The unprivileged flag lets developer mode make links without elevation.
  const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  // IsLink checks again, since the system's report of success is not relied on.
  return CreateSymbolicLinkW(qordata::WidenUtf8(link.c_str()).c_str(), qordata::WidenUtf8(target.c_str()).c_str(),
                             flags) != 0 &&
         IsLink(link);
}

bool IsLink(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(qordata::WidenUtf8(path.c_str()).c_str());
  // Any reparse point counts, so a junction also reads as a link.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
#else
bool MakeLink(const std::string& target, const std::string& link, bool folder) {
  std::error_code error;
  if (folder) {
    std::filesystem::create_directory_symlink(target, link, error);
  } else {
    std::filesystem::create_symlink(target, link, error);
  }
  return !error && IsLink(link);
}

bool IsLink(const std::string& path) {
  std::error_code error;
  // Does not follow the link; any error, such as a missing path, gives false.
  return std::filesystem::is_symlink(path, error);
}
#endif
