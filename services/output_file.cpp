#include "services/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include "platform/archive.h"
#include "platform/filesystem.h"
#include "platform/standard_streams.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/temp_folder.h"

namespace {
const char kStandardOutput[] = "(standard output)";

// A buffer that writes to standard output's descriptor itself, so that the
// reason of a failed write is kept: once the C library's buffered stream has
// failed, errno has long been overwritten.
class CheckedOutput : public std::streambuf {
 public:
  CheckedOutput() { setp(m_buffer, m_buffer + sizeof m_buffer); }
  int Error() const { return m_error; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  // Writes what the buffer holds; false, keeping the reason, when a write fails
  // now or failed before.
  bool Drain() {
    if (m_error == 0 && pptr() > pbase()) {
      qordata::WriteStandardOutput(pbase(), static_cast<size_t>(pptr() - pbase()), &m_error);
    }
    setp(m_buffer, m_buffer + sizeof m_buffer);
    return m_error == 0;
  }

  char m_buffer[65536];
  int m_error = 0;
};

// Never destroyed: the stream may be flushed at exit, after every other object.
CheckedOutput& Checked() {
  static CheckedOutput* const output = new CheckedOutput;
  return *output;
}


// Some of the library's writers keep the system's reason for a failed open to
// themselves: the reason the target cannot be written, asked first.
void RequireWritable(const std::string& target) {
  const qordata::PathKind kind = qordata::GetPathKind(target.c_str());
  if (kind != qordata::PathKind::missing) {
    if (kind == qordata::PathKind::directory) throw InputError(target, "cannot be written: it is a folder");
    if (!qordata::IsWritable(target.c_str())) throw InputError(target, "cannot be written: " + ErrnoText());
    return;
  }
  const CString folder = qordata::FolderOf(target.c_str());
  const qordata::PathKind folderKind = qordata::GetPathKind(folder);
  if (folderKind == qordata::PathKind::missing || !qordata::IsWritable(folder)) {
    throw InputError(target, "cannot be written: " + ErrnoText());
  }
  if (folderKind != qordata::PathKind::directory) {
    throw InputError(target, "cannot be written: " + std::string(std::strerror(ENOTDIR)));
  }
}
}  // namespace

bool IsStandardOutput(const std::string& target) {
  return target == "-" || qordata::IsStandardOutputFile(target.c_str());
}

std::string OutputName(const std::string& target) { return target == "-" ? kStandardOutput : target; }

void WriteOutput(const std::string& target, const std::string& copyName, const OutputWriter& write, bool viaCopy) {
  const std::string name = OutputName(target);
  if (!IsStandardOutput(target)) RequireWritable(target);
  if (!IsStandardOutput(target) && !viaCopy) {
    write(LibraryPath(target).str(), name);
    return;
  }
  TempFolder folder;
  const std::string path = folder.NewFile(copyName);
  write(path, name);
  std::ifstream in(qordata::NativePath(path), std::ios::binary);
  if (!in) throw InputError(name, "what was written cannot be read back: " + ErrnoText());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file may name itself (the generated headers do): the private folder is
  // nobody's business, so the copy names itself by its own name only.
  for (size_t at = bytes.find(path); at != std::string::npos; at = bytes.find(path, at)) {
    bytes.replace(at, path.size(), copyName);
  }
  if (IsStandardOutput(target)) {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
    return;
  }
  WriteArchiveFile(LibraryPath(target).str(), name,
                   [&bytes](CArchive& ar) { ar.Write(bytes.data(), static_cast<unsigned>(bytes.size())); });
}

void WriteBytesOutput(const std::string& target, const std::string& copyName, const std::string& bytes) {
  WriteOutput(target, copyName, [&bytes](const std::string& path, const std::string& name) {
    WriteArchiveFile(path, name,
                     [&bytes](CArchive& ar) { ar.Write(bytes.data(), static_cast<unsigned>(bytes.size())); });
  });
}

void CheckStandardOutput() {
  // Designs and binary blocks go to '-' byte for byte, and messages are the same
  // bytes on every system.
  qordata::SetStandardStreamsBinary();
  std::cout.rdbuf(&Checked());
}

void FinishStandardOutput() {
  std::cout.flush();
  if (Checked().Error() != 0) throw InputError(kStandardOutput, "cannot be written: " + std::string(std::strerror(Checked().Error())));
  // The library writes some of its reports through the C library's stream.
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
  throw InputError(kStandardOutput, "cannot be written: " + (errno != 0 ? ErrnoText() : std::string("a write failed")));
}
