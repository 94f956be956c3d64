// The kinds of database file qordata works on: the library's table of kinds
// (components/db_kinds.h), with what only the front ends add. A file of a kind comes
// in up to four forms: the text form the database reads and writes, the binary
// block the start-up load reads, and two sources that set every field a record
// has, for the fields the text form cannot carry: JSON (db_json.h) and CSV for
// spreadsheets (db_csv.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/output.h"

#include "components/db_kinds.h"
#include "framework/abstract_db.h"
#include "framework/tool_texts.h"

class InputFile;

enum class DbForm { kText, kBinary, kJson, kCsv };

// "text", "binary", "json" or "csv".
const char* FormName(DbForm form);

using DbKind = SDbKind;
using RecordVisitor = SDbKind::RecordVisitor;

// A field of a record as dump shows it and a JSON source gives it.
Json FieldJson(const SDbField& field, const IQorAbstractRecord& record);
// Every record of the database in its own order, one column per field of the
// kind, cells as FieldJson gives them: what dump lists.
Table RecordsTable(const DbKind& kind, IQorAbstractDB& db);

// What `db dump` writes of the database in `format`: its records, and for JSON
// the document around them naming its schema (db_schema.h), the file, the kind
// and the form it was read in (null for a database read from no file), which
// packs back into it.
void WriteDump(std::ostream& out, const DbKind& kind, IQorAbstractDB& db, OutputFormat format,
               const std::string& file, const std::string& form);
// Sets the field from a value in the form FieldJson gives. Throws
// std::invalid_argument, saying what the field takes, when the value does not
// fit: a whole number in the 32-bit range for integer and enumeration fields, a
// string for texts, a number for the others (or null, which dump writes for a
// value JSON cannot hold, and which sets not-a-number).
void SetFieldJson(const SDbField& field, IQorAbstractRecord& record, const Json& value);

// The kind a file's extension names ("QorDb$.jax", "devices.jax"), looking past
// a final ".json" or ".csv" ("QorDb$.jax.json"); null when none.
const DbKind* KindFromFileName(const std::string& path);
// The kind the file's first bytes name: a text header's or binary block's
// title (DbKindOfContent), a JSON source's "kind" member, or the fields a CSV
// source's header names; null when they name none (the capacitor list).
const DbKind* KindOfContent(const InputFile& file);
// The kind with that name or alias, in any case; InputError naming `where`,
// with the kinds there are, when there is none.
const DbKind& RequireKind(const std::string& nameOrAlias, const std::string& where);
// The --kind value when given (InputError for an unknown one), else the kind
// the file name gives, else the kind its content names (InputError naming the
// file when none gives one). A content naming another kind than the name or
// --kind is refused by LoadInto.
const DbKind& ResolveKind(const InputFile& file, const std::string& kindOption);
// The file name of the kind in the database folder ("QorDb$.jax").
std::string KindFileName(const DbKind& kind);
// "jax (devices), elf (efficiency), ...", for help texts.
std::string KindList();

// What a file's content says about it.
struct FileForm {
  DbForm form = DbForm::kText;
  // Text only: the lines are scrambled. A text source may be kept in the clear
  // even for a kind whose files are scrambled; the reader then reads it so.
  bool scrambled = false;
};

// How a load went.
struct LoadOutcome {
  FileForm file;
  // The database's last error when it refused some lines or records and kept
  // the rest; code 0 when it took everything it read.
  int code = 0;
  std::string text;
};

// The form of an existing file of this kind, from its first bytes alone
// (InputFile::Prefix): JSON when IsJsonSource says so; CSV when IsCsvSource
// does; text when its first line starts with one of the
// kind's titles, as written (lines in the clear) or scrambled; binary
// otherwise. The capacitor list is text in the clear unless it is a source.
FileForm DetectForm(const DbKind& kind, const InputFile& file);

// Called for a record of a source that the database refused, right after the
// refusal, with where the source has it ("record 3", "row 4"); the database's
// last error says why.
using RefusalVisitor = std::function<void(const std::string& where, const IQorAbstractRecord& record)>;

// Called for each record of a JSON or CSV source as it is made, before the
// database is offered it, with the line of the source the record starts on.
using SourceLineVisitor = std::function<void(int line, const IQorAbstractRecord& record)>;

// Fills `db` (of the kind's class) from the file, in the form DetectForm finds,
// through Read (scrambled or in the clear, as found), ReadBinary, or the typed
// AddRecord of each record of a JSON or CSV source (ReadJsonSource,
// ReadCsvSource), each reading the file once: from the file, or from the bytes
// a read-once input holds. The database's own scrambling and cipher flag is
// left as its class sets it. InputError naming the file when it is empty or not
// a database of this kind (neither a text header nor a binary block of it nor a
// source that the source readers take), naming both kinds when its content is
// of another one. `refused`, when given, is told of each record of a source
// the database refused.
LoadOutcome LoadInto(const DbKind& kind, IQorAbstractDB& db, const InputFile& file,
                     const RefusalVisitor& refused = nullptr);

// A new database of the kind, loaded as LoadInto does.
std::unique_ptr<IQorAbstractDB> LoadDatabase(const DbKind& kind, const InputFile& file, LoadOutcome& outcome);

// "the one QORDATA_CIPHER_KEY sets" or "the built-in one (...)": the key in
// use, for messages about blocks that do not open.
std::string CipherKeyInUse();

// What the outcome says the database refused or lost of the file named
// `name`, in one line; empty when it took everything.
std::string PartialText(const std::string& name, const LoadOutcome& outcome);

// The database's last error text as LibraryText gives it.
std::string LastErrorText(IQorAbstractDB& db, int& code);
