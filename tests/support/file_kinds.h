// Test support: the files that are not regular files, which a program must write
// in place or leave alone: pipes, made the system's way (links: links.h).
#pragma once

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>
#include <future>
#include <string>

#include "tests/support/links.h"
#include "tests/support/temp_dir.h"

// A pipe that a program opens by name as it opens a file: on Linux a FIFO made
// in a folder, on Windows a named pipe ("\\.\pipe\..."), whose other end the test
// holds. Each Receive or Send serves one opening of the pipe by a program.
class NamedPipe {
 public:
  // `fifo` is where Linux makes the FIFO; Windows takes a fresh pipe name instead.
  explicit NamedPipe(const std::string& fifo);
  ~NamedPipe();
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;

  bool Made() const { return m_made; }
  const std::string& Path() const { return m_path; }
  // Everything one writer sends, until it closes the pipe.
  std::future<std::string> Receive();
  // `bytes` for one reader, then the end of the pipe.
  std::future<void> Send(const std::string& bytes);

 private:
  std::string m_path;
  bool m_made = false;
};

#ifndef _WIN32
inline NamedPipe::NamedPipe(const std::string& fifo) : m_path(fifo), m_made(::mkfifo(fifo.c_str(), 0600) == 0) {}
inline NamedPipe::~NamedPipe() = default;

inline std::future<std::string> NamedPipe::Receive() {
  return std::async(std::launch::async, [path = m_path] { return TempDir::ReadFile(path); });
}

inline std::future<void> NamedPipe::Send(const std::string& bytes) {
  return std::async(std::launch::async, [path = m_path, bytes] { std::ofstream(path, std::ios::binary) << bytes; });
}
#endif
