// qordata db: one database file at a time.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <sstream>

#include "cli/command.h"
#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "cli/folder_check_command.h"
#include "components/power_lim_db.h"
#include "framework/fs_exist.h"
#include "platform/code_page.h"
#include "services/db_check.h"
#include "services/db_compare.h"
#include "services/db_diff.h"
#include "services/db_kind.h"
#include "services/db_schema.h"
#include "services/db_write.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "services/messages.h"
#include "services/output.h"
#include "services/output_file.h"
#include "services/report/db_diff_report.h"
#include "services/report/html_page.h"

namespace {
// Options of one db subcommand. AddDbCommands makes a separate instance for each command, so
// parsing one command never sets another's fields. file is the first positional argument; file2 is
// the second file, or the output path for pack, unpack and schema. Each flag is read only by the
// command that declares it.
struct DbOptions {
  std::string file;
  std::string file2;
  std::string kind;
  std::string format = "table";
  std::string allow;
  std::string report;
  bool deciphered = false;
  bool rules = false;
  bool force = false;
  bool plain = false;
  bool scrambled = false;
};

// What was read is shown; a file the database did not take whole is damaged,
// which the exit status tells, as the folder load's verdict would.
int ShownStatus(const InputFile& file, const LoadOutcome& outcome) {
  // PartialText is empty only when the outcome's code is 0, which LoadInto sets for every load
  // without a refusal.
  const std::string partial = PartialText(file.Name(), outcome);
  if (partial.empty()) return kExitSuccess;
  // Standard output is flushed first, so on a terminal showing both streams the damage message
  // comes after what was shown, not inside it.
  std::cout.flush();
  std::cerr << "qordata: " << partial << '\n';
  // kExitFound is the status the footer calls 1: a damaged file read as far as it goes.
  return kExitFound;
}

// Gathers the properties into one JSON object, then writes it as JSON or as a two-column table
// built from that same object, so both formats show the same keys.
int Info(const DbOptions& options) {
  const InputFile file(options.file);
  const DbKind& kind = ResolveKind(file, options.kind);
  LoadOutcome outcome;
  // LoadDatabase returns the database even when the load refused part of the file; only input
  // errors throw, so what was read is still described.
  std::unique_ptr<IQorAbstractDB> db = LoadDatabase(kind, file, outcome);
  Json info;
  info["file"] = file.Name();
  info["kind"] = kind.name;
  info["description"] = kind.description;
  info["form"] = FormName(outcome.file.form);
  // The scrambled-or-clear note is given only for the text form of a kind that also has a binary
  // form.
  const bool text = outcome.file.form == DbForm::kText;
  if (text && kind.hasBinary) info["lines"] = outcome.file.scrambled ? "scrambled" : "in the clear";
  if (kind.hasBinary) {
    CString version, date;
    // The header title is converted from the host code page to UTF-8 for JSON and the terminal.
    info["title"] = qordata::HostToUtf8(db->GetHeaderToken().str());
    // The version is null when GetHeaderVersion cannot give one.
    info["version"] = db->GetHeaderVersion(version) ? Json(version.str()) : Json();
    // A binary block carries the module version it was accepted for and no date.
    const bool dated = text && db->GetHeaderDate(date) &&
                       db->GetHeaderLine().Find(date) >= 0;
    info["date"] = dated ? Json(date.str()) : Json();
    if (text) info["header"] = qordata::HostToUtf8(db->GetHeaderLine().str());
  }
  // Compared with 0 so that the JSON holds true or false, not the database's integer flag.
  info["enciphered"] = db->IsEncrypted() != 0;
  info["records"] = db->GetRecCount();
  // Only a power-interval database has a highest interval ID. For every other kind the cast gives
  // null, and the key is absent.
  if (auto* intervals = dynamic_cast<CPowerLimDB*>(db.get())) info["max_interval"] = intervals->GetMaxPilID();
  // Present only when the load ended with a non-zero code; it holds the code and text that
  // LoadInto kept.
  if (outcome.code != 0) info["load_error"] = {{"code", outcome.code}, {"text", outcome.text}};
  // In JSON format the object is written and the function returns before any table is built.
  if (ParseOutputFormat(options.format) == OutputFormat::kJson) {
    WriteJson(std::cout, info);
    return ShownStatus(file, outcome);
  }
  Table table{{"property", "value"}, {}};
  for (const auto& item : info.items()) {
    // A property list reads best left-aligned, so every value goes in as text.
    const Json& value = item.value();
    // A nested object, which here can only be load_error, is written as its compact JSON text;
    // every other value goes through CellText.
    table.rows.push_back({item.key(), value.is_object() ? value.dump() : CellText(value)});
  }
  WriteTable(std::cout, table, ParseOutputFormat(options.format), Json(), "");
  return ShownStatus(file, outcome);
}

int Dump(const DbOptions& options) {
  const InputFile file(options.file);
  const DbKind& kind = ResolveKind(file, options.kind);
  LoadOutcome outcome;
  std::unique_ptr<IQorAbstractDB> db = LoadDatabase(kind, file, outcome);
  // The whole file is loaded before the dump, so the records a damaged file did yield are still
  // written, and the exit status then reports the damage.
  WriteDump(std::cout, kind, *db, ParseOutputFormat(options.format), file.Name(), FormName(outcome.file.form));
  return ShownStatus(file, outcome);
}

// Pack and unpack refuse a source the database did not take whole, unless
// forced: the output would silently lack the refused records.
int RefuseIncomplete(const std::string& name, const CheckReport& report) {
  // Flushed before the findings go to standard error, as in ShownStatus.
  std::cout.flush();
  PrintFindings(std::cerr, name, report);
  // The count is of findings, one per refused line or record, as CheckDatabase collects them.
  std::cerr << "qordata: " << name << ": " << report.findings.size()
            << " refusals; nothing written (--force writes the records that were taken)\n";
  return kExitFound;
}

// Tells why the file cannot be packed (packing) or unpacked; nothing when it can.
void RequireRepackable(const std::string& name, DbForm form, bool packing) {
  // Packing accepts text, JSON and CSV and refuses only binary. Unpacking accepts only binary, so
  // it refuses text here and JSON or CSV in the next test.
  if (packing && form == DbForm::kBinary) throw InputError(name, "is already binary; 'db unpack' makes text of it");
  if (!packing && form == DbForm::kText) throw InputError(name, "is already text; 'db pack' makes binary of it");
  // Reached for JSON and CSV sources when unpacking; FormName puts the form in the message, e.g.
  // "is a csv source".
  if (!packing && form != DbForm::kBinary) {
    throw InputError(name, std::string("is a ") + FormName(form) + " source; 'db pack' makes binary of it");
  }
}

// Pack (text, JSON or CSV source to binary) and unpack (binary to text): the
// database read from its source and written in the other form through its own
// Serialize or Write. A packed text source in the clear must say so with
// --plain; unpacked text is in the clear unless --scrambled.
int Repack(const DbOptions& options, bool packing) {
  const InputFile file(options.file);
  const DbKind& kind = ResolveKind(file, options.kind);
  // A kind without a binary form is refused before the file is even loaded.
  if (!kind.hasBinary) throw InputError(file.Name(), std::string("a list of ") + kind.description + " has no binary form");
  LoadOutcome outcome;
  std::unique_ptr<IQorAbstractDB> db = LoadDatabase(kind, file, outcome);
  // The form is known only from the load outcome, so the file must be loaded before it can be
  // refused for being in the wrong form.
  RequireRepackable(file.Name(), outcome.file.form, packing);
  // --plain does not change how the file is read, since the detected scrambling decides that; the
  // flag only refuses a source it contradicts. A JSON or CSV source is never detected as
  // scrambled, so it always passes.
  if (packing && options.plain && outcome.file.scrambled) {
    throw InputError(file.Name(), "its lines are scrambled, not in the clear as --plain says");
  }
  // Without --force, CheckDatabase loads the file a second time, offers every record again and
  // collects each refusal; any finding stops here with nothing written.
  if (!options.force) {
    const CheckReport report = CheckDatabase(kind, file);
    if (!report.findings.empty()) return RefuseIncomplete(file.Name(), report);
  }
  // Counted from the loaded database, so with --force this is the number of records taken, not the
  // number in the source.
  const std::string records = std::to_string(db->GetRecCount()) + " records";
  if (packing) {
    // WriteOutput receives the target and a callback that writes to the path it chooses. The
    // database is captured by reference and outlives the call.
    WriteOutput(options.file2, "packed", [&db](const std::string& path, const std::string& name) {
      WriteDatabaseBinary(*db, path, name);
    });
    Wrote(options.file2, "binary, " + records);
    return kExitSuccess;
  }
  // The cipher flag also switches the scrambling of the lines; the database's
  // own setting is the scrambled form.
  if (!options.scrambled) db->SetEncrypted(0);
  WriteOutput(options.file2, "unpacked", [&db](const std::string& path, const std::string& name) {
    WriteDatabaseText(*db, path, name);
  });
  // The message reads the flag after the write, so it reports the form actually written.
  Wrote(options.file2, std::string("text") + (db->IsEncrypted() ? "" : " in the clear") + ", " + records);
  return kExitSuccess;
}

int Pack(const DbOptions& options) { return Repack(options, true); }
int Unpack(const DbOptions& options) { return Repack(options, false); }

int Check(const DbOptions& options) {
  // --rules lists the folder check's rules and ignores any FILE given.
  if (options.rules) return ListCheckRules(options.format);
  if (options.file.empty()) {
    throw InputError("db check", "FILE|FOLDER is required, or --rules; run 'qordata db check --help'");
  }
  // A directory goes to the folder check, the only check that takes --allow; --kind is not passed
  // to it.
  if (CQorFSExist::DirExists(options.file.c_str())) {
    return CheckFolderCommand(options.file, options.format, options.allow);
  }
  // --allow given with a single file is an input error rather than being ignored.
  if (!options.allow.empty()) throw InputError("db check --allow", "takes the findings of a FOLDER, not of one file");
  const InputFile file(options.file);
  const DbKind& kind = ResolveKind(file, options.kind);
  // CheckDatabase does its own load with validation; no LoadDatabase comes before it here.
  const CheckReport report = CheckDatabase(kind, file);
  if (ParseOutputFormat(options.format) == OutputFormat::kJson) {
    WriteJson(std::cout, CheckReportJson(file.Name(), kind, report));
  } else {
    PrintFindings(std::cout, file.Name(), report);
    // The summary line follows the findings, e.g. "x.jax: text, 12 records taken, 2 refusals".
    std::cout << file.Name() << ": " << FormName(report.form) << ", " << report.accepted << " records taken, "
              << report.findings.size() << " refusals\n";
  }
  // Any refusal gives status 1, even when every other record was taken.
  return report.findings.empty() ? kExitSuccess : kExitFound;
}

// The kind of two files compared, which must be one.
const DbKind& KindOfBoth(const InputFile& file1, const InputFile& file2, const std::string& kindOption) {
  // Both files are resolved with the same --kind. When it is given, both are of that kind, so the
  // test below can fail only when the kinds come from the names or contents.
  const DbKind& kind = ResolveKind(file1, kindOption);
  const DbKind& other = ResolveKind(file2, kindOption);
  // Kinds are compared by address, since ResolveKind returns references into one table of kinds.
  if (&kind != &other) {
    throw InputError(file2.Name(), std::string("is a ") + other.name + " file, " + file1.Name() + " a " + kind.name +
                                       " file: only files of one kind compare");
  }
  return kind;
}

int Compare(const DbOptions& options) {
  const InputFile file1(options.file), file2(options.file2);
  const DbKind& kind = KindOfBoth(file1, file2, options.kind);
  // --deciphered is passed on; the comparison writes to standard output, and its result decides
  // the status.
  return CompareDatabaseFiles(kind, file1, file2, options.deciphered) ? kExitSuccess : kExitFound;
}

int Diff(const DbOptions& options) {
  const InputFile file1(options.file), file2(options.file2);
  const DbKind& kind = KindOfBoth(file1, file2, options.kind);
  // The diff is made once, then either printed in --format or written as an HTML page; the command
  // line makes --report and --format exclusive.
  const std::unique_ptr<DatabaseDiff> diff = DiffDatabaseFiles(kind, file1, file2);
  if (options.report.empty()) {
    PrintDatabaseDiff(*diff, ParseOutputFormat(options.format));
  } else {
    WriteHtmlPage(MakeDbDiffReport(*diff), options.report);
    // When a page is written, only the counts of differences are told.
    Wrote(options.report, DifferenceCounts(diff->differences));
  }
  // No differences gives status 0, as the help says.
  return diff->differences.Empty() ? kExitSuccess : kExitFound;
}

int Schema(const DbOptions& options) {
  // Schema needs no database file: the kind comes only from the KIND argument.
  const DbKind& kind = RequireKind(options.kind, options.kind);
  std::ostringstream schema;
  WriteJson(schema, SourceSchema(kind));
  // No OUT, or '-', means standard output.
  const std::string target = options.file2.empty() ? "-" : options.file2;
  // The schema is first written into a string, so that its bytes and its schema ID go to the
  // writer together.
  WriteBytesOutput(target, SourceSchemaId(kind), schema.str());
  Wrote(target, std::string("JSON Schema of a source of ") + kind.description);
  return kExitSuccess;
}

using Runner = int (*)(const DbOptions&);

// A command that runs `run` on the options its words set.
CLI::App* AddRunner(CLI::App& db, CommandAction& action, const char* name, const char* help, Runner run,
                    const std::shared_ptr<DbOptions>& options) {
  // Registers the subcommand. The callback that CLI11 runs after parsing does not run the command;
  // it stores in `action` a closure that will.
  CLI::App* command = db.add_subcommand(name, help);
  // The closure holds the shared options, so they live on after AddDbCommands returns. `action`
  // itself is captured by reference and must outlive the parse.
  command->callback([&action, run, options] { action = [run, options] { return run(*options); }; });
  return command;
}

// A command on database files, whose kind --kind may give.
CLI::App* AddCommand(CLI::App& db, CommandAction& action, const char* name, const char* help, Runner run,
                     const std::shared_ptr<DbOptions>& options) {
  CLI::App* command = AddRunner(db, action, name, help, run, options);
  // Every command added through here gets --kind, which fills options->kind for ResolveKind.
  AddKindOption(*command, options->kind);
  return command;
}

// A command that compares two files of one kind.
CLI::App* AddComparison(CLI::App& db, CommandAction& action, const char* name, const char* help, Runner run,
                        const std::shared_ptr<DbOptions>& options) {
  CLI::App* command = AddCommand(db, action, name, help, run, options);
  // Both files are required positional arguments; FILE2 fills file2.
  command->add_option("FILE1", options->file, "first (old) database file")->required();
  command->add_option("FILE2", options->file2, "second (new) database file")->required();
  return command;
}

}  // namespace

