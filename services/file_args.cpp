/*
 * Turns command-line file names into paths the library accepts, checks what they name, and writes
 * files for the other services, reporting failures as InputError naming the input. Writes go
 * through WriteArchiveFile, which opens an atomic file, lets the caller fill a framework archive
 * over it, and commits only after the archive is flushed; WriteBitmap is one such caller.
 * RequireFile, RequireFolder and MakeFolders share EntryKind, which turns a missing entry into a
 * "no such" message.
 */
#include "services/file_args.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/archive.h"
#include "platform/atomic_file.h"
#include "platform/bitmap.h"
#include "platform/bmp_codec.h"
#include "platform/exceptions.h"
#include "platform/filesystem.h"
#include "services/input_error.h"

CString LibraryPath(const std::string& path) {
  // Only a bare name gets "./": "a.bmp" becomes "./a.bmp", while "out/a.bmp" or an absolute path
  // is passed on as typed.
  if (qordata::LastPathSeparator(path.c_str()) >= 0) return CString(path);
  return CString("./" + path);
}

std::string ErrnoText() { return std::strerror(errno); }

std::string ExceptionText(CException& e) {
  // Starts empty so a message that writes nothing gives ""; longer messages are cut to fit 512
  // bytes.
  char text[512] = "";
  e.GetErrorMessage(text, sizeof text);
  return text;
}

std::string SystemText(const CFileException& e) { return std::strerror(e.m_lOsError); }

void WriteArchiveFile(const std::string& path, const std::string& name, const std::function<void(CArchive&)>& store) {
  qordata::CAtomicFile file;
  // Made with the path so Open can fill in the OS error; only its m_lOsError is read afterwards.
  CFileException error(0, path.c_str());
  if (!file.Open(path.c_str(), &error)) throw InputError(name, "cannot be written: " + SystemText(error));
  try {
    CArchive ar(&file.File(), CArchive::store);
    store(ar);
    // Flushed inside the try so a failure writing buffered bytes is caught below and reported, not
    // raised later.
    ar.Flush();
  } catch (CFileException& e) {
    throw InputError(name, "cannot be written: " + SystemText(e));
  } catch (CException& e) {
    throw InputError(name, "cannot be written: " + ExceptionText(e));
  }
  // Reached only when store and the flush succeeded; an exception above skips the commit, so
  // `path` is not replaced.
  if (!file.Commit(&error)) throw InputError(name, "cannot be written: " + SystemText(error));
}

namespace {
// The kind of entry at `path`; throws, saying there is no such `noun`, when
// there is none.
qordata::PathKind EntryKind(const std::string& path, const char* noun) {
  // An empty name would give a message with nothing before the colon, so it is named "(empty
  // name)".
  if (path.empty()) throw InputError("(empty name)", std::string("no such ") + noun);
  // Cleared so a stale errno is not reported: when GetPathKind leaves errno at 0 or ENOENT the
  // message is "no such file" or "no such folder", otherwise the system text, such as for a parent
  // folder that cannot be searched.
  errno = 0;
  const qordata::PathKind kind = qordata::GetPathKind(path.c_str());
  if (kind == qordata::PathKind::missing) {
    throw InputError(path, errno == ENOENT || errno == 0 ? std::string("no such ") + noun : ErrnoText());
  }
  return kind;
}
}  // namespace

void RequireFile(const std::string& path) {
  const qordata::PathKind kind = EntryKind(path, "file");
  // A folder and other kinds of entry (devices, pipes) get separate messages.
  if (kind == qordata::PathKind::directory) throw InputError(path, "is a folder, not a file");
  if (kind != qordata::PathKind::regular) throw InputError(path, "is not a regular file");
}

void RequireFolder(const std::string& path) {
  if (EntryKind(path, "folder") != qordata::PathKind::directory) throw InputError(path, "is not a folder");
}

std::string BaseName(const std::string& path) {
  const int slash = qordata::LastPathSeparator(path.c_str());
  // "a/b/c.txt" has its last separator at 3, giving "c.txt"; a name ending in a separator gives
  // "".
  return slash < 0 ? path : path.substr(static_cast<size_t>(slash) + 1);
}

std::string LowerExtension(const std::string& path) {
  const std::string name = BaseName(path);
  // Searched in the base name only, so "v1.2/readme" has no extension; "x.TAR.GZ" gives "gz" and
  // ".profile" gives "profile".
  const size_t point = name.rfind('.');
  if (point == std::string::npos) return std::string();
  std::string ext = name.substr(point + 1);
  // The unsigned char cast keeps tolower defined for bytes above 127.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

void WriteBitmap(const QorBitmap& bitmap, const std::string& path) {
  // The whole image is encoded before the file is opened, so a failure to encode leaves no file
  // behind.
  const std::vector<unsigned char> bytes = qordata::EncodeBmp8(bitmap);
  WriteArchiveFile(LibraryPath(path).str(), path,
                   [&bytes](CArchive& ar) { ar.Write(bytes.data(), static_cast<unsigned>(bytes.size())); });
}

// Makes the folder and every missing folder above it.
void MakeFolders(const std::string& folder) {
  // Each prefix ending before a separator, and then the whole name, is made in turn: "a/b/c" tries
  // "a", "a/b", "a/b/c". Starting at 1 means a leading root separator is never tried alone.
  for (size_t end = 1; end <= folder.size(); ++end) {
    if (end < folder.size() && !qordata::IsPathSeparator(folder[end])) continue;
    const std::string step = folder.substr(0, end);
    // A drive ("C:") is no folder to make.
    const bool drive = step.size() == 2 && step[1] == ':';
    // EEXIST passes, so existing ancestors are fine; whether an existing entry is a folder is
    // settled by RequireFolder below.
    if (!drive && !qordata::CreateFolder(step.c_str()) && errno != EEXIST) {
      throw InputError(step, "cannot be made: " + ErrnoText());
    }
  }
  // Catches a final entry that already existed as a file, which CreateFolder only reports as
  // EEXIST.
  RequireFolder(folder);
}
