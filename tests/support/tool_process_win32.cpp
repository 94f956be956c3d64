#include "tests/support/tool_process.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/filesystem.h"
#include "platform/win32_util.h"

namespace {
// One argument of a command line as the C runtime splits it again: quoted, with
// backslashes before a quote doubled.
std::wstring QuotedArgument(const std::string& argument) {
  const std::wstring wide = qordata::WidenUtf8(argument.c_str());
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : wide) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

HANDLE InheritableFile(const std::string& path) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(qordata::WidenUtf8(path.c_str()).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// What failed when a run could not start, in the error file in place of the
// program's own words, so that a failing test says why.
void ReportNoStart(const std::string& errPath, const char* step, const std::string& program, DWORD error) {
  std::ofstream(qordata::NativePath(errPath), std::ios::binary | std::ios::app)
      << "test support: " << step << " for " << program << " failed with Windows error " << error << "\n";
}
}  // namespace

int RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                      const std::string& outPath, const std::string& errPath) {
  std::wstring commandLine = QuotedArgument(program);
  for (const std::string& arg : args) commandLine += L" " + QuotedArgument(arg);
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    ReportNoStart(errPath, "CreatePipe", program, GetLastError());
    return -1;
  }
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  HANDLE out = InheritableFile(outPath), err = InheritableFile(errPath);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = readEnd;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  int status = -1;
  // Under Wine on a busy machine a start now and then fails for want of the
  // system's resources, before the tool runs at all: that is tried again, and the
  // last failure told.
  bool started = false;
  DWORD startError = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(500);
    started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                             &process) != FALSE;
    if (!started) startError = GetLastError();
  }
  if (started) {
    CloseHandle(readEnd);
    readEnd = nullptr;
    // A run that fails before reading its input closes the pipe under the writer.
    for (size_t at = 0; at < input.size();) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(input.size() - at, 1 << 16));
      if (!WriteFile(writeEnd, input.data() + at, chunk, &written, nullptr) || written == 0) break;
      at += written;
    }
    CloseHandle(writeEnd);
    writeEnd = nullptr;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    status = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (HANDLE h : {readEnd, writeEnd, out, err}) {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  if (!started) ReportNoStart(errPath, "CreateProcessW", program, startError);
  return status;
}
