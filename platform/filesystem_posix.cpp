/*
 * Implements the path queries and the file and folder changes on plain POSIX calls. The failures
 * leave errno as those calls set it, which the tests check for mkdir, unlink and mkstemp.
 */
#include "platform/filesystem.h"

#include <fcntl.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qordata {

PathKind GetPathKind(const char* path) {
  struct stat st;
  // stat follows links, so a dangling link is missing and a link to a file is regular.
  if (path == nullptr || *path == '\0' || ::stat(path, &st) != 0) return PathKind::missing;
  if (S_ISREG(st.st_mode)) return PathKind::regular;
  return S_ISDIR(st.st_mode) ? PathKind::directory : PathKind::other;
}

bool IsWritable(const char* path) { return path != nullptr && ::access(path, W_OK) == 0; }

bool RemoveFile(const char* path) { return ::unlink(path) == 0; }

bool RenameFile(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool SyncFileToDisk(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  return synced;
}

bool SyncFolder(const char* path) {
  // O_DIRECTORY makes a path that is not a folder fail to open, so it is never synced.
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  return synced;
}

bool CreateFolder(const char* path, unsigned mode) { return ::mkdir(path, mode) == 0; }

CString CanonicalPath(const char* path) {
  char resolved[PATH_MAX];
  // realpath writes at most PATH_MAX bytes, so the buffer holds any result.
  return path != nullptr && ::realpath(path, resolved) ? CString(resolved) : CString();
}

CString FollowLink(const char* path) {
  struct stat st;
  // lstat looks at the link itself. Any other entry, or one that cannot be looked at, comes back
  // as given.
  if (::lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return CString(path);
  CString target = CanonicalPath(path);
  return target.IsEmpty() ? CString(path) : target;
}

unsigned ModeFor(const char* target) {
  struct stat st;
  // Only the permission bits (07777) are kept, not the file type.
  if (::stat(target, &st) == 0) return st.st_mode & 07777;
  // The umask can only be read by setting it.
  mode_t mask = ::umask(0);
  ::umask(mask);
  // With umask 022 this gives 0644; with 027 it gives 0640.
  return 0666 & ~mask;
}

CString CreateUniqueFile(const char* folder, const char* prefix, unsigned mode) {
  // mkstemp replaces the six trailing X characters in place and creates the file exclusively with
  // mode 0600, before fchmod applies the mode asked for.
  std::string pattern = std::string(folder) + "/" + prefix + "XXXXXX";
  int fd = ::mkstemp(&pattern[0]);
  if (fd < 0) return CString();
  ::fchmod(fd, mode);
  ::close(fd);
  return CString(std::move(pattern));
}

CString TemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  return CString(base && *base ? base : "/tmp");
}

CString CreateUniqueFolder(const char* parent, const char* prefix) {
  std::string pattern = std::string(parent) + "/" + prefix + "XXXXXX";
  // mkdtemp makes the folder with mode 0700: nobody else can see what goes in.
  return ::mkdtemp(&pattern[0]) != nullptr ? CString(std::move(pattern)) : CString();
}

bool RemoveFolder(const char* path) { return ::rmdir(path) == 0; }

}  // namespace qordata
