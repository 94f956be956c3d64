// The kinds of database file qordata works on, and how each is worked through
// the library: one DbKind per file of the database folder, with its database
// class, its record fields and its typed record calls. Every read, write and
// check goes through the database's own API; nothing here knows a column.
//
// A file of a kind comes in up to four forms: the text form the database
// reads and writes, the binary block the start-up load reads, and two sources
// that set every field a record has, for the fields the text form cannot
// carry: JSON (db_json.h) and CSV for spreadsheets (db_csv.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/output.h"

#include "framework/abstract_db.h"

class InputFile;

enum class DbForm { kText, kBinary, kJson, kCsv };

// "text", "binary", "json" or "csv".
const char* FormName(DbForm form);

// One field of a record, as dump shows it and a JSON source gives it.
struct RecordField {
  const char* name;
  std::function<Json(const IQorAbstractRecord&)> get;
  // Sets the field from a value in the form `get` gives. Throws
  // std::invalid_argument, saying what the field takes, when the value does not
  // fit: a whole number in the 32-bit range for integer and enumeration fields,
  // a string for texts, a number for the others (or null, which dump writes for
  // a value JSON cannot hold, and which sets not-a-number).
  std::function<void(IQorAbstractRecord&, const Json&)> set;
};

// What became of one text line offered to a database.
enum class LineVerdict { kTaken, kNotARecord, kRefused };

using RecordVisitor = std::function<void(const IQorAbstractRecord&)>;

struct DbKind {
  const char* name;         // "jax": the file extension and the --kind value
  const char* alias;        // "devices": a --kind value too
  const char* description;  // "device parameters"
  unsigned fileNameString;  // string table entry of the file name (1025: "QorDb$.jax")
  // Titles the text header may start with besides the database's own.
  std::vector<std::string> olderTitles;
  // False for the capacitor list, which the library keeps in text only.
  bool hasBinary;
  std::function<std::unique_ptr<IQorAbstractDB>()> create;
  std::vector<RecordField> fields;
  // Visits every record in the database's own order.
  std::function<void(IQorAbstractDB&, const RecordVisitor&)> forEach;
  // Reads one line of the text form (as the data file hands it out) into a new
  // record and adds it with the database's typed AddRecord(record, 1). A refusal
  // leaves the database's code and text as its last error.
  std::function<LineVerdict(IQorAbstractDB&, const CString&)> addLine;
  // Adds a copy of a record of this kind with AddRecord(copy, 1); false on a
  // refusal, the reason in the database's last error.
  std::function<bool(IQorAbstractDB&, const IQorAbstractRecord&)> addCopy;
  // A new record of the kind, with its class's defaults.
  std::function<std::unique_ptr<IQorAbstractRecord>()> newRecord;
  // Adds a record made by newRecord with the database's typed
  // AddRecord(record, 1), which takes the record over when it keeps the object
  // (the capacitor list keeps the value only). False on a refusal, the reason in
  // the database's last error.
  std::function<bool(IQorAbstractDB&, std::unique_ptr<IQorAbstractRecord>&)> add;
  // How many leading fields tell a record from the others of its file: the ID,
  // the capacitor value, or the power interval's family, type and number.
  size_t keyFields = 1;
};

// Every kind, in the order of the string table's file names.
const std::vector<DbKind>& AllKinds();

// The kind named by --kind (its name or alias, any case); null when none.
const DbKind* KindByName(const std::string& name);
// The kind a file's extension names ("QorDb$.jax", "devices.jax"), looking past
// a final ".json" or ".csv" ("QorDb$.jax.json"); null when none.
const DbKind* KindFromFileName(const std::string& path);
// The --kind value when given (InputError for an unknown one), else the kind
// the file name gives, else the kind a JSON source names in its "kind" member,
// else the kind whose fields a CSV source's header names (InputError naming
// the file when none gives one).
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

// The form of an existing file of this kind: JSON when IsJsonFile says so; CSV
// when IsCsvSource does; text when its first line starts with one of the
// kind's titles, as written (lines in the clear) or scrambled; binary
// otherwise. The capacitor list is text in the clear unless it is a source.
FileForm DetectForm(const DbKind& kind, const InputFile& file);

// Called for a record of a source that the database refused, right after the
// refusal, with where the source has it ("record 3", "row 4"); the database's
// last error says why.
using RefusalVisitor = std::function<void(const std::string& where, const IQorAbstractRecord& record)>;

// Fills `db` (of the kind's class) from the file, in the form DetectForm finds,
// through Read (scrambled or in the clear, as found), ReadBinary, or the typed
// AddRecord of each record of a JSON or CSV source (ReadJsonSource,
// ReadCsvSource). The database's own scrambling and cipher flag is left as its
// class sets it. InputError naming the file when it is empty or not a database
// of this kind (neither a text header nor a binary block of it nor a source
// that the source readers take).
LoadOutcome LoadInto(const DbKind& kind, IQorAbstractDB& db, const InputFile& file);

// A new database of the kind, loaded as LoadInto does.
std::unique_ptr<IQorAbstractDB> LoadDatabase(const DbKind& kind, const InputFile& file, LoadOutcome& outcome);

// "the one QORDATA_CIPHER_KEY sets" or "the built-in one (...)": the key in
// use, for messages about blocks that do not open.
std::string CipherKeyInUse();

// What the outcome says the database refused or lost of the file named
// `name`, in one line; empty when it took everything.
std::string PartialText(const std::string& name, const LoadOutcome& outcome);

// The database's last error text on one line, line breaks made blanks.
std::string LastErrorText(IQorAbstractDB& db, int& code);
