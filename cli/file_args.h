// File names as typed at the terminal, made fit for the library.
#pragma once

#include <functional>
#include <string>

#include "platform/cstring.h"

class CArchive;
class CException;
struct QorBitmap;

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

// The text of a framework exception, for messages.
std::string ExceptionText(CException& e);

// Writes a binary file through `store`, which fills an archive over it (and may
// throw InputError to give up). The file replaces `path` only when all of it
// was written; InputError naming `path` otherwise.
void WriteArchiveFile(const std::string& path, const std::function<void(CArchive&)>& store);

// Makes the folder `path` when it is missing; InputError naming it when it
// cannot be made or is not a folder.
void MakeFolder(const std::string& path);

// Writes the bitmap as an 8-bit BMP file at `path`; InputError naming `path`
// when it cannot be written.
void WriteBitmapFile(const QorBitmap& bitmap, const std::string& path);
