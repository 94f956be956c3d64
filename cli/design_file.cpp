#include "cli/design_file.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>

#include "cli/cli_error.h"
#include "cli/db_kind.h"
#include "cli/file_args.h"
#include "cli/input_file.h"
#include "cli/messages.h"
#include "cli/output_file.h"
#include "design/design_form.h"
#include "design/user_rec_db.h"
#include "module/startup_load.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

namespace {
const char kUserDataHeader[] = "User Data File";
constexpr int kInputTypeVariable = 31;  // INVT

// Each form's name and extension, in the order of DesignForm.
struct FormNames {
  const char* name;
  const char* extension;
};
const FormNames kForms[] = {
    {"user data file", "UDF"},
    {"XML design file", "udx"},
    {"binary design archive", "qdb"},
};

std::string DesignError(CUserRecDB& design) {
  int code = 0;
  const std::string text = LastErrorText(design, code);
  return "code " + std::to_string(code) + (text.empty() ? std::string() : ": " + text);
}

// A block that counts no variables is a design without any (the SI flag alone);
// one whose count promises variables of which none can be read is no design.
void ReadBinaryDesign(CUserRecDB& design, const InputFile& input) {
  CFile file;
  CFileException error(0, input.Path().c_str());
  if (!file.Open(input.Path().c_str(), CFile::modeRead, &error)) {
    throw InputError(input.Name(), "cannot be read: " + SystemText(error));
  }
  int32_t count = 0;
  try {
    {
      CArchive head(&file, CArchive::load);
      head >> count;
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    design.BinarySerialize(ar);
  } catch (CException& e) {
    throw InputError(input.Name(), "not a binary design archive: it ends inside a variable (" + ExceptionText(e) + ")");
  }
  if (count != 0 && design.GetRecCount() == 0) {
    throw InputError(input.Name(), "not a binary design archive: none of the variables it counts can be read");
  }
  // The archive does not re-derive the input type the way the text and XML
  // readers do, so it is taken from its variable, which the archive carries.
  if (design.GetRecCount() > 0) {
    design.SetINVType(static_cast<EInvtType>(static_cast<int>(design.GetValue(kInputTypeVariable))));
  }
}

// Why a line of a user data file is no variable line; empty when it is one.
std::string StrayLineFault(const std::string& line) {
  constexpr size_t kTypeColumn = 38;
  if (line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line[0])) ||
      !std::isdigit(static_cast<unsigned char>(line[1])) || !std::isdigit(static_cast<unsigned char>(line[2])) ||
      line.compare(0, 3, "000") == 0) {
    return "no variable number in its first three columns";
  }
  if (line.size() <= kTypeColumn || std::string("IFT").find(line[kTypeColumn]) == std::string::npos) {
    return "no type letter I, F or T in column 39";
  }
  return std::string();
}

// The lines of a user data file that the reader would take for variables
// although they are none: InputError naming the first and counting them.
void RequireVariableLines(const InputFile& file) {
  std::istringstream lines(file.Read());
  std::string line, first;
  int number = 0, stray = 0;
  while (std::getline(lines, line)) {
    if (++number == 1) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
    if (line.empty()) continue;
    const std::string fault = StrayLineFault(line);
    if (fault.empty()) continue;
    if (stray++ == 0) first = "line " + std::to_string(number) + " is no variable line (" + fault + ")";
  }
  if (stray == 0) return;
  throw InputError(file.Name(), first + (stray > 1 ? "; " + std::to_string(stray - 1) + " more lines are not either"
                                                   : std::string()));
}
}  // namespace

DesignForm FormOfName(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == "qdb") return DesignForm::kBinary;
  if (ext == "udx") return DesignForm::kXml;
  return DesignForm::kUserData;
}

DesignForm FormNamed(const std::string& name) { return FormOfName("." + name); }

const char* DesignExtension(DesignForm form) { return kForms[static_cast<int>(form)].extension; }

const char* DesignFormName(DesignForm form) { return kForms[static_cast<int>(form)].name; }

std::string DesignCopyName(const std::string& baseName, const std::string& bytes) {
  const std::string ext = LowerExtension(baseName);
  if (ext == "udf" || ext == "udx" || ext == "qdb") return baseName;
  const size_t first = bytes.find_first_not_of(" \t\r\n");
  DesignForm form = DesignForm::kBinary;
  if (first != std::string::npos && bytes[first] == '<') form = DesignForm::kXml;
  if (bytes.compare(first == std::string::npos ? 0 : first + (bytes[first] == '"'), sizeof kUserDataHeader - 1,
                    kUserDataHeader) == 0) {
    form = DesignForm::kUserData;
  }
  return baseName + "." + DesignExtension(form);
}

void LoadTemplate(CUserRecDB& design) {
  if (!design.ReadPSSDT()) throw InputError("(default template)", "cannot be loaded (" + DesignError(design) + ")");
}

DesignForm LoadDesign(CUserRecDB& design, const InputFile& file) {
  const std::string& bytes = file.Read();
  // A binary design archive is known by its first bytes whatever its name.
  const bool archive = DesignFormOf(file.Path().c_str(), bytes.data(), std::min(bytes.size(), kDesignFormHead)) ==
                       EDesignForm::kBinary;
  const DesignForm form = archive ? DesignForm::kBinary : FormOfName(file.Path());
  Detail("reading " + file.Name() + " as a " + DesignFormName(form));
  if (bytes.empty()) {
    throw InputError(file.Name(), std::string("is empty: not ") + (form == DesignForm::kXml ? "an " : "a ") +
                                      DesignFormName(form));
  }
  if (form == DesignForm::kBinary) {
    ReadBinaryDesign(design, file);
    return form;
  }
  // The text and XML readers start from the default template.
  if (!LoadPSSDT()) throw InputError("(default template)", "cannot be loaded");
  if (!design.Read(file.Path().c_str())) {
    throw InputError(file.Name(), std::string("not a readable ") + DesignFormName(form) + " (" + DesignError(design) +
                                      ")");
  }
  if (form == DesignForm::kUserData) RequireVariableLines(file);
  return form;
}

void WriteDesign(CUserRecDB& design, DesignForm form, const std::string& target) {
  const OutputWriter write = [&design, form](const std::string& path, const std::string& name) {
    if (form == DesignForm::kBinary) {
      WriteArchiveFile(path, name, [&design](CArchive& ar) { design.BinarySerialize(ar); });
    } else if (!design.Write(path.c_str())) {
      throw InputError(name, "cannot be written (" + DesignError(design) + ")");
    }
  };
  // The library writes XML or text as the name's extension says.
  const bool nameChoosesOtherForm = form != DesignForm::kBinary && FormOfName(target) != form;
  WriteOutput(target, std::string("design.") + DesignExtension(form), write, nameChoosesOtherForm);
}
