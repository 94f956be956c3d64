#include "tests/support/killed_child.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win32_util.h"

namespace {
// What the parent tells the child it starts: the target, and the event the child
// sets once it begins the work.
const wchar_t kTargetVariable[] = L"QORDATA_KILLED_CHILD_TARGET";
const wchar_t kStartedVariable[] = L"QORDATA_KILLED_CHILD_STARTED";
// The exit status the parent ends the child with: nothing else gives it.
const UINT kKilled = 0xC0DEDEAD;

std::wstring Variable(const wchar_t* name) {
  wchar_t value[32768];
  const DWORD length = GetEnvironmentVariableW(name, value, 32768);
  return length > 0 && length < 32768 ? std::wstring(value, length) : std::wstring();
}

// In the child: the work, over and over, once the parent knows it began.
[[noreturn]] void RunAsChild(const std::wstring& target, const std::function<void(const std::string&)>& work) {
  HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, Variable(kStartedVariable).c_str());
  if (started == nullptr) std::_Exit(3);
  SetEvent(started);
  const std::string utf8 = qordata::NarrowToUtf8(target);
  for (;;) work(utf8);
}

// This program again, on the running test alone, its output dropped.
HANDLE StartChild() {
  wchar_t program[32768];
  const DWORD length = GetModuleFileNameW(nullptr, program, 32768);
  if (length == 0 || length >= 32768) return nullptr;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  std::wstring commandLine =
      L"\"" + std::wstring(program, length) + L"\" --gtest_filter=" + qordata::WidenUtf8(filter.c_str());
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
  PROCESS_INFORMATION process{};
  const BOOL made =
      CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!made) return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}
}  // namespace

bool RepeatUntilKilled(const std::string& target, const std::function<void(const std::string&)>& work,
                       std::chrono::microseconds delay) {
  const std::wstring childTarget = Variable(kTargetVariable);
  if (!childTarget.empty()) RunAsChild(childTarget, work);

  static unsigned made = 0;
  const std::wstring eventName =
      L"qordata-killed-child-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(made++);
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  if (started == nullptr) return false;
  // The child's own temporary folders go beside the target, so that they go
  // with the test's folder.
  const std::wstring folder = qordata::WidenUtf8(qordata::FolderOf(target.c_str()).str().c_str());
  const std::wstring oldTmp = Variable(L"TMP"), oldTemp = Variable(L"TEMP");
  SetEnvironmentVariableW(kTargetVariable, qordata::WidenUtf8(target.c_str()).c_str());
  SetEnvironmentVariableW(kStartedVariable, eventName.c_str());
  SetEnvironmentVariableW(L"TMP", folder.c_str());
  SetEnvironmentVariableW(L"TEMP", folder.c_str());
  HANDLE child = StartChild();
  SetEnvironmentVariableW(kTargetVariable, nullptr);
  SetEnvironmentVariableW(kStartedVariable, nullptr);
  SetEnvironmentVariableW(L"TMP", oldTmp.empty() ? nullptr : oldTmp.c_str());
  SetEnvironmentVariableW(L"TEMP", oldTemp.empty() ? nullptr : oldTemp.c_str());
  bool killed = false;
  if (child != nullptr) {
    // The child starts as a whole test program does; the delay counts from the
    // moment it begins the work.
    HANDLE waitFor[] = {started, child};
    if (WaitForMultipleObjects(2, waitFor, FALSE, 120000) == WAIT_OBJECT_0) {
      std::this_thread::sleep_for(delay);
      killed = TerminateProcess(child, kKilled) != 0;
    } else {
      TerminateProcess(child, 1);
    }
    WaitForSingleObject(child, INFINITE);
    DWORD status = 0;
    killed = killed && GetExitCodeProcess(child, &status) && status == kKilled;
    CloseHandle(child);
  }
  CloseHandle(started);
  return killed;
}
