// A folder held open by handle, so that what is listed and removed inside it
// happens in that very folder, whatever its path comes to name meanwhile (another
// folder moved in, a link put in its place).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cstring.h"

namespace qordata {

class CFolderHandle {
 public:
  CFolderHandle() = default;
  ~CFolderHandle();
  CFolderHandle(const CFolderHandle&) = delete;
  CFolderHandle& operator=(const CFolderHandle&) = delete;

  // Opens the folder `path` names; false (errno set) when it is missing, not a
  // folder, or a link, which is never followed.
  bool Open(const char* path);
  bool IsOpen() const;

  // The names of the folder's entries that match the shell pattern `pattern`
  // ('*', '?', "[...]"; a leading point is matched like any character), in no
  // particular order, without "." and "..". Empty when not open.
  std::vector<CString> List(const char* pattern) const;

  // Removes the entry `name` directly inside the folder when it is a regular file;
  // a link of that name is neither followed nor removed. False when nothing was
  // removed, and always for a name that holds a '/' (on Windows a '\\' too).
  bool RemoveRegularFile(const char* name) const;

 private:
  // An open descriptor on Linux; on Windows a folder handle that keeps the folder
  // from being moved or removed, and the folder's path.
  intptr_t m_fd = -1;
  CString m_path;
};

}  // namespace qordata
