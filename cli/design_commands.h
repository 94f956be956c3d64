// How the tool reads and writes a design in any of its three forms, for every
// design command.
#pragma once

#include <string>

class CUserRecDB;

// The three forms, by file name, as Read and Write choose between the first two.
enum class DesignForm { kUserData, kXml, kBinary };

// .qdb the binary design archive, .udx the XML design file, any other name the
// text user data file.
DesignForm FormOfName(const std::string& path);
const char* DesignFormName(DesignForm form);

// Reads the design at `path` in the form of its name, the text and XML forms on
// top of the default template. InputError naming `path` when it is no readable
// design.
void LoadDesign(CUserRecDB& design, const std::string& path);

// Writes the design in the form of the name; the file is replaced only when all
// of it was written. InputError naming `path` otherwise.
void WriteDesign(CUserRecDB& design, const std::string& path);
