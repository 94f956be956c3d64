#include "tests/support/file_kinds.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>

#include "platform/win32_util.h"

namespace {
// One instance of the pipe, made now so that a program opening the name finds
// it; `direction` is PIPE_ACCESS_INBOUND or PIPE_ACCESS_OUTBOUND.
HANDLE MakeInstance(const std::string& path, DWORD direction) {
  return CreateNamedPipeW(qordata::WidenUtf8(path.c_str()).c_str(), direction, PIPE_TYPE_BYTE | PIPE_WAIT,
                          PIPE_UNLIMITED_INSTANCES, 1 << 16, 1 << 16, 0, nullptr);
}

// Waits for the program to open the instance. It may have done so already, and
// even have written and closed its end: what it wrote is still there to read.
bool Connect(HANDLE instance) {
  return ConnectNamedPipe(instance, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED ||
         GetLastError() == ERROR_NO_DATA;
}
}  // namespace

NamedPipe::NamedPipe(const std::string&) {
  static std::atomic<unsigned> made{0};
  m_path = "\\\\.\\pipe\\qordata-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++);
  m_made = true;
}

NamedPipe::~NamedPipe() = default;

std::future<std::string> NamedPipe::Receive() {
  HANDLE instance = MakeInstance(m_path, PIPE_ACCESS_INBOUND);
  return std::async(std::launch::async, [instance] {
    std::string received;
    if (instance == INVALID_HANDLE_VALUE) return received;
    if (Connect(instance)) {
      char buffer[1 << 16];
      DWORD got = 0;
      while (ReadFile(instance, buffer, sizeof buffer, &got, nullptr) && got > 0) received.append(buffer, got);
    }
    CloseHandle(instance);
    return received;
  });
}

std::future<void> NamedPipe::Send(const std::string& bytes) {
  HANDLE instance = MakeInstance(m_path, PIPE_ACCESS_OUTBOUND);
  return std::async(std::launch::async, [instance, bytes] {
    if (instance == INVALID_HANDLE_VALUE) return;
    if (Connect(instance)) {
      DWORD written = 0;
      for (size_t at = 0; at < bytes.size(); at += written) {
        if (!WriteFile(instance, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &written, nullptr)) break;
      }
      FlushFileBuffers(instance);
    }
    // Closed, as a writer ends a pipe: the reader then sees the end of the data.
    CloseHandle(instance);
  });
}