void AddDbCommands(CLI::App& app, CommandAction& action) {
  // Every db command hangs off this one subcommand, and the help they share is in its footer.
  CLI::App* db = app.add_subcommand("db", "inspect, pack, unpack, check, compare, diff and report database files, and "
                                        "write the JSON Schemas of their sources");
  // The footer is built once, at registration, with the kind list from GetDbKinds.
  db->footer(
      "A file's kind comes from --kind when given, else from its extension, as in the database folder's names "
      "QorDb$.cap, QorDb$.jax, QorDb$.elf, QorDb$.trf, QorDb$.err, QorDb$.opl and QorDb$.pil (any name with "
      "that extension works, e.g. devices.jax; a JSON or CSV source may add .json or .csv, e.g. "
      "QorDb$.jax.json), else from its content: the title its text header or binary block begins with, a JSON "
      "source's \"kind\", the fields a CSV source's first row names. A content that names another kind than "
      "--kind or the extension is refused; a capacitor list names none. Whether a file is text, binary, JSON or "
      "CSV, and whether its text lines are scrambled or in the clear, is read from its content: JSON when its "
      "first non-blank character is '{' or '['; CSV when its name ends in .csv or its first row names fields of "
      "the kind. '-' reads standard input, told by its content in the same way.\n"
      "Exit status: 0 success; 1 files differ, records were refused, or a damaged file was read as far as it "
      "goes; 2 usage or input error.\n"
      "Kinds: " + KindList() + ".");

  // Each subcommand owns a fresh DbOptions, which AddRunner's closure keeps alive.
  auto info = std::make_shared<DbOptions>();
  CLI::App* command = AddCommand(*db, action, "info", "kind, form, header title, version and date, cipher flag, "
                                 "record count; exit status 1 when the file is damaged", Info, info);
  command->add_option("FILE", info->file, "database file")->required();
  // No list of formats is given here, unlike check and diff, which allow only table and json.
  AddFormatOption(*command, info->format);

  auto dump = std::make_shared<DbOptions>();
  command = AddCommand(*db, action, "dump",
                       "every record with every field, in the database's own order; --format json or csv writes "
                       "the source that 'db pack' packs back into the same binary file; exit status 1 when the "
                       "file is damaged (what was read is still shown)",
                       Dump, dump);
  command->add_option("FILE", dump->file, "database file")->required();
  AddFormatOption(*command, dump->format);

  auto pack = std::make_shared<DbOptions>();
  command = AddCommand(*db, action, "pack",
                       "text form, or JSON or CSV source, to the binary block the start-up load reads; nothing is "
                       "written when the database refused lines or records (exit status 1, unless --force) or a "
                       "source does not fit its kind's fields (exit status 2, naming the record and the field)",
                       Pack, pack);
  command->add_option("SOURCE", pack->file,
                      "text database file, or a source that sets every field of every record: the JSON or CSV "
                      "'db dump FILE --format json|csv' writes (the text forms lose some: see docs/formats.md)")
      ->required();
  command->add_option("OUT", pack->file2, "binary file to write ('-': standard output)")->required();
  // --force skips the second, validating load in Repack, so refused records are simply absent from
  // the output.
  command->add_flag("--force", pack->force,
                    "write even when the database refused lines of the text or records of the source");
  // Read only by Repack when packing, to refuse a source detected as scrambled.
  command->add_flag("--plain", pack->plain,
                    "the text's lines are in the clear, not scrambled (found from the content in any case; with "
                    "this flag a scrambled source is refused; a JSON or CSV source is never scrambled)");

  auto unpack = std::make_shared<DbOptions>();
  command = AddCommand(*db, action, "unpack",
                       "binary block back to the text form, lines in the clear unless --scrambled; nothing is written "
                       "when the database refused records of the block (exit status 1, unless --force)",
                       Unpack, unpack);
  command->add_option("BIN", unpack->file, "binary database file")->required();
  command->add_option("OUT", unpack->file2, "text file to write ('-': standard output)")->required();
  command->add_flag("--force", unpack->force, "write even when the database refused records of the block");
  // The option is kept so that the --plain flag below can exclude it.
  CLI::Option* scrambled = command->add_flag(
      "--scrambled", unpack->scrambled,
      "scramble the lines, as the database writes its own text files (the error messages are never scrambled)");
  // Repack reads plain only when packing, so on unpack this flag only excludes --scrambled; the
  // text is in the clear without it.
  command->add_flag("--plain", unpack->plain, "lines in the clear, which they are unless --scrambled")
      ->excludes(scrambled);

  auto check = std::make_shared<DbOptions>();
  command = AddCommand(*db, action, "check",
                       "FILE: load with validation and list every refused line or record with the database's error "
                       "code and text; exit status 1 when anything was refused. FOLDER: check the folder's files "
                       "against one another (binary files, or JSON and CSV sources as data/ holds them) and list "
                       "each finding with its file (and a source's line), record, field, what was found and "
                       "expected, rule and severity; exit status 1 when an error is not allowed",
                       Check, check);
  // Not required: --rules alone is a complete call, and Check reports a missing FILE itself.
  command->add_option("FILE|FOLDER", check->file, "database file, or database folder or folder of sources");
  AddFormatOption(*command, check->format, {"table", "json"});
  // Check refuses --allow unless the argument is a folder.
  command->add_option("--allow", check->allow,
                      "findings a maintainer accepts, in the JSON --format json writes (rule and record match, and "
                      "file and kind where given): they fail nothing; one that matches no finding is warned of");
  command->add_flag("--rules", check->rules, "list the rules of the folder check: name, severity and fix");

  auto compare = std::make_shared<DbOptions>();
  command = AddComparison(*db, action, "compare",
                          "compare the text lines of two files of one kind, as the module's own comparison does: "
                          "binary files and sources are unpacked first, and what the text form does not hold (the "
                          "device group and package, a name past its column) is not compared ('db diff' compares "
                          "every field); exit status 0 when the lines are equal, 1 when not",
                          Compare, compare);
  command->add_flag("--deciphered", compare->deciphered, "show differing lines unscrambled");

  auto diff = std::make_shared<DbOptions>();
  command = AddComparison(*db, action, "diff",
                          "compare two files of one kind in any forms record by record, every field on its exact "
                          "value: removed (-), added (+) and changed (~) records, each changed field as old -> "
                          "new; records are paired by ID (capacitors by value, power intervals by family, type and "
                          "number); exit status 0 when equal, 1 when not",
                          Diff, diff);
  // The option is kept so that --report can exclude it.
  CLI::Option* diffFormat = AddFormatOption(*command, diff->format, {"table", "json"});
  command->add_option("--report", diff->report,
                      "write the differences as one self-contained HTML page instead ('-' for standard output): "
                      "removed, added and changed records, each changed field old and new, and for efficiency "
                      "points each changed group's curves old and new on one plot")
      ->excludes(diffFormat);
  // The report command registers itself on the same db subcommand and action.
  AddDbReportCommand(*db, action);

  auto schema = std::make_shared<DbOptions>();
  // Registered with AddRunner, not AddCommand, so schema takes KIND as a positional argument and
  // has no --kind option.
  command = AddRunner(*db, action, "schema",
                      "write the JSON Schema (draft 2020-12) of a kind's JSON source, made from the same table of "
                      "fields that 'db pack' reads a source by: every field with its type, none missing, none "
                      "unknown; an editor that knows it checks and completes a source as it is typed",
                      Schema, schema);
  command->add_option("KIND", schema->kind, "the kind of database: " + KindList())->required();
  // Optional: Schema writes to standard output when it is left empty.
  command->add_option("OUT", schema->file2, "schema file to write (default and '-': standard output)");
  command->footer("A JSON dump names its kind's schema in its \"$schema\" member, qordata-KIND.schema.json; "
                  "an editor finds it beside the source, or where its settings map that name (the installed "
                  "schemas are in share/qordata/schemas). What the schema cannot say (a key two records share, "
                  "the database's own checks) 'db check' tells.");
}
