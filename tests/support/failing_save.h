// Test support: a save that fails part way, to show that a failed save keeps the
// previous file. On Linux a file-size limit stops the writing `limit` bytes in, as
// a full disk would. Windows has no such limit; there the existing target is held
// open by a handle that does not share deletion, as another program holding the
// file does, so the save's last step, putting the new file in its place, fails.
#pragma once

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include <cstddef>
#include <fstream>
#include <functional>
#include <string>

#include "platform/filesystem.h"

inline int WithFailingSave(const std::string& target, std::size_t limit, const std::function<int()>& save) {
#ifdef _WIN32
  (void)limit;
  std::ifstream holder(qordata::NativePath(target), std::ios::binary);
  if (!holder) return -1;  // no target to hold: the test's own mistake
  return save();
#else
  (void)target;
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = limit;
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const int result = save();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);
  return result;
#endif
}
