// How a qordata command ends: its exit status.
#pragma once

enum ExitStatus : int {
  kExitSuccess = 0,
  // The command ran and found something: databases that differ, lines refused.
  kExitFound = 1,
  // The command could not run: bad usage, a missing or unreadable input.
  kExitUsage = 2,
};
