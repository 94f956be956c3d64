#include "cli/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "cli/cli_error.h"
#include "cli/file_args.h"
#include "cli/temp_folder.h"

namespace {
// Every byte until the end; InputError naming `name` when a read fails.
std::string ReadToEnd(int fd, const std::string& name) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return bytes;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw InputError(name, "cannot be read: " + ErrnoText());
    bytes.append(buffer, static_cast<size_t>(got));
  }
}
}  // namespace

InputFile::InputFile(const std::string& argument, const CopyName& copyName) : m_name(argument) {
  if (argument == "-") {
    m_name = "(standard input)";
    Copy(STDIN_FILENO, "stdin", copyName);
    return;
  }
  struct stat info {};
  if (!argument.empty() && stat(argument.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    const int fd = open(argument.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw InputError(argument, "cannot be read: " + ErrnoText());
    try {
      Copy(fd, BaseName(argument), copyName);
    } catch (...) {
      close(fd);
      throw;
    }
    close(fd);
    return;
  }
  RequireFile(argument);
  if (access(argument.c_str(), R_OK) != 0) throw InputError(argument, "cannot be read: " + ErrnoText());
  m_path = LibraryPath(argument).str();
}

InputFile::~InputFile() = default;

std::string InputFile::Read() const {
  std::ifstream in(m_path, std::ios::binary);
  if (!in) throw InputError(m_name, "cannot be read: " + ErrnoText());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void InputFile::Copy(int fd, const std::string& baseName, const CopyName& copyName) {
  const std::string bytes = ReadToEnd(fd, m_name);
  m_copy = std::make_unique<TempFolder>();
  m_path = m_copy->NewFile(copyName ? copyName(baseName, bytes) : baseName);
  std::ofstream out(m_path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw InputError(m_name, "cannot be copied for reading: " + ErrnoText());
}
