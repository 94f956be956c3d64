/*
 * Keeps the folder as a descriptor opened by Open, and resolves every List and RemoveRegularFile
 * call relative to it, so both act on the folder first opened even after its path names something
 * else.
 */
#include "platform/folder_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace qordata {

CFolderHandle::~CFolderHandle() {
  if (m_fd >= 0) ::close(static_cast<int>(m_fd));
}

bool CFolderHandle::Open(const char* path) {
  if (m_fd >= 0) ::close(static_cast<int>(m_fd));
  // O_NOFOLLOW makes a link as the last component fail and O_DIRECTORY refuses anything but a
  // folder; on failure open returns -1, so the object is left closed.
  m_fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  return m_fd >= 0;
}

bool CFolderHandle::IsOpen() const { return m_fd >= 0; }

std::vector<CString> CFolderHandle::List(const char* pattern) const {
  std::vector<CString> names;
  // The listing consumes its own handle; ours stays for the removals.
  int listFd = m_fd < 0 ? -1 : ::dup(static_cast<int>(m_fd));
  DIR* listing = listFd < 0 ? nullptr : ::fdopendir(listFd);
  if (listing == nullptr) {
    // fdopendir failed, so the duplicate still belongs to this code.
    if (listFd >= 0) ::close(listFd);
    return names;
  }
  // The copy shares the offset of ours, which an earlier listing left at the end.
  ::rewinddir(listing);
  while (const dirent* entry = ::readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (::fnmatch(pattern, entry->d_name, 0) == 0) names.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  return names;
}

bool CFolderHandle::RemoveRegularFile(const char* name) const {
  if (m_fd < 0 || name == nullptr || std::strchr(name, '/') != nullptr) return false;
  struct stat st;
  // AT_SYMLINK_NOFOLLOW looks at a link itself, which is never S_ISREG, so links and folders are
  // refused before unlinkat.
  return ::fstatat(static_cast<int>(m_fd), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && ::unlinkat(static_cast<int>(m_fd), name, 0) == 0;
}

}  // namespace qordata
