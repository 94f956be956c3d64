// Paths of the file system: what a path names, and the few changes the module
// makes to folders and names. Links are followed unless a declaration says not.
//
// A function that returns false or an empty path on failure leaves errno telling
// why, so that callers can report the system's text.
#pragma once

#include <filesystem>
#include <string>

#include "platform/cstring.h"

namespace qordata {

enum class PathKind { missing, regular, directory, other };

// What `path` names once links are followed: `other` for a device, socket or
// pipe. A null or empty path, or one that cannot be looked at, is `missing`.
PathKind GetPathKind(const char* path);

// True when `path` exists and the process may write it.
bool IsWritable(const char* path);

// Removes the named entry (a link itself, not what it points to).
bool RemoveFile(const char* path);

// Gives the file `from` the name `to` in one step, replacing what `to` named; on
// Windows the replacement is written through to the disk before it returns.
bool RenameFile(const char* from, const char* to);

// Puts the data of the file `path` on the disk (fsync, FlushFileBuffers).
bool SyncFileToDisk(const char* path);

// Puts the folder's entries on the disk, so that a rename inside it survives a
// power cut. Windows keeps no such thing apart: there it does nothing.
bool SyncFolder(const char* path);

// Makes the folder `path` with permissions `mode` less the umask. An existing
// entry of that name is a failure (EEXIST).
bool CreateFolder(const char* path, unsigned mode = 0777);

// The absolute path of `path` with every link, "." and ".." resolved; empty when
// it does not exist or cannot be resolved.
CString CanonicalPath(const char* path);

// The file a link at `path` points to, fully resolved; `path` itself when it is
// not a link or its target cannot be resolved. Writing "through" a link means
// replacing this file, not the link.
CString FollowLink(const char* path);

// Whether `c` separates folders in a path: '/', and on Windows '\\' too.
bool IsPathSeparator(char c);

// The separator the module puts between a folder and a name: the system's own,
// '\\' on Windows.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// `folder` and `name` joined by kPathSeparator, or by nothing when `folder` ends
// with a separator already (a root: "/", "C:\\"); an empty folder gives the
// separator and the name.
CString JoinPath(const char* folder, const char* name);

// The position of the last separator in `path`; -1 when it has none.
int LastPathSeparator(const char* path);

// The part of `path` before its last separator ('/'; on Windows '\\' too): "."
// when it has none, the root itself ("/", "C:\\") when that is the only one.
CString FolderOf(const char* path);

// The permissions a file written anew in place of `target` should get: those of
// `target` when it exists, else 0666 less the umask.
unsigned ModeFor(const char* target);

// Creates a new empty file named `folder` + "/" + `prefix` + six characters that
// make it unique, with permissions `mode`, and returns its path. Nothing that
// existed is ever reused. Empty on failure.
CString CreateUniqueFile(const char* folder, const char* prefix, unsigned mode = 0600);

// The folder for temporary files: TMPDIR (else /tmp) on Linux, the user's
// temporary folder on Windows; no trailing separator.
CString TemporaryFolder();

// Creates a new folder named `parent` + separator + `prefix` + six characters
// that make it unique, that only the user may enter, and returns its path. Empty
// on failure.
CString CreateUniqueFolder(const char* parent, const char* prefix);

// Removes the empty folder `path`.
bool RemoveFolder(const char* path);

// The path for the C++ library's streams and file system calls: UTF-8 taken as
// UTF-8 everywhere (the narrow form on Windows is the ANSI code page).
std::filesystem::path NativePath(const std::string& utf8);

}  // namespace qordata
