// File names as typed at the terminal, made fit for the library.
#pragma once

#include <functional>
#include <string>

#include "platform/cstring.h"

struct QorBitmap;

class CArchive;
class CException;
class CFileException;

// The library takes a name without '/' relative to the application folder; a
// name typed at the terminal means the working directory, so it gets "./".
CString LibraryPath(const std::string& path);

// Throws InputError naming `path` unless it is an existing regular file.
void RequireFile(const std::string& path);

// Throws InputError naming `path` unless it is an existing folder.
void RequireFolder(const std::string& path);

// The last path element: what follows the last '/'.
std::string BaseName(const std::string& path);

// The part after the last '.' of the last path element, in lower case; empty
// when there is none.
std::string LowerExtension(const std::string& path);

// The system's text for the current errno, for messages.
std::string ErrnoText();

// The text of a framework exception, for messages.
std::string ExceptionText(CException& e);

// The system's text for a file exception, without the file name it carries:
// the tool names the file as the user typed it.
std::string SystemText(const CFileException& e);

// Writes a binary file through `store`, which fills an archive over it (and may
// throw InputError to give up). The file replaces `path` (a library path) only
// when all of it was written; InputError naming `name` otherwise.
void WriteArchiveFile(const std::string& path, const std::string& name, const std::function<void(CArchive&)>& store);

// Writes the bitmap as an 8-bit BMP file at `path`, as every output is written
// (all-or-nothing for a regular file); InputError naming `path` when it cannot be.
void WriteBitmap(const QorBitmap& bitmap, const std::string& path);

// Makes the folder and every missing folder above it; InputError naming the
// first that cannot be made, or the folder when it is not one.
void MakeFolders(const std::string& folder);
