/*
 * Converts text between UTF-8 and UTF-16 with the system's code-page functions, and translates
 * error codes between Win32 and errno through one shared table. Each conversion measures the
 * output size with one call and converts with a second. A null or empty input, or a failed
 * measurement, gives an empty string. The table is scanned linearly in both directions, so the
 * order of its rows decides which Win32 code an errno value maps back to.
 */
#include "platform/win32_util.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>

namespace qordata {

std::wstring WidenUtf8(const char* text) {
  if (text == nullptr || *text == '\0') return std::wstring();
  // Passing -1 makes the count include the terminating NUL, so "ab" measures 3; the resize below
  // drops that NUL again.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], length);
  wide.resize(static_cast<size_t>(length) - 1);
  return wide;
}

std::string NarrowToUtf8(const wchar_t* text, size_t length) {
  if (text == nullptr || length == 0) return std::string();
  // With an explicit length, no terminator is converted or counted, so the result needs no
  // trimming.
  const int wideLength = static_cast<int>(length);
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, wideLength, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, wideLength, &narrow[0], size, nullptr, nullptr);
  return narrow;
}

std::string NarrowToUtf8(const std::wstring& text) { return NarrowToUtf8(text.data(), text.size()); }

namespace {
// The system's error codes and the errno values the Linux build gives for the same
// cause. The first code of each errno value is the one that stands for it.
struct ErrorPair {
  DWORD win32;
  int errnoValue;
};
// ENOENT appears for six codes; Win32FromErrno(ENOENT) returns ERROR_FILE_NOT_FOUND, the first of
// them.
constexpr ErrorPair kErrorPairs[] = {
    {ERROR_SUCCESS, 0},
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_KEY_DELETED, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_WRITE_PROTECT, EACCES},
    {ERROR_CURRENT_DIRECTORY, EACCES},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_MORE_DATA, ERANGE},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_NO_DATA, EPIPE},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_BAD_PATHNAME, EINVAL},
    {ERROR_BUSY, EBUSY},
};
}  // namespace

int ErrnoFromWin32(unsigned long win32Error) {
  for (const ErrorPair& pair : kErrorPairs) {
    if (pair.win32 == win32Error) return pair.errnoValue;
  }
  // Any code not in the table becomes EIO.
  return EIO;
}

unsigned long Win32FromErrno(int errnoValue) {
  for (const ErrorPair& pair : kErrorPairs) {
    if (pair.errnoValue == errnoValue) return pair.win32;
  }
  // ERROR_SUCCESS doubles as the no-match result, just as errno 0 maps to it through the first
  // row.
  return ERROR_SUCCESS;
}

int ErrnoFromLastError() {
  const int error = ErrnoFromWin32(GetLastError());
  errno = error;
  return error;
}

}  // namespace qordata
