/*
 * Splits and joins paths by their separators; '\\' counts as one only on Windows.
 */
#include "platform/filesystem.h"


namespace qordata {

bool IsPathSeparator(char c) {
#ifdef _WIN32
  if (c == '\\') return true;
#endif
  return c == '/';
}

CString JoinPath(const char* folder, const char* name) {
  CString joined(folder);
  if (joined.IsEmpty() || !IsPathSeparator(joined[joined.GetLength() - 1])) joined += kPathSeparator;
  return joined + name;
}

int LastPathSeparator(const char* path) {
  int last = -1;
  // The null check sits in the loop condition, so a null path gives -1 like one with no separator.
  for (int i = 0; path != nullptr && path[i] != '\0'; ++i) {
    if (IsPathSeparator(path[i])) last = i;
  }
  return last;
}

CString FolderOf(const char* path) {
  CString whole(path);
  const int slash = LastPathSeparator(path);
  // "C:\name": the folder is the drive's root, separator kept.
  if (slash == 2 && whole[1] == ':') return whole.Left(3);
  if (slash < 0) return CString(".");
  // A separator at position 0 leaves the root: "/name" gives "/", while "a/" gives "a".
  return slash == 0 ? whole.Left(1) : whole.Left(slash);
}

std::filesystem::path NativePath(const std::string& utf8) { return std::filesystem::u8path(utf8); }

}  // namespace qordata
