/*
 * Implements the standard-stream helpers on POSIX descriptors. Writes and reads loop over write
 * and read until done, retry on EINTR, and report errno on failure. Capture swaps descriptor 1 for
 * a temporary file around a callback, then restores it and reads the file back.
 */
#include "platform/standard_streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qordata {

void SetStandardStreamsBinary() {}

bool WriteStandardOutput(const char* data, size_t size, int* error) {
  for (const char* at = data; at < data + size;) {
    const ssize_t written = ::write(STDOUT_FILENO, at, static_cast<size_t>(data + size - at));
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes sets no errno, so it is reported as EIO; the caller always gets a
    // nonzero reason.
    if (written <= 0) {
      *error = written < 0 ? errno : EIO;
      return false;
    }
    at += written;
  }
  return true;
}

bool ReadStandardInput(std::string* bytes, int* error) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // A read of zero bytes means end of input, so empty input returns true with `bytes` unchanged.
    if (got == 0) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = errno;
      return false;
    }
    bytes->append(buffer, static_cast<size_t>(got));
  }
}

bool IsStandardOutputFile(const char* path) {
  // Device and inode identify the file itself, so a hard link or a differently spelled path to the
  // same file also matches.
  struct stat named {}, output {};
  return ::stat(path, &named) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 && named.st_dev == output.st_dev &&
         named.st_ino == output.st_ino;
}

bool CaptureStandardOutput(const std::function<void()>& run, std::string* text, int* error) {
  // Flushing first sends text buffered before the capture to the real standard output rather than
  // into the capture.
  std::fflush(stdout);
  std::FILE* capture = std::tmpfile();
  if (capture == nullptr) {
    *error = errno;
    return false;
  }
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(fileno(capture), STDOUT_FILENO);
  run();
  // Flushing again before the descriptor is restored keeps text that `run` left in stdio's buffer
  // inside the capture.
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  std::rewind(capture);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, capture)) > 0;) text->append(buffer, n);
  std::fclose(capture);
  return true;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

}  // namespace qordata
