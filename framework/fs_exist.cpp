/*
 * Answers questions about paths and file names. The checks that touch the filesystem classify the
 * path through the platform's GetPathKind and, for IsReadOnly, IsWritable. The device table, the
 * character test of IsValidName and the extension helpers work on the text alone, comparing
 * without regard to case.
 */
#include "framework/fs_exist.h"

#include <cstring>

#include "platform/filesystem.h"
#include "platform/string_format.h"

namespace {
const char* const kDeviceNames[] = {"CON",  "PRN",  "AUX",  "CLOCK$", "NUL",  "COM1", "COM2", "COM3",
                                    "COM4", "COM5", "COM6", "COM7",   "COM8", "COM9", "LPT1", "LPT2",
                                    "LPT3", "LPT4", "LPT5", "LPT6",   "LPT7", "LPT8", "LPT9"};
}  // namespace

bool CQorFSExist::FileExists(const char* path) {
  qordata::PathKind kind = qordata::GetPathKind(path);
  return kind != qordata::PathKind::missing && kind != qordata::PathKind::directory;
}

bool CQorFSExist::DirExists(const char* path) { return qordata::GetPathKind(path) == qordata::PathKind::directory; }

bool CQorFSExist::IsSystemFile(const char* path) { return qordata::GetPathKind(path) == qordata::PathKind::other; }

bool CQorFSExist::IsReadOnly(const char* path) {
  return qordata::GetPathKind(path) != qordata::PathKind::missing && !qordata::IsWritable(path);
}

bool CQorFSExist::IsDeviceName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  for (const char* device : kDeviceNames) {
    if (qordata::CompareNoCase(name, device) == 0) return true;
  }
  return false;
}

bool CQorFSExist::IsValidName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  if (std::strpbrk(name, "<>:\"/\\|*?") != nullptr) return false;
  return qordata::GetPathKind(name) != qordata::PathKind::other;
}

bool CQorFSExist::CheckBackslash(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  // The empty check above keeps strlen(path) - 1 from wrapping around.
  return qordata::IsPathSeparator(path[std::strlen(path) - 1]);
}

bool FilenameHasExtension(const char* name, const char* ext) {
  if (name == nullptr || ext == nullptr) return false;
  size_t n = std::strlen(name), e = std::strlen(ext);
  // e <= n keeps the comparison start inside `name`. An empty `ext` matches any name.
  return e <= n && qordata::CompareNoCase(name + (n - e), ext) == 0;
}

bool IsUDF(const char* name) { return FilenameHasExtension(name, ".UDF"); }

CString ForceFileExt(const char* name, const char* ext) {
  if (name == nullptr) return CString();
  CString out(name);
  if (ext == nullptr) return out;
  int point = out.ReverseFind('.');
  // Only a point with at most three characters after it counts as an extension: "my.design.file"
  // keeps ".file" and gets ".udx" appended.
  if (point >= 0 && out.GetLength() - point - 1 <= 3) out = out.Left(point);
  // The point is added only when `ext` lacks one, so "udx" and ".udx" give the same name.
  if (*ext != '.') out += '.';
  return out + ext;
}
