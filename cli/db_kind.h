// The kinds of database file qordata works on, and how each is worked through
// the library: one DbKind per file of the database folder, with its database
// class, its record fields and its typed record calls. Every read, write and
// check goes through the database's own API; nothing here knows a column.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/output.h"

#include "framework/abstract_db.h"

enum class DbForm { kText, kBinary };

// "text" or "binary".
const char* FormName(DbForm form);

// One field of a record, as dump shows it.
struct RecordField {
  const char* name;
  std::function<Json(const IQorAbstractRecord&)> get;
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
};

// Every kind, in the order of the string table's file names.
const std::vector<DbKind>& AllKinds();

// The kind named by --kind (its name or alias, any case); null when none.
const DbKind* KindByName(const std::string& name);
// The kind a file's extension names ("QorDb$.jax", "devices.jax"); null when none.
const DbKind* KindFromFileName(const std::string& path);
// The --kind value when given (InputError for an unknown one), else the kind
// the file name gives (InputError naming the file when it gives none).
const DbKind& ResolveKind(const std::string& path, const std::string& kindOption);
// The file name of the kind in the database folder ("QorDb$.jax").
std::string KindFileName(const DbKind& kind);
// "jax (devices), elf (efficiency), ...", for help texts.
std::string KindList();

// How a load went.
struct LoadOutcome {
  DbForm form = DbForm::kText;
  // The database's last error when it refused some lines or records and kept
  // the rest; code 0 when it took everything it read.
  int code = 0;
  std::string text;
};

// The form of an existing file of this kind: text when its first line starts
// with one of the kind's titles, as written or scrambled; binary otherwise.
// The capacitor list is always text.
DbForm DetectForm(const DbKind& kind, const std::string& path);

// Fills `db` (of the kind's class) from the file, in the form DetectForm finds,
// through Read or ReadBinary. InputError naming the file when it is missing,
// cannot be read, or is not a database of this kind (neither a text header nor
// a binary block of it), and when its binary block is damaged.
LoadOutcome LoadInto(const DbKind& kind, IQorAbstractDB& db, const std::string& path);

// A new database of the kind, loaded as LoadInto does.
std::unique_ptr<IQorAbstractDB> LoadDatabase(const DbKind& kind, const std::string& path, LoadOutcome& outcome);

// Tells on standard error that the database refused part of the file, when
// the outcome says so.
void WarnIfPartial(const std::string& path, const LoadOutcome& outcome);

// The database's last error text on one line, line breaks made blanks.
std::string LastErrorText(IQorAbstractDB& db, int& code);
