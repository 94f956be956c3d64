// qordata design report and qordata db report: the commands, the pages'
// default names, and nothing written when the input cannot be read.
#include <CLI/CLI.hpp>

#include <memory>

#include "cli/command.h"
#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "design/user_rec_db.h"
#include "framework/fs_exist.h"
#include "services/db_kind.h"
#include "services/design_file.h"
#include "services/design_road.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "services/messages.h"
#include "services/report/db_report.h"
#include "services/report/design_report.h"
#include "services/report/html_page.h"

namespace {
// Filled by CLI11 while parsing. `input` is the FILE or FOLDER|FILE argument and an empty `out`
// asks for the default page name. Only the design report binds `folder`, and only the database
// report binds `kind`.
struct ReportOptions {
  std::string input;
  std::string out;
  std::string folder;
  std::string kind;
};

// FILE's name with .html for its extension: "designs/adapter_12v.UDF" gives
// "designs/adapter_12v.html". Standard input has no name to give.
std::string DefaultDesignPage(const std::string& file) {
  // "-" names standard input. The commands call this before loading anything, so a missing OUT
  // fails before the input is read.
  if (file == "-") throw InputError("(standard input)", "has no name to give the page; name OUT");
  const std::string extension = LowerExtension(file);
  // The extra one removes the point before the extension: "notes.Qdb" loses four characters plus
  // the point and gives "notes.html", and "notes" with no extension gives "notes.html".
  return (extension.empty() ? file : file.substr(0, file.size() - extension.size() - 1)) + ".html";
}

// ".html" after the folder's or the file's name: a database file's extension
// names its kind, which the page keeps.
std::string DefaultDatabasePage(std::string input) {
  if (input == "-") throw InputError("(standard input)", "has no name to give the page; name OUT");
  while (input.size() > 1 && input.back() == '/') input.pop_back();
  return input + ".html";
}

// Loads the design and the databases, and the page is written only after both. A load that throws
// therefore leaves the target untouched. Warnings are printed after the page. Exit kExitFound
// means the page was written but the report found no power interval.
int DesignReportCommand(const ReportOptions& options) {
  // The target name is settled first, so "-" without OUT throws before the design is opened.
  const std::string target = options.out.empty() ? DefaultDesignPage(options.input) : options.out;
  CUserRecDB design;
  const DesignForm form = LoadDesign(design, InputFile(options.input));
  const LoadedDatabases loaded = LoadDatabases(options.folder);
  // `options.input` is passed as given, so the page names the design the way the user typed it.
  const DesignReport report = MakeDesignReport(design, options.input, form, loaded.messages);
  WriteHtmlPage(report.html, target);
  Warn(report.warnings);
  return report.hasInterval ? kExitSuccess : kExitFound;
}

// Reports a folder or a single database file, then prints every record problem the load reported.
// Exit kExitFound when any problem was reported or the folder check has failing errors.
int DbReportCommand(const ReportOptions& options) {
  const std::string target = options.out.empty() ? DefaultDatabasePage(options.input) : options.out;
  // Any existing directory is read as a folder. Every other input, "-" included, is one file of
  // `options.kind`.
  const LoadedFolder loaded =
      CQorFSExist::DirExists(options.input.c_str()) ? LoadFolderForReport(options.input) : LoadFileForReport(options.input, options.kind);
  WriteHtmlPage(MakeDbReport(options.input, loaded.databases, loaded.check.get()), target);
  // Problems from all databases are gathered into one list so they are printed together after the
  // page is written.
  std::vector<std::string> problems;
  for (const ReportedDatabase& database : loaded.databases) {
    problems.insert(problems.end(), database.problems.begin(), database.problems.end());
  }
  Warn(problems);
  // A load without a check counts as having no errors.
  const bool errors = loaded.check != nullptr && FailingErrors(*loaded.check) > 0;
  return problems.empty() && !errors ? kExitSuccess : kExitFound;
}

constexpr char kOutHelp[] = "the page to write; '-' for standard output";

// The command with its input and OUT; `run` makes and writes the page.
CLI::App* AddReport(CLI::App& parent, CommandAction& action, const char* help, const char* input,
                    const char* inputHelp, const char* outDefault, int (*run)(const ReportOptions&),
                    std::shared_ptr<ReportOptions>& options) {
  // A fresh object each time: CLI11 binds the options to its fields, and the callback's copy of
  // the shared pointer keeps it alive once the caller's local goes.
  options = std::make_shared<ReportOptions>();
  CLI::App* command = parent.add_subcommand("report", help);
  command->add_option(input, options->input, inputHelp)->required();
  command->add_option("OUT", options->out, std::string(kOutHelp) + " (default: " + outDefault + ")");
  // Parsing does not run the report. The callback only stores a closure in `action` for the caller
  // to run later. `action` is captured by reference, so it must outlive the parse.
  command->callback([&action, run, options] { action = [run, options] { return run(*options); }; });
  return command;
}
}  // namespace

void AddDesignReportCommand(CLI::App& design, CommandAction& action) {
  std::shared_ptr<ReportOptions> options;
  CLI::App* command = AddReport(
      design, action,
      "write the design as one self-contained HTML page: its settings and results with units (SI a click away), "
      "its device and core, its power interval and optimization limits as gauges, diagnostics worded from the "
      "message database, the device's efficiency plot with the design's operating point, and its pictures",
      "FILE", "design file (.UDF, .udx or .qdb)", "FILE's name with .html", DesignReportCommand, options);
  // Comes after AddReport because `options` only points at an object once AddReport has made it.
  AddFolderOption(*command, options->folder);
  command->footer(
      "The page needs no network: its scripts, styles and pictures are inside it. OUT is replaced only when "
      "the whole page was written; nothing is written when the design cannot be read. Messages of the load "
      "and the look-ups are listed at the top of the page and printed as warnings. Exit status 1 when no power "
      "interval holds the design's output power (the page is written).");
}

void AddDbReportCommand(CLI::App& db, CommandAction& action) {
  std::shared_ptr<ReportOptions> options;
  CLI::App* command = AddReport(
      db, action,
      "write a database folder, or one database file, as one self-contained HTML page: each kind's records as a "
      "table that sorts and filters, plots of efficiency against output power, cores' AE against AW, devices' "
      "current limits against voltage rating and the power intervals, and at the top what the load refused or "
      "dropped and, for a folder, the folder check's findings (as 'db check FOLDER'), each linked to its record; "
      "exit status 1 when it refused or dropped anything or the folder check found an error",
      "FOLDER|FILE", "database folder or file", "the name with .html added", DbReportCommand, options);
  // Only the database report takes a kind, used when the input is a single file.
  AddKindOption(*command, options->kind);
}
