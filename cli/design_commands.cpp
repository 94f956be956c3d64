// qordata design: designs in any of their three forms.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <memory>

#include "cli/command.h"
#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "design/user_rec_db.h"
#include "framework/locale_guard.h"
#include "platform/code_page.h"
#include "platform/filesystem.h"
#include "platform/string_format.h"
#include "services/design_diff.h"
#include "services/design_file.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "services/messages.h"
#include "services/output.h"
#include "services/output_file.h"
#include "services/variable_units.h"

namespace {
// Options of design show. With --template the FILE positional holds the first variable name
// instead, and Show moves it to the front of the variable list.
struct ShowOptions {
  std::string file;
  std::vector<std::string> variables;
  bool fromTemplate = false;
  bool si = false;
  std::string format = "table";
};

// A variable named by the user: its ID, or its name in any case.
const CUDFRecord* FindVariable(const CUserRecDB& design, const std::string& wanted) {
  // Walks the design in its own order and returns the first record whose name matches without
  // regard to case or whose ID, written in decimal, equals the text. A name and an ID that both
  // fit, such as a variable named "7" and variable 7, resolve to whichever comes first.
  CUserRecDB::RecordIterator it;
  for (const CUDFRecord* record = design.GetFirstRecord(it); record != nullptr; record = design.GetNextRecord(it)) {
    if (record->m_strName.CompareNoCase(wanted.c_str()) == 0 || std::to_string(record->m_nID) == wanted) {
      return record;
    }
  }
  return nullptr;
}

// The variables to show: those named, in the order named, or every one.
std::vector<const CUDFRecord*> ChosenVariables(const CUserRecDB& design, const std::vector<std::string>& names,
                                               const std::string& designName) {
  std::vector<const CUDFRecord*> chosen;
  // With no names, every variable of the design is shown in design order.
  if (names.empty()) {
    CUserRecDB::RecordIterator it;
    for (const CUDFRecord* r = design.GetFirstRecord(it); r != nullptr; r = design.GetNextRecord(it)) {
      chosen.push_back(r);
    }
    return chosen;
  }
  // Names keep the user's order and are not deduplicated, so a variable named twice is shown
  // twice. The first unknown name stops the command with an InputError.
  for (const std::string& name : names) {
    const CUDFRecord* record = FindVariable(design, name);
    if (record == nullptr) throw InputError(name, "no such variable in " + designName + " (a name or an ID)");
    chosen.push_back(record);
  }
  return chosen;
}

// A variable without a unit gives JSON null rather than an empty string.
Json Unit(const CUDFRecord& record, bool si) {
  const std::string unit = VariableUnit(record, si);
  return unit.empty() ? Json() : Json(unit);
}

// A value as the design shows it: converted to SI where the variable is.
double Shown(const CUDFRecord& record, double value) {
  // Converts only when the variable is in SI units and has a converter; otherwise the stored value
  // is returned unchanged.
  return record.IsSIUnits() && record.m_pToSI != nullptr ? record.m_pToSI(value) : value;
}

Json ShownValue(const CUDFRecord& record) {
  // Text variables give their text converted from the host code page to UTF-8; other types give
  // the value in the units the design shows.
  if (record.m_eType == UDF_TEXT) return qordata::HostToUtf8(record.m_strValueText.str());
  return record.GetValueUnits();
}

Json ShownDefault(const CUDFRecord& record) {
  if (record.m_eType == UDF_TEXT) return qordata::HostToUtf8(record.m_strDefaultText.str());
  return Shown(record, record.m_dDefault);
}

std::string FormattedDefault(const CUDFRecord& record) {
  if (record.m_eType == UDF_TEXT) return qordata::HostToUtf8(record.m_strDefaultText.str());
  return record.GetFormattedString(record.m_dDefault, 101).str();
}

// The table and CSV show values as the design formats them; JSON gives each as
// a number too.
Table VariableTable(const std::vector<const CUDFRecord*>& variables, bool si, bool numbers) {
  Table table;
  // The JSON form has 13 columns and the table or CSV form 11. The extra Value and Default columns
  // are the numeric ones, and the pushes below must follow this column order.
  table.columns = numbers ? std::vector<std::string>{"ID", "Name", "Description", "Type", "Value", "Formatted", "Units",
                                                     "Min", "Max", "Default", "DefaultFormatted", "Frozen", "IO"}
                          : std::vector<std::string>{"ID", "Name", "Description", "Type", "Value", "Units", "Min",
                                                     "Max", "Default", "Frozen", "IO"};
  for (const CUDFRecord* record : variables) {
    // A conversion to SI may be a reciprocal, which turns the limits round.
    const double min = record->GetMinValueUnits(), max = record->GetMaxValueUnits();
    // The type column is the single type letter the record reports.
    std::vector<Json> row = {static_cast<int>(record->m_nID), qordata::HostToUtf8(record->m_strName.str()),
                             qordata::HostToUtf8(record->m_strDescription.str()),
                             std::string(1, record->GetCharVType())};
    if (numbers) row.push_back(ShownValue(*record));
    row.push_back(qordata::HostToUtf8(record->GetFormattedString(101).str()));
    // Sorting the pair keeps Min no greater than Max even after a reciprocal conversion.
    row.insert(row.end(), {Unit(*record, si), std::min(min, max), std::max(min, max)});
    if (numbers) row.push_back(ShownDefault(*record));
    row.push_back(FormattedDefault(*record));
    // Frozen is true for any nonzero user-set flag.
    row.insert(row.end(), {record->GetUserSet() != 0, record->m_bIsOutput ? "output" : "input"});
    table.rows.push_back(std::move(row));
  }
  return table;
}

// A missing file named like a variable of the template was most likely meant
// as one: InputError saying how to show it.
void RequireFileNotVariable(const std::string& name) {
  // Standard input and any existing path return at once, so only a missing file pays for loading
  // the template.
  if (name == "-" || qordata::GetPathKind(name.c_str()) != qordata::PathKind::missing) return;
  CUserRecDB templateDesign;
  LoadTemplate(templateDesign);
  if (FindVariable(templateDesign, name) == nullptr) return;
  throw InputError(name, "no such file; to show this variable of the default template, give --template");
}

int Show(ShowOptions options) {
  CUserRecDB design;
  std::unique_ptr<InputFile> file;
  DesignForm form = DesignForm::kUserData;
  // Prepending keeps FILE as the first variable named, ahead of the other VARIABLE words.
  if (options.fromTemplate && !options.file.empty()) options.variables.insert(options.variables.begin(), options.file);
  if (options.fromTemplate || options.file.empty()) {
    LoadTemplate(design);
  } else {
    // Runs before the InputFile is built, so a missing file that names a template variable gets
    // the hint about --template.
    RequireFileNotVariable(options.file);
    file = std::make_unique<InputFile>(options.file, DesignCopyName);
    form = LoadDesign(design, *file);
  }
  const std::string designName = file ? file->Name() : "(default template)";
  // --si only switches SI on. A design already in SI units stays so, which is why `si` is read
  // back from the design.
  if (options.si) design.SetSIUnits(1);
  const bool si = design.IsSIUnits() != 0;
  // Variables are chosen after the SI switch, so their values come out in the units just set.
  const std::vector<const CUDFRecord*> variables = ChosenVariables(design, options.variables, designName);
  const OutputFormat format = ParseOutputFormat(options.format);
  // Values are shown with a decimal point, whatever the user's locale.
  CQorCLocale cLocale;
  Json document;
  // With no file, as for the template, "file" is JSON null and "form" says default template.
  document["file"] = file ? Json(file->Name()) : Json();
  document["form"] = file ? DesignFormName(form) : "default template";
  document["units"] = si ? "SI" : "US";
  // Numeric columns are asked for only when the format is JSON.
  WriteTable(std::cout, VariableTable(variables, si, format == OutputFormat::kJson), format, document, "variables");
  return kExitSuccess;
}

struct ConvertOptions {
  std::string in;
  std::string out;
  std::string to;
};

int Convert(const ConvertOptions& options) {
  // The target form is --to when given, otherwise the extension of OUT. For example, "out.udx"
  // gives XML, while "-" or "x.UDF" gives the user data file.
  const InputFile in(options.in, DesignCopyName);
  CUserRecDB design;
  LoadDesign(design, in);
  // The variables are captured before writing so that WarnOfLosses can compare them with what the
  // chosen form keeps.
  const std::vector<DiffItem> before = DesignItems(design);
  const DesignForm form = options.to.empty() ? FormOfName(options.out) : FormNamed(options.to);
  WriteDesign(design, form, options.out);
  // The report notes a design with no variables so that an almost empty output file is not
  // mistaken for a failure.
  Wrote(options.out, design.GetRecCount() == 0 ? std::string(DesignFormName(form)) + "; the design holds no variables"
                                                : std::string(DesignFormName(form)));
  WarnOfLosses(before, design, form, OutputName(options.out));
  return kExitSuccess;
}

struct DiffOptions {
  std::string file1;
  std::string file2;
  std::string format = "table";
};

int Diff(const DiffOptions& options) {
  const InputFile file1(options.file1, DesignCopyName), file2(options.file2, DesignCopyName);
  // Exits with kExitSuccess when the designs are equal and kExitFound when they differ.
  return DiffDesignFiles(file1, file2, ParseOutputFormat(options.format)) ? kExitSuccess : kExitFound;
}
}  // namespace

