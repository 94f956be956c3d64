#include "framework/data_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/fs_exist.h"
#include "platform/module.h"

namespace {
constexpr size_t kMaxName = 259;

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Permissions for a new file: those of the file it replaces, else 0666 less umask.
mode_t ModeFor(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writing through a link writes the file it points to.
std::string FollowLink(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved)) return resolved;
  return path;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
}  // namespace

CQorDataFile::CQorDataFile() { ClearLastError(); }

CQorDataFile::~CQorDataFile() { CloseFile(); }

CQorDataFile::CQorDataFile(const CQorDataFile& other) : ILastError(other), m_szFileName(other.m_szFileName) {}

CQorDataFile& CQorDataFile::operator=(const CQorDataFile& other) {
  if (this != &other) {
    CloseFile();
    ILastError::operator=(other);
    m_szFileName = other.m_szFileName;
  }
  return *this;
}

int CQorDataFile::SetFileName(const char* name) {
  if (name == nullptr || std::strlen(name) > kMaxName) {
    errno = name == nullptr ? EINVAL : ENAMETOOLONG;
    return SetSysError(0);
  }
  m_szFileName = name;
  return 1;
}

CString CQorDataFile::ResolvePath() const {
  if (m_szFileName.find('/') != std::string::npos) return CString(m_szFileName);
  return GetApplicationFolder() + "/" + m_szFileName.c_str();
}

int CQorDataFile::OpenFile(int flags, int mode) {
  m_fd = ::open(ResolvePath(), flags | O_CLOEXEC, mode);
  return m_fd >= 0 ? 1 : SetSysError(0);
}

int CQorDataFile::OpenFileRead() {
  CloseFile();
  if (!OpenFile(O_RDONLY, 0)) return 0;
  struct stat st;
  if (::fstat(m_fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) errno = EISDIR;
    SetSysError(0);
    CloseFile();
    return 0;
  }
  m_content.clear();
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(m_fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      SetSysError(0);
      CloseFile();
      return 0;
    }
    m_content.append(chunk, static_cast<size_t>(n));
  }
  m_size = static_cast<uint32_t>(m_content.size());
  m_cursor = 0;
  m_hasContent = true;
  ::lseek(m_fd, 0, SEEK_SET);
  return ClearLastError();
}

int CQorDataFile::OpenFileWrite() {
  CloseFile();
  m_targetPath = FollowLink(ResolvePath().str());
  std::string pattern = FolderOf(m_targetPath) + "/.qortmpXXXXXX";
  m_fd = ::mkstemp(&pattern[0]);
  if (m_fd < 0) return SetSysError(0);
  ::fchmod(m_fd, ModeFor(m_targetPath));
  m_tmpPath = pattern;
  m_writing = true;
  m_writeFailed = false;
  return ClearLastError();
}

int CQorDataFile::OpenFileAppend() {
  CloseFile();
  if (!OpenFile(O_WRONLY | O_CREAT, 0666)) return 0;
  return SeekBottom();
}

void CQorDataFile::Release() {
  m_content.clear();
  m_content.shrink_to_fit();
  m_hasContent = false;
  m_cursor = 0;
}

int CQorDataFile::CloseFile() {
  Release();
  if (m_fd < 0) return 1;
  int result = 1;
  if (m_writing) {
    bool ok = !m_writeFailed && ::fsync(m_fd) == 0;
    ok = (::close(m_fd) == 0) && ok;
    if (ok && ::rename(m_tmpPath.c_str(), m_targetPath.c_str()) == 0) {
      m_tmpPath.clear();
    } else {
      result = SetSysError(0);
      ::unlink(m_tmpPath.c_str());
    }
    m_writing = false;
  } else {
    ::close(m_fd);
  }
  m_fd = -1;
  return result;
}

int CQorDataFile::ReadString(CString& line) {
  if (!m_hasContent) return 0;
  size_t end = m_content.find("\r\n", m_cursor);
  size_t next;
  if (end == std::string::npos) {
    if (m_cursor >= m_content.size()) return 0;
    end = m_content.size();
    next = end;
  } else {
    next = end + 2;
  }
  size_t from = m_cursor;
  m_cursor = next;
  if (end == from) return 0;
  if (m_content[from] == '"') ++from;
  if (end > from && m_content[end - 1] == '"') --end;
  line = CString(m_content.substr(from, end - from));
  return 1;
}

int CQorDataFile::WriteString(const char* text, int quote) {
  std::string out;
  if (quote) out += '"';
  if (text) out += text;
  if (quote) out += '"';
  out += "\r\n";
  if (m_fd < 0 && !OpenFileWrite()) return 0;
  if (!WriteAll(m_fd, out.data(), out.size())) {
    m_writeFailed = true;
    return SetSysError(0);
  }
  return ClearLastError();
}

int CQorDataFile::SeekTop() {
  if (m_fd < 0 || ::lseek(m_fd, 0, SEEK_SET) < 0) return SetSysError(0);
  return 1;
}

int CQorDataFile::SaveFilePos() {
  off_t pos = m_fd < 0 ? -1 : ::lseek(m_fd, 0, SEEK_CUR);
  if (pos < 0) return SetSysError(0);
  m_savedPos = static_cast<uint32_t>(pos);
  return 1;
}

int CQorDataFile::RestoreFilePos() {
  if (m_fd < 0 || ::lseek(m_fd, m_savedPos, SEEK_SET) < 0) return SetSysError(0);
  return SaveFilePos();
}

int CQorDataFile::SeekBottom() {
  if (m_fd < 0 || ::lseek(m_fd, 0, SEEK_END) < 0) return SetSysError(0);
  return SaveFilePos();
}

uint32_t CQorDataFile::GetFileSize() {
  struct stat st;
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return 0;
  return static_cast<uint32_t>(st.st_size);
}

int CQorDataFile::DeleteFile() {
  CloseFile();
  if (::unlink(m_szFileName.c_str()) != 0) return SetSysError(0);
  return ClearLastError();
}

int CQorDataFile::GetCurDir(char* buffer) {
  if (buffer == nullptr) return 0;
  CString folder = GetApplicationFolder();
  if (folder.IsEmpty()) return 0;
  std::strncpy(buffer, folder, kMaxName);
  buffer[kMaxName] = '\0';
  return 1;
}

int CQorDataFile::MakeTmpName(CString& out, const char* folder, const char* base, const char* ext) {
  CString extension(ext);
  if (extension.IsEmpty() || extension[0] != '.') extension = "." + extension;
  for (int n = 1; n <= 254; ++n) {
    out = FormatString("%s%s%03d", folder ? folder : "", base ? base : "", n) + extension;
    if (!CQorFSExist::FileExists(out)) return 1;
  }
  return 0;
}
