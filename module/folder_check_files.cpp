#include "module/folder_check_files.h"

#include <vector>

#include "components/db_revalidation.h"
#include "framework/fs_exist.h"
#include "framework/tool_texts.h"
#include "module/database_files.h"
#include "module/folder_rules.h"

namespace qordata {
namespace {

// The start-up load's order: messages first, the limits' two files last.
const char* const kReadOrder[] = {"err", "cap", "jax", "elf", "trf", "opl", "pil"};

constexpr int kValidationError = 77;

// What a read dropped, kept until the read is known to be the one that counts:
// the limits' files are read as text when the binary read fails.
class DropNotes : public IQorReadReporter {
 public:
  void Dropped(const SReadDrop& drop) override { m_notes.push_back(DropPlace(drop) + ": " + DropText(drop)); }
  const std::vector<std::string>& Notes() const { return m_notes; }

 private:
  std::vector<std::string> m_notes;
};

// One read of the file, binary or text, telling `notes` what it drops.
int ReadOnce(IQorAbstractDB& db, const CString& path, bool binary, DropNotes& notes) {
  db.Clear();
  db.SetReadReporter(&notes);
  const int loaded = binary ? ReadBinaryFile(db, path) : db.Read(path);
  db.SetReadReporter(nullptr);
  return loaded;
}

// The capacitor list is text; the limit table reads its two files as text when
// the binary read fails; every other file is read as a binary block only.
bool ReadLikeStartup(const SDbKind& kind, IQorAbstractDB& db, const CString& path, std::vector<std::string>& notes,
                     bool& binary) {
  const bool textFallback = std::string(kind.name) == "opl" || std::string(kind.name) == "pil";
  binary = kind.hasBinary;
  DropNotes binaryNotes;
  const bool loaded = ReadOnce(db, path, binary, binaryNotes) != 0;
  if (loaded || !textFallback) {
    notes = binaryNotes.Notes();
    return loaded;
  }
  DropNotes textNotes;
  if (ReadOnce(db, path, false, textNotes)) {
    binary = false;
    notes = textNotes.Notes();
    return true;
  }
  // Neither form reads: the file is meant to be a block, so the binary read's
  // account (and last error) is the one to give.
  DropNotes again;
  ReadOnce(db, path, true, again);
  notes = again.Notes();
  return false;
}

// Only the efficiency file's validation failure lets the start-up load go on.
bool StopsStartup(const SDbKind& kind, IQorAbstractDB& db) {
  return !(std::string(kind.name) == "elf" && db.GetLastError() == kValidationError);
}

// A binary block's records were taken without validation: those a database
// would refuse from any other source are refusals of the file too. A core
// database refuses a record then only for a name another core has (its map
// holds one record an ID), which a rule of its own tells as the warning it is.
void RevalidateBlock(const SDbKind& kind, IQorAbstractDB& db, CFolderCheck& check) {
  if (std::string(kind.name) == "trf") return;
  RevalidateRecords(kind, db, [&](int position, const IQorAbstractRecord& record, IQorAbstractDB& refusing) {
    int code = 0;
    const std::string text = LibraryText(refusing.GetLastError(code));
    check.Report(kind.name, RecordName(kind, record), "",
                 "record " + std::to_string(position) + " of the block " + RefusalText(code, text),
                 "a record the database takes when it validates");
  });
}

void ReadFile(const CString& folder, const SDbKind& kind, CFolderCheck& check) {
  IQorAbstractDB& db = check.Databases().Of(kind.name);
  const CString path = KindPath(folder, kind.name);
  if (!CQorFSExist::FileExists(path)) {
    check.Begin(Rule("file-missing"));
    check.Report(kind.name, "", "", "no file", std::string("the ") + kind.description + " file");
    check.MarkUnread(kind.name);
    return;
  }
  std::vector<std::string> notes;
  bool binary = false;
  const bool loaded = ReadLikeStartup(kind, db, path, notes, binary);
  if (!loaded && StopsStartup(kind, db)) {
    // What the read dropped on its way is part of the one account of why the
    // file does not load.
    int code = 0;
    const std::string text = LibraryText(db.GetLastError(code));
    std::string found = "the load fails, code " + std::to_string(code) + ": " + text;
    for (const std::string& note : notes) found += "; " + note;
    check.Begin(Rule("file-unreadable"));
    check.Report(kind.name, "", "", found, std::string("a ") + kind.description + " file the start-up load reads");
    check.MarkUnread(kind.name);
    return;
  }
  check.Begin(Rule("record-refused"));
  for (const std::string& note : notes) check.Report(kind.name, "", "", note, "a file the database takes whole");
  if (binary) RevalidateBlock(kind, db, check);
}

}  // namespace

int CountDatabaseFiles(const CString& folder) {
  int count = 0;
  for (const char* kind : kReadOrder) count += CQorFSExist::FileExists(KindPath(folder, kind)) ? 1 : 0;
  return count;
}

void ReadFolderFiles(const CString& folder, CFolderCheck& check) {
  for (const char* kind : kReadOrder) ReadFile(folder, *FindDbKind(kind), check);
}

}  // namespace qordata
