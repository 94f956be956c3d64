// The Python module's door to design files in their three forms, read and
// written by the command-line tool's own calls: the text user data file and the
// XML design file on top of the default template, the binary design archive
// whole (also known by its first bytes whatever its name).
#pragma once

#include <string>

class CUserRecDB;

// Fills `design` with the default template; QorError when it cannot.
void ReadDefaultDesign(CUserRecDB& design);

// Reads a design file and returns the form it was read in: "udf", "udx" or
// "qdb". QorError with the file name and the module's code and text when it is
// missing or no design of that form.
std::string ReadDesignFile(CUserRecDB& design, const std::string& path);

// Writes the design in the form the name gives (.udx XML, .qdb binary, any
// other name the user data file), replacing `path` only when all of it was
// written; QorError naming the file otherwise.
void WriteDesignFile(CUserRecDB& design, const std::string& path);
