// File names as typed at the terminal, made fit for the library.
#pragma once

#include <string>

#include "platform/cstring.h"

// The library takes a name without '/' relative to the application folder; a
// name typed at the terminal means the working directory, so it gets "./".
CString LibraryPath(const std::string& path);

// Throws InputError naming `path` unless it is an existing regular file.
void RequireFile(const std::string& path);

// Throws InputError naming `path` unless it is an existing folder.
void RequireFolder(const std::string& path);

// The part after the last '.' of the last path element, in lower case; empty
// when there is none.
std::string LowerExtension(const std::string& path);

// The system's text for the current errno, for messages.
std::string ErrnoText();