// Each subcommand's options live in a shared_ptr held by its callback, so they outlive this
// function. A callback only stores the action to run once parsing has finished.
void AddDesignCommands(CLI::App& app, CommandAction& action) {
  CLI::App* design = app.add_subcommand("design", "show, convert, diff and report designs, and walk one through the "
                                                "databases");
  design->footer(
      "A design file's form comes from its extension: .udx is the XML design file, .qdb the binary design "
      "archive, any other name (usually .UDF) the text user data file; a binary design archive is also known "
      "by its content whatever its name, and '-' reads standard input, whose form is told by its content. The "
      "text and XML forms are read on top of the default template, as the application reads them.");

  auto show = std::make_shared<ShowOptions>();
  CLI::App* command = design->add_subcommand(
      "show", "variables of a design (every one, or those named; the default template when no file is given): ID, "
              "name, description, type, value as the design shows it, unit, limits (low to high), default, frozen "
              "flag, input or output; --format json gives each value as a number with the formatted text beside");
  command->add_option("FILE", show->file, "design file (.UDF, .udx or .qdb; '-': standard input)");
  command->add_option("VARIABLE", show->variables, "variables to show, by name (any case) or ID");
  command->add_flag("--template", show->fromTemplate,
                    "show the default template; every word after the command names a variable");
  command->add_flag("--si", show->si, "show values in SI units");
  AddFormatOption(*command, show->format);
  // Show takes its options by value, so its reordering of the variable list leaves the parsed
  // options untouched.
  command->callback([&action, show] { action = [show] { return Show(*show); }; });

  auto convert = std::make_shared<ConvertOptions>();
  command = design->add_subcommand(
      "convert", "convert a design between the user data file (.UDF), the XML design file (.udx) and the binary "
                 "design archive (.qdb); warns, variable by variable, of what the target form does not keep (the "
                 "text form keeps variables 1 to 180 to four decimals, the XML form the values as displayed; the "
                 "binary archive keeps everything)");
  command->add_option("IN", convert->in, "design file to read ('-': standard input)")->required();
  command->add_option("OUT", convert->out, "design file to write ('-': standard output)")->required();
  // The transform accepts any case and passes the listed lower-case spelling on to FormNamed,
  // which adds a leading dot and reads it as an extension.
  command->add_option("--to", convert->to, "the form to write, whatever OUT's name says: udf, udx or qdb")
      ->transform(CLI::IsMember({"udf", "udx", "qdb"}, CLI::ignore_case));
  command->callback([&action, convert] { action = [convert] { return Convert(*convert); }; });

  auto diff = std::make_shared<DiffOptions>();
  command = design->add_subcommand(
      "diff", "compare two designs in any forms variable by variable, every field on its exact value (in US "
              "units, as stored): removed (-), added (+) and changed (~) variables, each changed field as old -> "
              "new with its unit; exit status 0 when equal, 1 when not");
  command->add_option("FILE1", diff->file1, "first (old) design file")->required();
  command->add_option("FILE2", diff->file2, "second (new) design file")->required();
  // Diff offers only table and json, not the other formats AddFormatOption may allow.
  AddFormatOption(*command, diff->format, {"table", "json"});
  command->callback([&action, diff] { action = [diff] { return Diff(*diff); }; });

  // Road and report commands are added as further subcommands of the same design command.
  AddDesignRoadCommands(*design, action);
  AddDesignReportCommand(*design, action);
}
