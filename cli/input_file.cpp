#include "cli/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>

#include "cli/cli_error.h"
#include "cli/file_args.h"
#include "cli/temp_folder.h"

namespace {
// Every byte until the end, or the first `limit`; InputError naming `name`
// when a read fails.
std::string ReadFrom(int fd, const std::string& name, size_t limit = std::string::npos) {
  std::string bytes;
  char buffer[65536];
  while (bytes.size() < limit) {
    const size_t want = std::min(sizeof buffer, limit - bytes.size());
    const ssize_t got = read(fd, buffer, want);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw InputError(name, "cannot be read: " + ErrnoText());
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}
}  // namespace

InputFile::InputFile(const std::string& argument, const CopyName& copyName)
    : m_name(argument), m_copyName(copyName) {
  if (argument == "-") {
    m_name = "(standard input)";
    Hold(STDIN_FILENO, "stdin");
    return;
  }
  struct stat info {};
  if (!argument.empty() && stat(argument.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    const int fd = open(argument.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw InputError(argument, "cannot be read: " + ErrnoText());
    try {
      Hold(fd, BaseName(argument));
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

void InputFile::Hold(int fd, const std::string& baseName) {
  m_bytes = ReadFrom(fd, m_name);
  m_held = true;
  m_baseName = baseName;
}

const std::string& InputFile::Path() const {
  if (!m_held || m_copy) return m_path;
  m_copy = std::make_unique<TempFolder>();
  m_path = m_copy->NewFile(m_copyName ? m_copyName(m_baseName, m_bytes) : m_baseName);
  std::ofstream out(m_path, std::ios::binary);
  out.write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
  out.close();
  if (!out) throw InputError(m_name, "cannot be copied for reading: " + ErrnoText());
  return m_path;
}

std::string InputFile::Read() const {
  if (m_held) return m_bytes;
  std::ifstream in(m_path, std::ios::binary);
  if (!in) throw InputError(m_name, "cannot be read: " + ErrnoText());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string& InputFile::Prefix() const {
  if (m_prefix) return *m_prefix;
  if (m_held) {
    m_prefix = std::make_unique<std::string>(m_bytes.substr(0, kPrefixBytes));
    return *m_prefix;
  }
  const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw InputError(m_name, "cannot be read: " + ErrnoText());
  try {
    m_prefix = std::make_unique<std::string>(ReadFrom(fd, m_name, kPrefixBytes));
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
  return *m_prefix;
}
