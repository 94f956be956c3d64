/*
 * Makes any input argument into a file the library can open. "-" reads standard input and a pipe
 * or device is read to its end; both are copied into a temporary folder. A regular file is
 * checked, opened once to prove it is readable, and then used in place. m_name is the name used in
 * messages, m_path is the file the library reads, and m_copy owns the temporary folder, so any
 * copy lasts as long as the InputFile.
 */
#include "cli/input_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "cli/cli_error.h"
#include "cli/file_args.h"
#include "cli/temp_folder.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/filesystem.h"
#include "platform/standard_streams.h"

namespace {
// Every byte of the pipe or device `path` until its end; InputError naming it
// when it cannot be opened or read.
std::string ReadDevice(const std::string& path) {
  CFile file;
  CFileException error(0, path.c_str());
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

InputFile::InputFile(const std::string& argument, const CopyName& copyName) : m_name(argument) {
  // "-" is reported as "(standard input)" in every message and gets the copy name "stdin".
  if (argument == "-") {
    m_name = "(standard input)";
    std::string bytes;
    int error = 0;
    if (!qordata::ReadStandardInput(&bytes, &error)) throw InputError(m_name, "cannot be read: " + std::string(std::strerror(error)));
    Copy(bytes, "stdin", copyName);
    return;
  }
  // A path of kind other, such as a pipe or a device, cannot be read twice, so its bytes are
  // copied first.
  if (qordata::GetPathKind(argument.c_str()) == qordata::PathKind::other) {
    Copy(ReadDevice(argument), BaseName(argument), copyName);
    return;
  }
  RequireFile(argument);
  CFile readable;
  CFileException error(0, argument.c_str());
  if (!readable.Open(argument.c_str(), CFile::modeRead, &error)) throw InputError(argument, "cannot be read: " + SystemText(error));
  // The in-place path gets "./" when it has no '/'.
  m_path = LibraryPath(argument).str();
}

InputFile::~InputFile() = default;

std::string InputFile::Read() const {
  std::ifstream in(qordata::NativePath(m_path), std::ios::binary);
  if (!in) throw InputError(m_name, "cannot be read: " + ErrnoText());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void InputFile::Copy(const std::string& bytes, const std::string& baseName, const CopyName& copyName) {
  m_copy = std::make_unique<TempFolder>();
  // The copy is named by copyName when one is given, from the base name and the bytes; otherwise
  // it keeps the base name.
  m_path = m_copy->NewFile(copyName ? copyName(baseName, bytes) : baseName);
  std::ofstream out(qordata::NativePath(m_path), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The stream state is checked after close, so failures while writing or closing are both
  // reported.
  if (!out) throw InputError(m_name, "cannot be copied for reading: " + ErrnoText());
}
