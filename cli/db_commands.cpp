// qordata db: one database file at a time.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "cli/cli_error.h"
#include "cli/command.h"
#include "cli/db_check.h"
#include "cli/db_compare.h"
#include "cli/db_kind.h"
#include "cli/file_args.h"
#include "cli/output.h"
#include "components/power_lim_db.h"
#include "platform/archive.h"

namespace {
struct DbOptions {
  std::string file;
  std::string file2;
  std::string kind;
  std::string format = "table";
  bool deciphered = false;
  bool force = false;
  bool plain = false;
};

// The binary block through the database's own Serialize.
void WriteBinaryFile(IQorAbstractDB& db, const std::string& path) {
  WriteArchiveFile(path, [&db, &path](CArchive& ar) {
    db.ClearLastError();
    db.Serialize(ar);
    int code = 0;
    const std::string text = LastErrorText(db, code);
    if (code != 0) throw InputError(path, "cannot be written: " + text);
  });
}

void WriteTextFile(IQorAbstractDB& db, const std::string& path) {
  db.ClearLastError();
  if (db.Write(LibraryPath(path))) return;
  int code = 0;
  const std::string text = LastErrorText(db, code);
  throw InputError(path, "cannot be written" + (text.empty() ? std::string() : ": " + text));
}

int Info(const DbOptions& options) {
  const DbKind& kind = ResolveKind(options.file, options.kind);
  LoadOutcome outcome;
  std::unique_ptr<IQorAbstractDB> db = LoadDatabase(kind, options.file, outcome);
  WarnIfPartial(options.file, outcome);
  Json info;
  info["file"] = options.file;
  info["kind"] = kind.name;
  info["description"] = kind.description;
  info["form"] = FormName(outcome.file.form);
  const bool text = outcome.file.form == DbForm::kText;
  if (text && kind.hasBinary) info["lines"] = outcome.file.scrambled ? "scrambled" : "in the clear";
  if (kind.hasBinary) {
    CString version, date;
    info["title"] = db->GetHeaderToken().str();
    info["version"] = db->GetHeaderVersion(version) ? Json(version.str()) : Json();
    // A binary block carries the module version it was accepted for and no date.
    const bool dated = text && db->GetHeaderDate(date) &&
                       db->GetHeaderLine().Find(date) >= 0;
    info["date"] = dated ? Json(date.str()) : Json();
    if (text) info["header"] = db->GetHeaderLine().str();
  }
  info["enciphered"] = db->IsEncrypted() != 0;
  info["records"] = db->GetRecCount();
  if (auto* intervals = dynamic_cast<CPowerLimDB*>(db.get())) info["max_interval"] = intervals->GetMaxPilID();
  if (outcome.code != 0) info["load_error"] = {{"code", outcome.code}, {"text", outcome.text}};
  if (ParseOutputFormat(options.format) == OutputFormat::kJson) {
    WriteJson(std::cout, info);
    return kExitSuccess;
  }
  Table table{{"property", "value"}, {}};
  for (const auto& item : info.items()) {
    // A property list reads best left-aligned, so every value goes in as text.
    const Json& value = item.value();
    table.rows.push_back({item.key(), value.is_object() ? value.dump() : CellText(value)});
  }
  WriteTable(std::cout, table, ParseOutputFormat(options.format), Json(), "");
  return kExitSuccess;
}

int Dump(const DbOptions& options) {
  const DbKind& kind = ResolveKind(options.file, options.kind);
  LoadOutcome outcome;
  std::unique_ptr<IQorAbstractDB> db = LoadDatabase(kind, options.file, outcome);
  WarnIfPartial(options.file, outcome);
  Table table;
  for (const SDbField& field : kind.fields) table.columns.push_back(field.name);
  kind.forEach(*db, [&](const IQorAbstractRecord& record) {
    std::vector<Json> row;
    for (const SDbField& field : kind.fields) row.push_back(FieldJson(field, record));
    table.rows.push_back(std::move(row));
  });
  Json document;
  document["file"] = options.file;
  document["kind"] = kind.name;
  document["form"] = FormName(outcome.file.form);
  WriteTable(std::cout, table, ParseOutputFormat(options.format), document, "records");
  return kExitSuccess;
}

// Pack and unpack refuse a source the database did not take whole, unless
// forced: the output would silently lack the refused records.
int RefuseIncomplete(const std::string& path, const CheckReport& report) {
  PrintFindings(std::cerr, path, report);
  std::cerr << "qordata: " << path << ": " << report.findings.size()
            << " refusals; nothing written (--force writes the records that were taken)\n";
  return kExitFound;
}

// Tells why the file cannot be packed (packing) or unpacked; nothing when it can.
void RequireRepackable(const std::string& path, DbForm form, bool packing) {
  if (packing && form == DbForm::kBinary) throw InputError(path, "is already binary; 'db unpack' makes text of it");
  if (!packing && form == DbForm::kText) throw InputError(path, "is already text; 'db pack' makes binary of it");
  if (!packing && form == DbForm::kJson) throw InputError(path, "is a JSON source; 'db pack' makes binary of it");
}

// Pack (text or JSON source to binary) and unpack (binary to text): the
// database read from its source and written in the other form through its own
// Serialize or Write. With --plain the text side is in the clear: a packed text
// source must be, and an unpacked file is written so.
int Repack(const DbOptions& options, bool packing) {
  const DbKind& kind = ResolveKind(options.file, options.kind);
  if (!kind.hasBinary) throw InputError(options.file, std::string("a list of ") + kind.description + " has no binary form");
  LoadOutcome outcome;
  std::unique_ptr<IQorAbstractDB> db = LoadDatabase(kind, options.file, outcome);
  RequireRepackable(options.file, outcome.file.form, packing);
  if (packing && options.plain && outcome.file.scrambled) {
    throw InputError(options.file, "its lines are scrambled, not in the clear as --plain says");
  }
  if (!options.force) {
    const CheckReport report = CheckDatabase(kind, options.file);
    if (!report.findings.empty()) return RefuseIncomplete(options.file, report);
  }
  const int records = db->GetRecCount();
  if (packing) {
    WriteBinaryFile(*db, options.file2);
    std::cout << "wrote " << options.file2 << " (binary, " << records << " records)\n";
    return kExitSuccess;
  }
  // The cipher flag also switches the scrambling of the lines.
  if (options.plain) db->SetEncrypted(0);
  WriteTextFile(*db, options.file2);
  std::cout << "wrote " << options.file2 << " (text" << (db->IsEncrypted() ? "" : " in the clear") << ", " << records
            << " records)\n";
  return kExitSuccess;
}

int Pack(const DbOptions& options) { return Repack(options, true); }
int Unpack(const DbOptions& options) { return Repack(options, false); }

int Check(const DbOptions& options) {
  const DbKind& kind = ResolveKind(options.file, options.kind);
  const CheckReport report = CheckDatabase(kind, options.file);
  PrintFindings(std::cout, options.file, report);
  std::cout << options.file << ": " << FormName(report.form) << ", " << report.accepted << " records taken, "
            << report.findings.size() << " refusals\n";
  return report.findings.empty() ? kExitSuccess : kExitFound;
}

int Compare(const DbOptions& options) {
  const DbKind& kind = ResolveKind(options.file, options.kind);
  const DbKind& other = ResolveKind(options.file2, options.kind);
  if (&kind != &other) {
    throw InputError(options.file2, std::string("is a ") + other.name + " file, " + options.file + " a " + kind.name +
                                        " file: only files of one kind compare");
  }
  return CompareDatabaseFiles(kind, options.file, options.file2, options.deciphered) ? kExitSuccess : kExitFound;
}

using Runner = int (*)(const DbOptions&);

CLI::App* AddCommand(CLI::App& db, CommandAction& action, const char* name, const char* help, Runner run,
                     const std::shared_ptr<DbOptions>& options) {
  CLI::App* command = db.add_subcommand(name, help);
  command->add_option("--kind", options->kind,
                      "the kind of database, when the file name does not end in it: " + KindList());
  command->callback([&action, run, options] { action = [run, options] { return run(*options); }; });
  return command;
}

void AddFormat(CLI::App* command, DbOptions& options) {
  command->add_option("--format", options.format, "output form")
      ->check(CLI::IsMember(OutputFormatNames()))
      ->capture_default_str();
}
}  // namespace

