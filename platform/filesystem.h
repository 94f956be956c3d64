// Paths of the file system: what a path names, and the few changes the module
// makes to folders and names. Links are followed unless a declaration says not.
//
// A function that returns false or an empty path on failure leaves errno telling
// why, so that callers can report the system's text.
#pragma once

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

// Gives the file `from` the name `to` in one step, replacing what `to` named.
bool RenameFile(const char* from, const char* to);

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

// The part of `path` before its last '/': "." when it has none, "/" when that is
// the only one.
CString FolderOf(const char* path);

// The permissions a file written anew in place of `target` should get: those of
// `target` when it exists, else 0666 less the umask.
unsigned ModeFor(const char* target);

// Creates a new empty file named `folder` + "/" + `prefix` + six characters that
// make it unique, with permissions `mode`, and returns its path. Nothing that
// existed is ever reused. Empty on failure.
CString CreateUniqueFile(const char* folder, const char* prefix, unsigned mode = 0600);

}  // namespace qordata
