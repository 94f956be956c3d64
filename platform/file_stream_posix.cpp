/*
 * Opens CFile's streams with open and then fdopen, so that creating and emptying happen in one
 * system call. Length, 64-bit seek and tell and the stream lock map straight onto their POSIX
 * calls.
 */
#include "platform/file_stream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"

namespace qordata {

std::FILE* OpenFileStream(const char* path, unsigned flags, int* osError) {
  const bool create = flags & CFile::modeCreate;
  const bool keep = flags & CFile::modeNoTruncate;
  const bool readWrite = flags & CFile::modeReadWrite;
  const bool write = readWrite || (flags & CFile::modeWrite);
  // modeReadWrite wins over modeWrite: with both set the file opens O_RDWR and the stream "r+b".
  int access = readWrite ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  if (create) access |= O_CREAT | (keep ? 0 : O_TRUNC);
  const int fd = ::open(path, access | O_CLOEXEC, 0666);
  if (fd < 0) {
    *osError = errno;
    return nullptr;
  }
  struct stat st;
  // Opening a folder read only succeeds, so its kind is checked on the open descriptor.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    *osError = EISDIR;
    return nullptr;
  }
  std::FILE* stream = ::fdopen(fd, readWrite ? "r+b" : write ? "wb" : "rb");
  // The descriptor is closed here only because fdopen did not take it. errno is saved before close
  // can change it.
  if (stream == nullptr) {
    *osError = errno;
    ::close(fd);
  }
  return stream;
}

int64_t FileStreamLength(std::FILE* stream) {
  struct stat st;
  return fstat(fileno(stream), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

int FileStreamSeek(std::FILE* stream, int64_t offset, int whence) {
  return fseeko(stream, static_cast<off_t>(offset), whence);
}

int64_t FileStreamTell(std::FILE* stream) { return static_cast<int64_t>(ftello(stream)); }

void LockFileStream(std::FILE* stream) { flockfile(stream); }
void UnlockFileStream(std::FILE* stream) { funlockfile(stream); }
int GetcUnlocked(std::FILE* stream) { return getc_unlocked(stream); }


}  // namespace qordata
