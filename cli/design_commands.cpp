// qordata design: one design in any of its three forms.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <memory>

#include "cli/design_commands.h"

#include "cli/cli_error.h"
#include "cli/command.h"
#include "cli/db_kind.h"
#include "cli/file_args.h"
#include "cli/output.h"
#include "design/user_rec_db.h"
#include "framework/locale_guard.h"
#include "module/startup_load.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

DesignForm FormOfName(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == "qdb") return DesignForm::kBinary;
  if (ext == "udx") return DesignForm::kXml;
  return DesignForm::kUserData;
}

const char* DesignFormName(DesignForm form) {
  switch (form) {
    case DesignForm::kXml:
      return "XML design file";
    case DesignForm::kBinary:
      return "binary design archive";
    case DesignForm::kUserData:
      break;
  }
  return "user data file";
}

namespace {
constexpr int kInputTypeVariable = 31;  // INVT

std::string DesignError(CUserRecDB& design) {
  int code = 0;
  const std::string text = LastErrorText(design, code);
  return "code " + std::to_string(code) + (text.empty() ? std::string() : ": " + text);
}

// The text and XML readers start from the default template.
void RequireTemplate() {
  if (!LoadPSSDT()) throw InputError("(default template)", "cannot be loaded");
}

// A block that counts no variables is a design without any (the SI flag alone);
// one whose count promises variables of which none can be read is no design.
void ReadBinaryDesign(CUserRecDB& design, const std::string& path) {
  CFile file;
  CFileException error(0, path.c_str());
  if (!file.Open(path.c_str(), CFile::modeRead, &error)) throw InputError(path, ExceptionText(error));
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
    throw InputError(path, "not a binary design archive: " + ExceptionText(e));
  }
  if (count != 0 && design.GetRecCount() == 0) {
    throw InputError(path, "not a binary design archive: none of the variables it counts can be read");
  }
  // The archive does not re-derive the input type the way the text and XML
  // readers do, so it is taken from its variable, which the archive carries.
  if (design.GetRecCount() > 0) {
    design.SetINVType(static_cast<EInvtType>(static_cast<int>(design.GetValue(kInputTypeVariable))));
  }
}
}  // namespace

void LoadDesign(CUserRecDB& design, const std::string& path) {
  RequireFile(path);
  const DesignForm form = FormOfName(path);
  if (form == DesignForm::kBinary) {
    ReadBinaryDesign(design, path);
    return;
  }
  RequireTemplate();
  if (!design.Read(LibraryPath(path))) {
    throw InputError(path, std::string("not a readable ") + DesignFormName(form) + " (" + DesignError(design) + ")");
  }
}

void WriteDesign(CUserRecDB& design, const std::string& path) {
  if (FormOfName(path) == DesignForm::kBinary) {
    WriteArchiveFile(path, [&design](CArchive& ar) { design.BinarySerialize(ar); });
    return;
  }
  if (!design.Write(LibraryPath(path))) throw InputError(path, "cannot be written (" + DesignError(design) + ")");
}

namespace {
Json UnitsOf(const CUDFRecord& record, bool si) {
  if (record.m_pToSI == nullptr) return Json();
  return si ? "SI" : "US";
}

Json DefaultOf(const CUDFRecord& record) {
  if (record.m_eType == UDF_TEXT) return record.m_strDefaultText.str();
  return record.GetFormattedString(record.m_dDefault, 101).str();
}

struct ShowOptions {
  std::string file;
  bool si = false;
  std::string format = "table";
};

int Show(const ShowOptions& options) {
  CUserRecDB design;
  if (options.file.empty()) {
    if (!design.ReadPSSDT()) throw InputError("(default template)", "cannot be loaded (" + DesignError(design) + ")");
  } else {
    LoadDesign(design, options.file);
  }
  if (options.si) design.SetSIUnits(1);
  const bool si = design.IsSIUnits() != 0;
  // Values are shown with a decimal point, whatever the user's locale.
  CQorLocale::SetCLocale();
  Table table{{"ID", "Name", "Description", "Type", "Value", "Units", "Min", "Max", "Default", "Frozen", "IO"}, {}};
  CUserRecDB::RecordIterator it;
  for (CUDFRecord* record = design.GetFirstRecord(it); record != nullptr; record = design.GetNextRecord(it)) {
    table.rows.push_back({static_cast<int>(record->m_nID), record->m_strName.str(), record->m_strDescription.str(),
                          std::string(1, record->GetCharVType()), record->GetFormattedString(101).str(),
                          UnitsOf(*record, si), record->GetMinValueUnits(), record->GetMaxValueUnits(),
                          DefaultOf(*record), record->GetUserSet() != 0,
                          record->m_bIsOutput ? "output" : "input"});
  }
  Json document;
  document["file"] = options.file.empty() ? Json() : Json(options.file);
  document["form"] = options.file.empty() ? "default template" : DesignFormName(FormOfName(options.file));
  document["units"] = si ? "SI" : "US";
  WriteTable(std::cout, table, ParseOutputFormat(options.format), document, "variables");
  return kExitSuccess;
}

struct ConvertOptions {
  std::string in;
  std::string out;
};

int Convert(const ConvertOptions& options) {
  CUserRecDB design;
  LoadDesign(design, options.in);
  WriteDesign(design, options.out);
  std::cout << "wrote " << options.out << " (" << DesignFormName(FormOfName(options.out)) << ")";
  if (design.GetRecCount() == 0) std::cout << "; the design holds no variables";
  std::cout << "\n";
  return kExitSuccess;
}
}  // namespace

void AddDesignCommands(CLI::App& app, CommandAction& action) {
  CLI::App* design = app.add_subcommand("design", "show and convert designs, and walk one through the databases");
  design->require_subcommand(1);
  design->footer(
      "A design file's form comes from its extension: .udx is the XML design file, .qdb the binary design "
      "archive, any other name (usually .UDF) the text user data file. The text and XML forms are read on top "
      "of the default template, as the application reads them.");

  auto show = std::make_shared<ShowOptions>();
  CLI::App* command = design->add_subcommand(
      "show", "every variable of a design (the default template when no file is given): ID, name, description, "
              "type, value as the design shows it, unit system, limits, default, frozen flag, input or output");
  command->add_option("FILE", show->file, "design file (.UDF, .udx or .qdb)");
  command->add_flag("--si", show->si, "show values in SI units");
  command->add_option("--format", show->format, "output form")
      ->check(CLI::IsMember(OutputFormatNames()))
      ->capture_default_str();
  command->callback([&action, show] { action = [show] { return Show(*show); }; });

  auto convert = std::make_shared<ConvertOptions>();
  command = design->add_subcommand("convert", "convert a design between the user data file (.UDF), the XML design "
                                              "file (.udx) and the binary design archive (.qdb)");
  command->add_option("IN", convert->in, "design file to read")->required();
  command->add_option("OUT", convert->out, "design file to write")->required();
  command->callback([&action, convert] { action = [convert] { return Convert(*convert); }; });

  AddDesignRoadCommands(*design, action);
}
