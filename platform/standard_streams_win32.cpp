/*
 * Implements the standard-stream helpers with the C runtime's descriptor calls and Win32 file
 * handles. Streams are switched to binary mode so that no CR LF translation happens. Writes are
 * split into chunks because _write takes an unsigned count. Capture redirects descriptor 1 into a
 * uniquely named file in the temporary folder and deletes that file afterwards. Arguments are
 * taken from the UTF-16 command line when it splits into as many arguments as argv holds.
 */
#include "platform/standard_streams.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>

#include "platform/filesystem.h"
#include "platform/win32_util.h"

namespace qordata {

namespace {
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Two handles refer to one file when the volume serial number and both halves of the file index
// agree; the result is false if either handle cannot be queried.
bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace

void SetStandardStreamsBinary() {
  _setmode(kStandardInput, _O_BINARY);
  _setmode(kStandardOutput, _O_BINARY);
  _setmode(kStandardError, _O_BINARY);
}

bool WriteStandardOutput(const char* data, size_t size, int* error) {
  for (const char* at = data; at < data + size;) {
    const size_t left = static_cast<size_t>(data + size - at);
    // Each call writes at most 1u << 30 bytes (1073741824), so the count fits both `unsigned` and
    // the int result; a 3 GiB buffer takes at least three calls.
    const int written = _write(kStandardOutput, at, static_cast<unsigned>(left < (1u << 30) ? left : (1u << 30)));
    if (written <= 0) {
      *error = written < 0 ? errno : EIO;
      return false;
    }
    at += written;
  }
  return true;
}

bool ReadStandardInput(std::string* bytes, int* error) {
  // Input is switched to binary here as well, so a CR LF in the input arrives as two bytes even
  // when SetStandardStreamsBinary was never called.
  _setmode(kStandardInput, _O_BINARY);
  char buffer[65536];
  for (;;) {
    const int got = _read(kStandardInput, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      *error = errno;
      return false;
    }
    bytes->append(buffer, static_cast<size_t>(got));
  }
}

bool IsStandardOutputFile(const char* path) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  // Only a disk file can match a named path, so a console or pipe output returns false before
  // anything is opened.
  if (output == nullptr || output == INVALID_HANDLE_VALUE || GetFileType(output) != FILE_TYPE_DISK) return false;
  // A pipe is not opened to be compared: that would use up its connection.
  if (GetPathKind(path) == PathKind::other) return false;
  // Access 0 with every share mode opens the path only to query it, without conflicting with the
  // handle already writing to it; FILE_FLAG_BACKUP_SEMANTICS also lets a directory be opened.
  HANDLE named = CreateFileW(WidenUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool same = SameFile(named, output);
  CloseHandle(named);
  return same;
}

bool CaptureStandardOutput(const std::function<void()>& run, std::string* text, int* error) {
  std::fflush(stdout);
  const CString path = CreateUniqueFile(TemporaryFolder(), "qordata-capture-");
  std::FILE* capture = path.IsEmpty() ? nullptr : _wfopen(WidenUtf8(path).c_str(), L"w+b");
  if (capture == nullptr) {
    *error = errno;
    // The file may already exist even though _wfopen failed, so it is removed before returning.
    if (!path.IsEmpty()) RemoveFile(path);
    return false;
  }
  const int saved = _dup(kStandardOutput);
  _dup2(_fileno(capture), kStandardOutput);
  run();
  std::fflush(stdout);
  _dup2(saved, kStandardOutput);
  _close(saved);
  std::rewind(capture);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, capture)) > 0;) text->append(buffer, n);
  std::fclose(capture);
  // The stream is closed before the file is removed, so no open handle stands in the way of the
  // deletion.
  RemoveFile(path);
  return true;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // When the system's split disagrees with argv in count, the two lists would not line up, so argv
  // is returned unchanged.
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) LocalFree(wide);
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(NarrowToUtf8(wide[i], std::wcslen(wide[i])));
  LocalFree(wide);
  return arguments;
}

}  // namespace qordata
