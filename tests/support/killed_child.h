// Test support: work cut off at an arbitrary moment. The work runs over and over
// in a child process, which is killed after a given delay, so the kill lands
// wherever the work happens to be: what a crash or a power cut does to a process
// that is saving. On Linux the child is forked and killed with SIGKILL; on Windows
// it is the test program itself, started again on the running test, and ended
// with TerminateProcess once it has begun the work.
#pragma once

#ifndef _WIN32
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/filesystem.h"

// Repeats `work` on the file `target` in a child process until the child is
// killed `delay` after it began; true when the child died by that kill (not by
// anything else on its own). The work must depend on nothing but the target's
// name and what the test made before the call.
#ifdef _WIN32
// (In killed_child_win32.cpp, so that no test includes the system's headers.)
bool RepeatUntilKilled(const std::string& target, const std::function<void(const std::string&)>& work,
                       std::chrono::microseconds delay);
#else
inline bool RepeatUntilKilled(const std::string& target, const std::function<void(const std::string&)>& work,
                              std::chrono::microseconds delay) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    for (;;) work(target);
  }
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
#endif

// Removes the temporary files of all-or-nothing writes (".qortmp*") from
// `folder` and returns how many there were.
inline int RemoveTemporaryFiles(const std::string& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(qordata::NativePath(folder))) {
    if (entry.path().filename().string().rfind(".qortmp", 0) != 0) continue;
    std::filesystem::remove(entry.path());
    ++count;
  }
  return count;
}

// How long `work` takes once, to spread kill delays over a few of its runs.
inline std::chrono::microseconds TimeOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}
