/*
 * Turns names typed at the terminal into names the library accepts, checks what a path names,
 * takes names apart, and writes binary files. WriteArchiveFile writes through an atomic file: the
 * caller's callback fills an archive over it, the archive is flushed, and only then is the file
 * committed. Any failure at open, store or commit becomes an InputError under the user's name.
 * WriteBitmap encodes an 8-bit BMP and writes it the same way. MakeFolders creates each folder
 * along the path and then checks that the end result is a folder.
 */
#include "cli/file_args.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "cli/cli_error.h"
#include "platform/archive.h"
#include "platform/atomic_file.h"
#include "platform/bitmap.h"
#include "platform/bmp_codec.h"
#include "platform/exceptions.h"

CString LibraryPath(const std::string& path) {
  // A '/' anywhere keeps the name unchanged: "data/x.jax" stays as it is, while "x.jax" becomes
  // "./x.jax".
  if (path.find('/') != std::string::npos) return CString(path);
  return CString("./" + path);
}

std::string ErrnoText() { return std::strerror(errno); }

std::string ExceptionText(CException& e) {
  // The buffer starts empty, so an exception that writes no message gives "".
  char text[512] = "";
  e.GetErrorMessage(text, sizeof text);
  return text;
}

// The OS error stored in the exception is read as an errno value.
std::string SystemText(const CFileException& e) { return std::strerror(e.m_lOsError); }

void WriteArchiveFile(const std::string& path, const std::string& name, const std::function<void(CArchive&)>& store) {
  qordata::CAtomicFile file;
  // The error object is set up with the path before Open, so its OS error is the one reported when
  // opening fails.
  CFileException error(0, path.c_str());
  if (!file.Open(path.c_str(), &error)) throw InputError(name, "cannot be written: " + SystemText(error));
  try {
    CArchive ar(&file.File(), CArchive::store);
    store(ar);
    // Flushing inside the try means write errors raised at flush are reported here. The archive
    // then goes out of scope before Commit.
    ar.Flush();
  } catch (CFileException& e) {
    throw InputError(name, "cannot be written: " + SystemText(e));
  } catch (CException& e) {
    throw InputError(name, "cannot be written: " + ExceptionText(e));
  }
  // Commit is the step that makes the written file replace `path`; it can still fail after every
  // byte was stored.
  if (!file.Commit(&error)) throw InputError(name, "cannot be written: " + SystemText(error));
}

namespace {
// The kind of entry at `path` (S_IFREG, S_IFDIR, ...); throws, saying there is
// no such `noun`, when there is none.
mode_t EntryKind(const std::string& path, const char* noun) {
  struct stat info {};
  // An empty name is reported as "(empty name)" and never reaches stat.
  if (path.empty()) throw InputError("(empty name)", std::string("no such ") + noun);
  if (stat(path.c_str(), &info) != 0) {
    // ENOENT becomes "no such file" or "no such folder"; any other errno is reported with the
    // system's text.
    throw InputError(path, errno == ENOENT ? std::string("no such ") + noun : ErrnoText());
  }
  // Only the file-type bits of the mode are returned; permission bits are dropped.
  return info.st_mode & S_IFMT;
}
}  // namespace

void RequireFile(const std::string& path) {
  const mode_t kind = EntryKind(path, "file");
  if (kind == S_IFDIR) throw InputError(path, "is a folder, not a file");
  // Pipes, devices and other non-regular entries are refused here.
  if (kind != S_IFREG) throw InputError(path, "is not a regular file");
}

void RequireFolder(const std::string& path) {
  if (EntryKind(path, "folder") != S_IFDIR) throw InputError(path, "is not a folder");
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  // For example, "a/b/c.txt" gives "c.txt", and a path with no slash is returned whole.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LowerExtension(const std::string& path) {
  const std::string name = BaseName(path);
  // The search for '.' runs on the base name only. So "dir.v2/file" has no extension, "Pic.BMP"
  // gives "bmp", and "a.tar.gz" gives "gz".
  const size_t point = name.rfind('.');
  if (point == std::string::npos) return std::string();
  std::string ext = name.substr(point + 1);
  // Each byte goes through unsigned char so that tolower never receives a negative value.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

void WriteBitmap(const QorBitmap& bitmap, const std::string& path) {
  const std::vector<unsigned char> bytes = qordata::EncodeBmp8(bitmap);
  // The library-ready path is the one written, while messages name the path as the user typed it.
  WriteArchiveFile(LibraryPath(path).str(), path,
                   [&bytes](CArchive& ar) { ar.Write(bytes.data(), static_cast<unsigned>(bytes.size())); });
}

// Makes the folder and every missing folder above it.
void MakeFolders(const std::string& folder) {
  // The search starts at index 1 so that the leading '/' of an absolute path does not make an
  // empty step. For example, "/a/b" makes "/a" and then "/a/b", and "out/pics" makes "out" and
  // then "out/pics".
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string step = folder.substr(0, slash);
    // EEXIST is passed over, so entries that already exist along the way cause no error;
    // RequireFolder then rejects a final entry that is not a folder.
    if (!step.empty() && mkdir(step.c_str(), 0777) != 0 && errno != EEXIST) {
      throw InputError(step, "cannot be made: " + ErrnoText());
    }
    if (slash == std::string::npos) break;
  }
  RequireFolder(folder);
}
