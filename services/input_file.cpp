/*
 * Opens a command-line input in one of three ways: "-" reads standard input whole, an entry
 * GetPathKind calls other (a pipe or device) is read whole by ReadDevice, and anything else must
 * be a regular file that opens for reading, left on disk with its library path kept. Held bytes
 * serve Read and Prefix directly; Path writes them to a file in a TempFolder on its first call,
 * named by the CopyName callback when one is given. Path and Prefix are const but fill mutable
 * members on first use.
 */
#include "services/input_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/filesystem.h"
#include "platform/standard_streams.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/temp_folder.h"

namespace {
// Every byte of the pipe or device `path` until its end; InputError naming it
// when it cannot be opened or read.
std::string ReadDevice(const std::string& path) {
  CFile file;
  CFileException error(0, path.c_str());
  // The file exception is made with the path so SystemText can give the OS reason for a failed
  // open.
  if (!file.Open(path.c_str(), CFile::modeRead, &error)) throw InputError(path, "cannot be read: " + SystemText(error));
  std::string bytes;
  char buffer[65536];
  try {
    while (const unsigned got = file.Read(buffer, sizeof buffer)) bytes.append(buffer, got);
  } catch (CFileException& e) {
    throw InputError(path, "cannot be read: " + SystemText(e));
  }
  return bytes;
}
}  // namespace

InputFile::InputFile(const std::string& argument, const CopyName& copyName)
    : m_name(argument), m_copyName(copyName) {
  if (argument == "-") {
    m_name = "(standard input)";
    std::string bytes;
    int error = 0;
    if (!qordata::ReadStandardInput(&bytes, &error)) {
      throw InputError(m_name, "cannot be read: " + std::string(std::strerror(error)));
    }
    Hold(std::move(bytes), "stdin");
    return;
  }
  // A read-once entry is held; its base name is what the copy is named from later.
  if (qordata::GetPathKind(argument.c_str()) == qordata::PathKind::other) {
    Hold(ReadDevice(argument), BaseName(argument));
    return;
  }
  // Checked first so a missing file, a folder and other kinds each get their own message.
  RequireFile(argument);
  CFile readable;
  CFileException error(0, argument.c_str());
  // The open only proves the file can be read; later reads reopen it by path, so m_path is set
  // only after it succeeds.
  if (!readable.Open(argument.c_str(), CFile::modeRead, &error)) throw InputError(argument, "cannot be read: " + SystemText(error));
  m_path = LibraryPath(argument).str();
}

InputFile::~InputFile() = default;

void InputFile::Hold(std::string bytes, const std::string& baseName) {
  m_bytes = std::move(bytes);
  m_held = true;
  m_baseName = baseName;
}

const std::string& InputFile::Path() const {
  // A regular file returns the path set by the constructor; a held input returns the copy once it
  // exists, so the copy is written only once.
  if (!m_held || m_copy) return m_path;
  m_copy = std::make_unique<TempFolder>();
  // The callback sees both the base name and the bytes, so the copy's name, and thus the library's
  // reading of it, can follow the content.
  m_path = m_copy->NewFile(m_copyName ? m_copyName(m_baseName, m_bytes) : m_baseName);
  std::ofstream out(qordata::NativePath(m_path), std::ios::binary);
  out.write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
  out.close();
  // Checked after close so a failure while flushing on close is reported too.
  if (!out) throw InputError(m_name, "cannot be copied for reading: " + ErrnoText());
  return m_path;
}

std::string InputFile::Read() const {
  // A held input returns its bytes without touching any copy on disk.
  if (m_held) return m_bytes;
  std::ifstream in(qordata::NativePath(m_path), std::ios::binary);
  if (!in) throw InputError(m_name, "cannot be read: " + ErrnoText());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string& InputFile::Prefix() const {
  // Cached once read; a failed read leaves it unset, so a later call tries again.
  if (m_prefix) return *m_prefix;
  if (m_held) {
    // substr stops at the end, so an input shorter than kPrefixBytes gives all its bytes.
    m_prefix = std::make_unique<std::string>(m_bytes.substr(0, kPrefixBytes));
    return *m_prefix;
  }
  std::ifstream in(qordata::NativePath(m_path), std::ios::binary);
  if (!in) throw InputError(m_name, "cannot be read: " + ErrnoText());
  std::string prefix(kPrefixBytes, '\0');
  in.read(&prefix[0], static_cast<std::streamsize>(prefix.size()));
  // A short file sets only eof and fail, not bad, so only bad is an error; gcount then trims the
  // buffer, a 100-byte file giving a 100-byte prefix.
  if (in.bad()) throw InputError(m_name, "cannot be read: " + ErrnoText());
  prefix.resize(static_cast<size_t>(in.gcount()));
  m_prefix = std::make_unique<std::string>(std::move(prefix));
  return *m_prefix;
}
