#include "services/design_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "design/design_form.h"
#include "design/user_rec_db.h"
#include "module/startup_load.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "services/db_kind.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "services/messages.h"
#include "services/output_file.h"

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
void ReadBinaryDesign(CUserRecDB& design, CFile& file, const std::string& name, int32_t count) {
  if (!design.ReadForm(file, EDesignForm::kBinary)) {
    throw InputError(name, "not a binary design archive: it ends inside a variable (" + DesignError(design) + ")");
  }
  if (count != 0 && design.GetRecCount() == 0) {
    throw InputError(name, "not a binary design archive: none of the variables it counts can be read");
  }
  // The archive does not re-derive the input type the way the text and XML
  // readers do, so it is taken from its variable, which the archive carries.
  if (design.GetRecCount() > 0) {
    design.SetINVType(static_cast<EInvtType>(static_cast<int>(design.GetValue(kInputTypeVariable))));
  }
}

// The text and XML readers start from the default template.
void ReadTextDesign(CUserRecDB& design, CFile& file, const std::string& name, DesignForm form) {
  if (!LoadPSSDT()) throw InputError("(default template)", "cannot be loaded");
  const EDesignForm libraryForm = form == DesignForm::kXml ? EDesignForm::kXml : EDesignForm::kUserData;
  if (!design.ReadForm(file, libraryForm)) {
    throw InputError(name, std::string("not a readable ") + DesignFormName(form) + " (" + DesignError(design) + ")");
  }
  // The reader skips lines that are no variables; the tool does not take such a file as a design.
  const int skipped = design.GetSkippedLineCount();
  if (skipped > 0) {
    throw InputError(name, std::to_string(skipped) +
                               (skipped == 1 ? " line is not a design variable" : " lines are not design variables") +
                               " (no number in the first three columns)");
  }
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
  // One open per read: the first bytes tell the library the form, and the
  // reader of that form goes on from the same file.
  CFile in;
  CFileException error(0, file.Path().c_str());
  if (!in.Open(file.Path().c_str(), CFile::modeRead | CFile::shareDenyWrite, &error)) {
    throw InputError(file.Name(), "cannot be read: " + SystemText(error));
  }
  unsigned char head[kDesignFormHead] = {};
  unsigned size = 0;
  try {
    size = in.Read(head, sizeof head);
    in.SeekToBegin();
  } catch (CException& e) {
    throw InputError(file.Name(), "cannot be read: " + ExceptionText(e));
  }
  const bool archive = DesignFormOf(file.Path().c_str(), head, size) == EDesignForm::kBinary;
  const DesignForm form = archive ? DesignForm::kBinary : FormOfName(file.Path());
  Detail("reading " + file.Name() + " as a " + DesignFormName(form));
  if (size == 0) {
    throw InputError(file.Name(), std::string("is empty: not ") + (form == DesignForm::kXml ? "an " : "a ") +
                                      DesignFormName(form));
  }
  if (form == DesignForm::kBinary) {
    int32_t count = 0;
    std::memcpy(&count, head, std::min<size_t>(size, sizeof count));
    ReadBinaryDesign(design, in, file.Name(), count);
  } else {
    ReadTextDesign(design, in, file.Name(), form);
  }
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
