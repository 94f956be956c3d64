// Design files as the tool reads and writes them, in the three forms: the
// text user data file, the XML design file and the binary design archive. The
// text and XML forms are read on top of the default template, as the
// application reads them.
#pragma once

#include <string>

class CUserRecDB;
class InputFile;

// The order is that of the table of names in design_file.cpp.
enum class DesignForm { kUserData, kXml, kBinary };

// The form a file name gives: .udx the XML design file, .qdb the binary design
// archive, any other the user data file.
DesignForm FormOfName(const std::string& path);

// The form a --to value names: "udf", "udx" or "qdb", in any case.
DesignForm FormNamed(const std::string& name);

// "user data file", "XML design file", "binary design archive".
const char* DesignFormName(DesignForm form);

// The extension of a file of the form: "UDF", "udx", "qdb".
const char* DesignExtension(DesignForm form);

// The names of a copy of a design read from standard input or a pipe: its own
// name when that gives the form, else one for the form its content shows
// (XML begins with '<', a user data file with its header, else binary).
std::string DesignCopyName(const std::string& baseName, const std::string& bytes);

// Reads the default template into `design`; InputError when it cannot.
void LoadTemplate(CUserRecDB& design);

// Reads a design file in the form its name gives, or as a binary design archive
// when its first bytes show one whatever its name; returns the form read.
// InputError naming the file when it is empty, is no design of that form, or (a
// user data file) holds a line that is no variable line, which the reader would
// take as a variable numbered 0.
DesignForm LoadDesign(CUserRecDB& design, const InputFile& file);

// Writes `design` in `form` to `target` (WriteOutput: "-" is standard output);
// InputError naming the target when it cannot be written.
void WriteDesign(CUserRecDB& design, DesignForm form, const std::string& target);
