// The Python module's door to design files in their three forms, read and
// written as the command-line tool does: the text user data file and the XML
// design file on top of the default template, the binary design archive whole.
#pragma once

#include <string>

class CUserRecDB;

// "udf", "udx" or "qdb": the form the file name gives (.udx XML, .qdb binary,
// any other name the user data file).
std::string DesignFormOfName(const std::string& path);

// Fills `design` with the default template; QorError when it cannot.
void ReadDefaultDesign(CUserRecDB& design);

// Reads a design file in the form its name gives. QorError with the file name
// and the module's code and text when it is missing or no design of that form.
void ReadDesignFile(CUserRecDB& design, const std::string& path);

// Writes the design in the form the name gives, replacing `path` only when all
// of it was written; QorError naming the file otherwise.
void WriteDesignFile(CUserRecDB& design, const std::string& path);
