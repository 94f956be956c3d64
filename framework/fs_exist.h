// Checks on paths and names, and file-extension helpers. A null or empty argument
// gives false everywhere.
//
// This platform has no system or read-only attributes as such: a path "is a system
// file" when it exists and is neither a regular file nor a directory (a device,
// socket or pipe), and "is read-only" when it exists and the process may not write it.
#pragma once

#include "platform/cstring.h"
#include "platform/export.h"

class QORDATA_API CQorFSExist {
 public:
  static bool FileExists(const char* path);     // exists and is not a directory
  static bool DirExists(const char* path);      // exists and is a directory
  static bool IsSystemFile(const char* path);
  static bool IsReadOnly(const char* path);
  // The whole name is one of the 23 reserved device names, without regard to case.
  static bool IsDeviceName(const char* name);
  // No character of <>:"/\|*? and not an existing system entry that is not a file.
  static bool IsValidName(const char* name);
  // The last character is the path separator '/'.
  static bool CheckBackslash(const char* path);
};

// The last characters of `name`, as many as `ext` has, equal `ext` without regard to case.
QORDATA_API bool FilenameHasExtension(const char* name, const char* ext);
// FilenameHasExtension(name, ".UDF").
QORDATA_API bool IsUDF(const char* name);
// The name with an old extension of at most three characters removed and `ext`
// appended (a point put in front when `ext` lacks one). Null name: empty; null ext:
// the name unchanged.
QORDATA_API CString ForceFileExt(const char* name, const char* ext);
