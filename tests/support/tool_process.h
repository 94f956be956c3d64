// Test support: a built program run as a process, the way a user runs it, with
// its standard output and error kept.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

struct ToolOutcome {
  int status = -1;  // the exit status, or (Linux) 128 + the signal that ended it
  std::string out;
  std::string err;
};

#ifdef _WIN32
// Runs `program` with `args`, standard input a pipe that holds `input`, standard
// output and error into the named files; the exit status, -1 when it cannot run.
// (In tool_process_win32.cpp, so that no test includes the system's headers.)
int RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& input,
               const std::string& outPath, const std::string& errPath);
#endif

// Runs `program` with `args` in the test's environment, standard output and
// error into files, and waits for it.
inline ToolOutcome RunTool(const std::string& program, const std::vector<std::string>& args) {
  TempDir capture;
  const std::string outPath = capture.File("out"), errPath = capture.File("err");
  ToolOutcome outcome;
#ifdef _WIN32
  outcome.status = RunProcess(program, args, std::string(), outPath, errPath);
#else
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
  outcome.out = TempDir::ReadFile(outPath);
  outcome.err = TempDir::ReadFile(errPath);
  return outcome;
}