void AddDbCommands(CLI::App& app, CommandAction& action) {
  CLI::App* db = app.add_subcommand("db", "inspect, pack, unpack, check and compare one database file");
  db->require_subcommand(1);
  db->footer(
      "A file's kind comes from its extension, as in the database folder's names QorDb$.cap, QorDb$.jax, "
      "QorDb$.elf, QorDb$.trf, QorDb$.err, QorDb$.opl and QorDb$.pil (any name with that extension works, "
      "e.g. devices.jax; a JSON source may add .json, e.g. QorDb$.jax.json), or from --kind. Whether it is "
      "text, binary or JSON, and whether its text lines are scrambled or in the clear, is read from its "
      "content: JSON when its first non-blank character is '{' or '['.\n"
      "Kinds: " + KindList() + ".");

  auto info = std::make_shared<DbOptions>();
  CLI::App* command = AddCommand(*db, action, "info", "kind, form, header title, version and date, cipher flag, "
                                 "record count", Info, info);
  command->add_option("FILE", info->file, "database file")->required();
  AddFormat(command, *info);

  auto dump = std::make_shared<DbOptions>();
  command = AddCommand(*db, action, "dump",
                       "every record with every field, in the database's own order; --format json writes the "
                       "JSON source that 'db pack' packs back into the same binary file",
                       Dump, dump);
  command->add_option("FILE", dump->file, "database file")->required();
  AddFormat(command, *dump);

  auto pack = std::make_shared<DbOptions>();
  command = AddCommand(*db, action, "pack",
                       "text form, or JSON source, to the binary block the start-up load reads", Pack, pack);
  command->add_option("SOURCE", pack->file,
                      "text database file, or JSON source: the document 'db dump FILE --format json' writes, "
                      "which sets every field of every record (the text forms lose some: see docs/formats.md)")
      ->required();
  command->add_option("OUT", pack->file2, "binary file to write")->required();
  command->add_flag("--force", pack->force,
                    "write even when the database refused lines of the text or records of the JSON source");
  command->add_flag("--plain", pack->plain,
                    "the text's lines are in the clear, not scrambled (found from the content in any case; with "
                    "this flag a scrambled source is refused; a JSON source is never scrambled)");

  auto unpack = std::make_shared<DbOptions>();
  command = AddCommand(*db, action, "unpack", "binary block back to the text form", Unpack, unpack);
  command->add_option("BIN", unpack->file, "binary database file")->required();
  command->add_option("OUT", unpack->file2, "text file to write")->required();
  command->add_flag("--force", unpack->force, "write even when the database refused records of the block");
  command->add_flag("--plain", unpack->plain, "write the text's lines in the clear instead of scrambled");

  auto check = std::make_shared<DbOptions>();
  command = AddCommand(*db, action, "check",
                       "load with validation and list every refused line or record with the database's error code "
                       "and text; exit status 1 when anything was refused",
                       Check, check);
  command->add_option("FILE", check->file, "database file")->required();

  auto compare = std::make_shared<DbOptions>();
  command = AddCommand(*db, action, "compare",
                       "compare the record lines of two files of one kind (binary files and JSON sources are "
                       "unpacked first); exit status 0 when equal, 1 when not",
                       Compare, compare);
  command->add_option("FILE1", compare->file, "first database file")->required();
  command->add_option("FILE2", compare->file2, "second database file")->required();
  command->add_flag("--deciphered", compare->deciphered, "show differing lines unscrambled");
}
