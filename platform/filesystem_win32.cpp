#include "platform/filesystem.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <random>
#include <string>

#include "platform/win32_util.h"

namespace qordata {

namespace {
// A handle that only looks at what a path names: no access to its data, shared
// with everyone, a folder opened as well as a file or a device.
HANDLE OpenToLookAt(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A name in the system's pipe namespace ("\\.\pipe\name", either separator).
// Opening a pipe, even only to look at it, connects to its other end and uses up
// the connection that the program at that end waits on, so a pipe is told by its
// name alone.
bool IsPipeName(const std::wstring& path) {
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  return path.size() > 9 && separator(path[0]) && separator(path[1]) && path[2] == L'.' && separator(path[3]) &&
         _wcsnicmp(path.c_str() + 4, L"pipe", 4) == 0 && separator(path[8]);
}

bool Succeeded(BOOL done) {
  if (!done) ErrnoFromLastError();
  return done != FALSE;
}
}  // namespace

PathKind GetPathKind(const char* path) {
  if (path == nullptr || *path == '\0') return PathKind::missing;
  const std::wstring wide = WidenUtf8(path);
  if (IsPipeName(wide)) return PathKind::other;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::directory;
  }
  // Devices (NUL, CON) and pipes have no attributes of their own: the kind of
  // what an open handle reaches tells them.
  HANDLE handle = OpenToLookAt(wide);
  if (handle == INVALID_HANDLE_VALUE) {
    ErrnoFromLastError();
    return PathKind::missing;
  }
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  return type == FILE_TYPE_DISK ? PathKind::regular : PathKind::other;
}

bool IsWritable(const char* path) {
  if (path == nullptr) return false;
  const DWORD attributes = GetFileAttributesW(WidenUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // A device or a pipe is written through its handle.
    if (GetPathKind(path) == PathKind::other) return true;
    ErrnoFromLastError();
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = EACCES;
    return false;
  }
  return true;
}

bool RemoveFile(const char* path) { return Succeeded(DeleteFileW(WidenUtf8(path).c_str())); }

bool RenameFile(const char* from, const char* to) {
  return Succeeded(MoveFileExW(WidenUtf8(from).c_str(), WidenUtf8(to).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

bool SyncFileToDisk(const char* path) {
  HANDLE handle = CreateFileW(WidenUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Succeeded(FALSE);
  const BOOL flushed = FlushFileBuffers(handle);
  if (!flushed) ErrnoFromLastError();
  CloseHandle(handle);
  return flushed != FALSE;
}

bool SyncFolder(const char*) { return true; }

bool CreateFolder(const char* path, unsigned) { return Succeeded(CreateDirectoryW(WidenUtf8(path).c_str(), nullptr)); }

CString CanonicalPath(const char* path) {
  if (path == nullptr || *path == '\0') return CString();
  HANDLE handle = OpenToLookAt(WidenUtf8(path));
  if (handle == INVALID_HANDLE_VALUE) {
    ErrnoFromLastError();
    return CString();
  }
  wchar_t buffer[32768];
  const DWORD length = GetFinalPathNameByHandleW(handle, buffer, sizeof buffer / sizeof buffer[0], FILE_NAME_NORMALIZED);
  CloseHandle(handle);
  if (length == 0 || length >= sizeof buffer / sizeof buffer[0]) return CString();
  std::wstring resolved(buffer, length);
  // The long-path prefix the system puts before a drive letter.
  if (resolved.rfind(L"\\\\?\\", 0) == 0 && resolved.size() > 6 && resolved[5] == L':') resolved.erase(0, 4);
  return CString(NarrowToUtf8(resolved));
}

CString FollowLink(const char* path) {
  const DWORD attributes = GetFileAttributesW(WidenUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return CString(path);
  CString target = CanonicalPath(path);
  return target.IsEmpty() ? CString(path) : target;
}

unsigned ModeFor(const char*) { return 0666; }

namespace {
// Makes a new entry `folder` + '\\' + `prefix` + six random characters with
// `create`, which returns false when the name is taken or the entry cannot be made.
template <typename Create>
CString CreateUnique(const char* folder, const char* prefix, Create create) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<int> letter(0, static_cast<int>(sizeof kLetters) - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = std::string(folder) + "\\" + prefix;
    for (int i = 0; i < 6; ++i) path += kLetters[letter(pick)];
    if (create(WidenUtf8(path.c_str()))) return CString(std::move(path));
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  ErrnoFromLastError();
  return CString();
}
}  // namespace

CString CreateUniqueFile(const char* folder, const char* prefix, unsigned) {
  return CreateUnique(folder, prefix, [](const std::wstring& path) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
  });
}

// The folder inherits the permissions of the user's temporary folder, which only
// the user may enter.
CString CreateUniqueFolder(const char* parent, const char* prefix) {
  return CreateUnique(parent, prefix, [](const std::wstring& path) { return CreateDirectoryW(path.c_str(), nullptr) != FALSE; });
}

bool RemoveFolder(const char* path) { return Succeeded(RemoveDirectoryW(WidenUtf8(path).c_str())); }

CString TemporaryFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH) return CString(".");
  std::wstring folder(buffer, n);
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return CString(NarrowToUtf8(folder));
}

}  // namespace qordata
