/*
 * Opens CFile's streams on Windows with CreateFileW, so that access, sharing and disposition come
 * straight from the flags. The handle is then wrapped in a C runtime descriptor and stream. The
 * other calls map onto the runtime's 64-bit and locking forms.
 */
#include "platform/file_stream.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/filesystem.h"
#include "platform/win32_util.h"

namespace qordata {

namespace {
DWORD ShareMode(unsigned flags) {
  // 0x70 masks the sharing bits. shareDenyNone (0x40) and no sharing flag both fall to the
  // default.
  switch (flags & 0x70) {
    case CFile::shareExclusive: return 0;
    case CFile::shareDenyWrite: return FILE_SHARE_READ;
    case CFile::shareDenyRead: return FILE_SHARE_WRITE;
    // Without a sharing flag the file is shared as on Linux, where nothing is
    // enforced: readers and an all-or-nothing save that replaces the file go on.
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  }
}

DWORD Disposition(unsigned flags) {
  // modeCreate alone empties an existing file (CREATE_ALWAYS). With modeNoTruncate an existing
  // file opens as it is (OPEN_ALWAYS).
  if (!(flags & CFile::modeCreate)) return OPEN_EXISTING;
  return (flags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
}
}  // namespace

std::FILE* OpenFileStream(const char* path, unsigned flags, int* osError) {
  const bool readWrite = flags & CFile::modeReadWrite;
  const bool write = readWrite || (flags & CFile::modeWrite);
  // Told without opening it: a look at a pipe would use up its connection.
  if (GetPathKind(path) == PathKind::directory) {
    *osError = EISDIR;
    return nullptr;
  }
  const std::wstring wide = WidenUtf8(path);
  const DWORD access = readWrite ? GENERIC_READ | GENERIC_WRITE : write ? GENERIC_WRITE : GENERIC_READ;
  HANDLE handle = CreateFileW(wide.c_str(), access, ShareMode(flags), nullptr, Disposition(flags),
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *osError = ErrnoFromLastError();
    return nullptr;
  }
  const int mode = (readWrite ? _O_RDWR : write ? _O_WRONLY : _O_RDONLY) | _O_BINARY;
  // From here on the descriptor owns the handle, and closing the stream closes both.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), mode);
  if (fd < 0) {
    *osError = errno;
    // No descriptor took the handle, so it is still this function's to close.
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, readWrite ? "r+b" : write ? "wb" : "rb");
  if (stream == nullptr) {
    *osError = errno;
    // Closing the descriptor also releases the handle it wraps.
    _close(fd);
  }
  return stream;
}

int64_t FileStreamLength(std::FILE* stream) {
  LARGE_INTEGER size;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  // A pipe or device has no size to ask for, so it reports 0 rather than failing.
  if (GetFileType(handle) != FILE_TYPE_DISK) return 0;
  if (!GetFileSizeEx(handle, &size)) {
    ErrnoFromLastError();
    return -1;
  }
  return static_cast<int64_t>(size.QuadPart);
}

int FileStreamSeek(std::FILE* stream, int64_t offset, int whence) { return _fseeki64(stream, offset, whence); }

int64_t FileStreamTell(std::FILE* stream) { return _ftelli64(stream); }

void LockFileStream(std::FILE* stream) { _lock_file(stream); }
void UnlockFileStream(std::FILE* stream) { _unlock_file(stream); }
int GetcUnlocked(std::FILE* stream) { return _getc_nolock(stream); }


}  // namespace qordata
