// The road commands under `qordata design`: what a host does with one design,
// from reading it to saving it, a step a command.
#include "cli/design_road_commands.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "cli/command.h"
#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "design/user_rec_db.h"
#include "framework/locale_guard.h"
#include "services/design_road.h"
#include "services/input_file.h"
#include "services/messages.h"

int ShowDesignSummary(const DesignSummaryOptions& options) {
  CUserRecDB design;
  // LoadDesign reads the file and returns its form, which goes into the facts as "design: FILE
  // (form)".
  const DesignForm form = LoadDesign(design, InputFile(options.file));
  // Values are shown with a decimal point, whatever the user's locale.
  CQorCLocale cLocale;
  // The C locale guard above is made before the table and facts are built, so the numbers
  // formatted into them already use a point; the guard lives to the end of the function.
  const Table table = DesignSummaryTable(design);
  std::vector<Fact> facts = DesignSummaryFacts(design, options.file, form);
  // No warnings are passed; the rows go under the JSON key "variables", which the road test reads.
  WriteReport(std::cout, facts, table, ParseOutputFormat(options.format), "variables", {});
  return kExitSuccess;
}

int ShowDesignLimits(const DesignLimitsOptions& options) {
  CUserRecDB design;
  const DesignForm form = LoadDesign(design, InputFile(options.file));
  // Messages from the database load come first and lookup warnings after them; the
  // empty-limits-table test relies on this order (load failure, folder check, "not loaded", then
  // "no power interval").
  std::vector<std::string> warnings = LoadDatabases(options.folder).messages;
  const DesignLimits found = AskDesignLimits(design, options.file);
  warnings.insert(warnings.end(), found.warnings.begin(), found.warnings.end());
  CQorCLocale cLocale;
  // The same list is printed on standard error here and also written into the JSON report, so a
  // JSON reader sees it without standard error.
  Warn(warnings);
  WriteReport(std::cout, DesignLimitsFacts(design, options.file, form, found), found.limits,
              ParseOutputFormat(options.format), "limits", warnings);
  // A null interval means no interval of the design's family and optimization holds its power; the
  // report is still written (interval none, no limits) and the status is kExitFound, seen as 1.
  return found.interval != nullptr ? kExitSuccess : kExitFound;
}

namespace {
// Shared help text of the FILE argument of every road command.
constexpr char kFileHelp[] = "design file (.UDF, .udx or .qdb)";

void AddFormatOption(CLI::App& command, std::string& format) {
  // IsMember rejects any value not in OutputFormatNames before the command runs;
  // capture_default_str makes the help show the field's starting value, "table".
  command.add_option("--format", format, "output form")
      ->check(CLI::IsMember(OutputFormatNames()))
      ->capture_default_str();
}

void AddSummary(CLI::App& design, CommandAction& action) {
  // The options live in a shared_ptr because CLI11 writes parsed values through references into it
  // after this function has returned; the callback's copy of the pointer keeps the object alive.
  auto options = std::make_shared<DesignSummaryOptions>();
  CLI::App* command = design.add_subcommand(
      "summary", "the variables a designer sets and reads (input range, outputs, efficiency, results such as the "
                 "output power, duty cycle, primary current and inductance, turns and flux densities), with units, "
                 "and the design's input type, family, package, optimization, device and core");
  command->add_option("FILE", options->file, kFileHelp)->required();
  AddFormatOption(*command, options->format);
  command->footer("Every variable: qordata design show FILE.");
  // The callback runs once parsing has chosen this subcommand; it only stores the action, so the
  // command itself runs later, when the caller invokes `action`.
  command->callback([&action, options] { action = [options] { return ShowDesignSummary(*options); }; });
}

void AddLimits(CLI::App& design, CommandAction& action) {
  auto options = std::make_shared<DesignLimitsOptions>();
  CLI::App* command = design.add_subcommand(
      "limits", "load the database folder and ask its optimization-limit table for the design: family, "
                "optimization, output power, the power interval holding it with the two power points around it, "
                "and every limit the table holds for that interval");
  command->add_option("FILE", options->file, kFileHelp)->required();
  AddFolderOption(*command, options->folder);
  AddFormatOption(*command, options->format);
  command->footer(
      "Messages the module shows while loading or looking up are printed as warnings. Exit status 1 when no "
      "interval holds the design's output power (the table is empty, or no interval of the design's family and "
      "optimization covers the power).");
  command->callback([&action, options] { action = [options] { return ShowDesignLimits(*options); }; });
}

void AddSelect(CLI::App& design, CommandAction& action) {
  auto options = std::make_shared<DesignSelectOptions>();
  CLI::App* command = design.add_subcommand(
      "select", "copy a device and a core of the database folder into a design, as the application does when the "
                "user picks them, list the variables that changed, and save the design as OUT");
  command->add_option("FILE", options->file, kFileHelp)->required();
  command->add_option("OUT", options->out, "design file to write, in the form of its name (.UDF, .udx or .qdb)")
      ->required();
  // require_option(1, 2) lets --device, --core or both through; with neither, CLI11 fails the
  // parse, and the error names both options (exit status 2 in the bad-input test).
  CLI::Option_group* picks = command->add_option_group("pick", "what to copy into the design (one or both)");
  CLI::Option* device = picks->add_option("--device", options->device, "ID of a device of QorDb$.jax");
  CLI::Option* core = picks->add_option("--core", options->core, "ID of a core of QorDb$.trf");
  picks->require_option(1, 2);
  AddFolderOption(*command, options->folder);
  command->footer(
      "OUT is replaced only when the whole design was written. A device or core the databases lack is an error "
      "(exit status 2) and nothing is written. The design keeps its family and package; a device of another "
      "family or package is copied with a warning.");
  // The option pointers are captured because an ID of 0 cannot tell "not given" from "given as 0";
  // count() above zero means the option appeared on the command line.
  command->callback([&action, options, device, core] {
    options->pickDevice = device->count() > 0;
    options->pickCore = core->count() > 0;
    action = [options] { return SelectDesignComponents(*options); };
  });
}

void AddPictures(CLI::App& design, CommandAction& action) {
  auto options = std::make_shared<DesignPicturesOptions>();
  CLI::App* command = design.add_subcommand(
      "pictures", "write the design's schematic (by input kind, family and package) and its device package "
                  "picture (by family and package) as schematic.bmp and package.bmp into a folder");
  command->add_option("FILE", options->file, kFileHelp)->required();
  // DIR is required; ExportDesignPictures makes it only after both pictures are found.
  command->add_option("DIR", options->folder, "folder to write into (made when missing)")->required();
  command->footer(
      "Exit status 1, and nothing written, when the module has no schematic or no package picture for the "
      "design.");
  command->callback([&action, options] { action = [options] { return ExportDesignPictures(*options); }; });
}
}  // namespace

// Subcommands are added in this order, which is the order CLI11 lists them in `qordata design
// --help`.
void AddDesignRoadCommands(CLI::App& design, CommandAction& action) {
  AddSummary(design, action);
  AddLimits(design, action);
  AddSelect(design, action);
  AddPictures(design, action);
}
