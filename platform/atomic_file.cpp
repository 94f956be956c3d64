#include "platform/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Writing through a link replaces the file it points to, not the link.
CString FollowLink(const char* path) {
  struct stat st;
  char resolved[PATH_MAX];
  if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path, resolved)) return CString(resolved);
  return CString(path);
}

mode_t ModeFor(const char* target) {
  struct stat st;
  if (::stat(target, &st) == 0) return st.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}
}  // namespace

CAtomicFile::~CAtomicFile() { Discard(); }

void CAtomicFile::Discard() {
  if (m_temporary.IsEmpty()) return;
  try {
    m_file.Close();
  } catch (CException&) {
  }
  ::unlink(m_temporary);
  m_temporary.Empty();
}

bool CAtomicFile::Open(const char* target, CFileException* error) {
  Discard();
  if (target == nullptr || *target == '\0') {
    if (error) *error = CFileException(ENOENT, target);
    return false;
  }
  m_target = FollowLink(target);
  // Replacing a file its owner made read-only would bypass that protection.
  if (::access(m_target, F_OK) == 0 && ::access(m_target, W_OK) != 0) {
    if (error) *error = CFileException(errno, target);
    return false;
  }
  int slash = m_target.ReverseFind('/');
  CString folder = slash < 0 ? CString(".") : (slash == 0 ? CString("/") : m_target.Left(slash));
  std::string pattern = (folder + "/.qortmpXXXXXX").str();
  int fd = ::mkstemp(&pattern[0]);
  if (fd < 0) {
    if (error) *error = CFileException(errno, target);
    return false;
  }
  ::fchmod(fd, ModeFor(m_target));
  ::close(fd);
  m_temporary = pattern;
  if (!m_file.Open(m_temporary, CFile::modeWrite | CFile::modeCreate, error)) {
    ::unlink(m_temporary);
    m_temporary.Empty();
    return false;
  }
  return true;
}

bool CAtomicFile::Commit(CFileException* error) {
  if (m_temporary.IsEmpty()) {
    if (error) *error = CFileException(EBADF, m_target);
    return false;
  }
  try {
    m_file.Flush();
    int fd = ::open(m_temporary, O_RDONLY | O_CLOEXEC);
    bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    m_file.Close();
    if (!synced || ::rename(m_temporary, m_target) != 0) throw CFileException(errno ? errno : EIO, m_target);
  } catch (CFileException& e) {
    if (error) *error = e;
    Discard();
    return false;
  }
  m_temporary.Empty();
  return true;
}
