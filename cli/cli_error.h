// How a qordata command ends: its exit status, and the error that stops it
// early with a one-line message.
#pragma once

#include <stdexcept>
#include <string>

enum ExitStatus : int {
  kExitSuccess = 0,
  // The command ran and found something: databases that differ, lines refused.
  kExitFound = 1,
  // The command could not run: bad usage, a missing or unreadable input.
  kExitUsage = 2,
};

// A usage or input error (exit status 2). what() is the whole message, the
// file it concerns named first, so that main prints it on one line.
class InputError : public std::runtime_error {
 public:
  InputError(const std::string& file, const std::string& reason) : std::runtime_error(file + ": " + reason) {}
  explicit InputError(const std::string& message) : std::runtime_error(message) {}
};
