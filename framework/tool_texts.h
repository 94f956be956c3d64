// How the library's messages and its read loops' drops read in a tool's
// output: one line, in UTF-8, worded alike by the one-file check and the
// folder check.
#pragma once

#include <string>

#include "framework/read_reporter.h"
#include "platform/cstring.h"

// A message on one line: its lines, trimmed, joined by blanks.
std::string OneLine(const std::string& text);
// A library's message on one line and in UTF-8: the library's texts quote the
// host's, which are in the host's code page.
std::string LibraryText(const CString& text);

// A database's refusal by its error code and text (as LibraryText gives it).
std::string RefusalText(int code, const std::string& text);

// A drop of a text file's lines has its line number for a place; the others
// are placed in the binary block ("record 3 of the block (bytes 40 to 96)").
bool IsLineDrop(const SReadDrop& drop);
std::string DropPlace(const SReadDrop& drop);
// What was dropped and why, without its place.
std::string DropText(const SReadDrop& drop);
