#include "cli/file_args.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "cli/cli_error.h"
#include "platform/archive.h"
#include "platform/atomic_file.h"
#include "platform/bitmap.h"
#include "platform/exceptions.h"

CString LibraryPath(const std::string& path) {
  if (path.find('/') != std::string::npos) return CString(path);
  return CString("./" + path);
}

std::string ErrnoText() { return std::strerror(errno); }

std::string ExceptionText(CException& e) {
  char text[512] = "";
  e.GetErrorMessage(text, sizeof text);
  return text;
}

void WriteArchiveFile(const std::string& path, const std::function<void(CArchive&)>& store) {
  const CString target = LibraryPath(path);
  CAtomicFile file;
  CFileException error(0, target);
  if (!file.Open(target, &error)) throw InputError(path, "cannot be written: " + ExceptionText(error));
  try {
    CArchive ar(&file.File(), CArchive::store);
    store(ar);
    ar.Flush();
  } catch (CException& e) {
    throw InputError(path, "cannot be written: " + ExceptionText(e));
  }
  if (!file.Commit(&error)) throw InputError(path, "cannot be written: " + ExceptionText(error));
}

namespace {
// The kind of entry at `path` (S_IFREG, S_IFDIR, ...); throws, saying there is
// no such `noun`, when there is none.
mode_t EntryKind(const std::string& path, const char* noun) {
  struct stat info {};
  if (path.empty()) throw InputError("(empty name)", std::string("no such ") + noun);
  if (stat(path.c_str(), &info) != 0) {
    throw InputError(path, errno == ENOENT ? std::string("no such ") + noun : ErrnoText());
  }
  return info.st_mode & S_IFMT;
}
}  // namespace

void RequireFile(const std::string& path) {
  const mode_t kind = EntryKind(path, "file");
  if (kind == S_IFDIR) throw InputError(path, "is a folder, not a file");
  if (kind != S_IFREG) throw InputError(path, "is not a regular file");
}

void RequireFolder(const std::string& path) {
  if (EntryKind(path, "folder") != S_IFDIR) throw InputError(path, "is not a folder");
}

void MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) throw InputError(path, "cannot be made: " + ErrnoText());
  RequireFolder(path);
}

void WriteBitmapFile(const QorBitmap& bitmap, const std::string& path) {
  const std::vector<unsigned char> bytes = EncodeBmp8(bitmap);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw InputError(path, "cannot be written: " + ErrnoText());
}

std::string LowerExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t point = name.rfind('.');
  if (point == std::string::npos) return std::string();
  std::string ext = name.substr(point + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}
