/*
 * Fills the module's global databases from a database folder and reports each failure the user
 * must know about in a message box. LoadAllDB first makes sure the folder ends in a separator.
 * Then, with a CQorCLocale alive across every read, it loads the error messages and the design
 * template only while they are still empty. Next come the "cap", "jax", "elf" and "trf" files
 * through LoadFile, then the limit table from its two files, then both picture sets. The first
 * step that fails ends the load with 0, and databases filled before it stay filled.
 * CompareDatabases stands apart: it diffs two text database files on standard output.
 */
#include "module/startup_load.h"

#include <cstdio>

#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/db_kinds.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/opl_table.h"
#include "components/picture_db.h"
#include "components/trf_db.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "framework/data_file.h"
#include "framework/fs_exist.h"
#include "framework/locale_guard.h"
#include "module/database_files.h"
#include "platform/afx_message_box.h"
#include "platform/filesystem.h"
#include "platform/message_box.h"
#include "platform/module.h"
#include "platform/string_format.h"
#include "platform/string_table.h"

namespace {
// The string of the database folder's name; the files' names are the kinds'.
constexpr unsigned kFolderName = 1023;
// A failed load whose GetLastError gives this code counts as a validation failure, which may only
// warn; any other code is fatal.
constexpr int kValidationError = 77;
const char kLimitFilesText[] = "Error during load Qor$.opl or Qor$.pil databases";

// Shows the full path that was looked for, so the user sees which file inside the folder is
// missing.
void ShowNotFound(const CString& path) {
  qordata::AfxMessageBox(
      qordata::FormatString("Database load failed. File not found: \nFile: %s\nPlease Create or Copy File Before "
                            "Rerunning Zulmar Program.",
                            path.c_str()),
      MB_ICONSTOP);
}

// The cause is the database's own last error text, while `file` is shown as given: empty for the
// picture sets, kLimitFilesText for the limit table. `icon` alone tells the user whether the load
// went on.
void ShowLoadError(const char* file, ILastError& db, unsigned icon) {
  int code = 0;
  CString cause = db.GetLastError(code);
  qordata::AfxMessageBox(
      qordata::FormatString("Error during database load\nFile: %s\nCause: %s\nPlease Create or Copy File Before "
                            "Rerunning Zulmar Program.",
                            file, cause.c_str()),
      icon);
}

// kWarned means the file was reported but the load continues; only kFailed stops LoadAllDB.
enum class Step { kLoaded, kWarned, kFailed };

// The database file of a kind, binary unless the kind is kept in text only:
// missing is fatal; a failed load is a warning when it is a validation failure
// and `validationWarns`, fatal otherwise.
Step LoadFile(IQorAbstractDB& db, const CString& folder, const char* kindName, bool validationWarns) {
  // FindDbKind's result is dereferenced without a check, so `kindName` must be a kind it knows.
  const bool binary = FindDbKind(kindName)->hasBinary;
  const CString path = KindPath(folder, kindName);
  if (!CQorFSExist::FileExists(path)) {
    ShowNotFound(path);
    return Step::kFailed;
  }
  // Binary kinds go through ReadBinaryFile; text-only kinds are parsed by the database's own Read.
  const int loaded = binary ? ReadBinaryFile(db, path) : db.Read(path);
  if (loaded) return Step::kLoaded;
  // Only the efficiency step passes `validationWarns`, so only there does kValidationError, such
  // as a repeated point, give an exclamation icon and kWarned.
  const bool warn = validationWarns && db.GetLastError() == kValidationError;
  ShowLoadError(db.GetFileName(), db, warn ? MB_ICONEXCLAMATION : MB_ICONSTOP);
  return warn ? Step::kWarned : Step::kFailed;
}

// Returns 1 without opening the folder when messages are already held, so a reload still succeeds
// after the err file is removed. Before attach the accessor gives null and the result is 0.
int LoadMessages(const CString& folder) {
  CErrorDB* messages = GetErrorDB();
  if (messages == nullptr) return 0;
  if (messages->GetRecCount() > 0) return 1;
  return LoadFile(*messages, folder, "err", false) != Step::kFailed;
}

// The template comes from ReadPSSDT, not from the folder. An already filled design database is
// kept as it is, so values set after the first load survive a reload.
int LoadTemplate() {
  CUserRecDB* design = GetUdfDB();
  if (design == nullptr) return 0;
  if (design->GetRecCount() > 0) return 1;
  if (design->ReadPSSDT()) return 1;
  int code = 0;
  qordata::AfxMessageBox(design->GetLastError(code), MB_ICONSTOP);
  return 0;
}

// Both paths are checked before either is read, so the table is loaded only from the pair. A
// missing opl is named before pil is looked at.
int LoadLimitTable(const CString& folder) {
  const CString definitions = KindPath(folder, "opl");
  const CString intervals = KindPath(folder, "pil");
  for (const CString& path : {definitions, intervals}) {
    if (!CQorFSExist::FileExists(path)) {
      ShowNotFound(path);
      return 0;
    }
  }
  COPLTable* table = GetOPLDB();
  if (table->LoadOptLimitsTable(definitions, intervals)) return 1;
  // A validation failure, such as definitions already held from an earlier load, is shown with an
  // exclamation and still returns 1.
  const bool warn = table->GetLastError() == kValidationError;
  ShowLoadError(kLimitFilesText, *table, warn ? MB_ICONEXCLAMATION : MB_ICONSTOP);
  return warn ? 1 : 0;
}

// Null is skipped and a failed Load only warns, so the pictures never change LoadAllDB's result.
template <typename PictureDB>
void LoadPictures(PictureDB* pictures) {
  if (pictures != nullptr && !pictures->Load()) ShowLoadError("", *pictures, MB_ICONEXCLAMATION);
}
}  // namespace

CString GetDefaultDirDB() {
  CString name;
  // The folder's name comes from resource string kFolderName and falls back to "QorData" when it
  // cannot be loaded.
  if (!qordata::LoadResourceString(kFolderName, name)) name = "QorData";
  CString app = qordata::GetApplicationFolder();
  // With an empty application folder the result is relative, the name plus one separator;
  // otherwise it is the application folder joined with the name, plus the separator.
  return (app.IsEmpty() ? name : qordata::JoinPath(app, name)) + qordata::kPathSeparator;
}

int LoadAllDB() { return LoadAllDB(GetDefaultDirDB()); }

int LoadAllDB(CString folder) {
  // Checked first, so before attach the call returns 0 without showing anything or touching the
  // folder.
  if (GetUdfDB() == nullptr) return 0;
  // A host may name the folder as a shell user would, without the separator.
  if (!folder.IsEmpty() && !qordata::IsPathSeparator(folder[folder.GetLength() - 1])) folder += qordata::kPathSeparator;
  // Held until return, so it is alive during every file read below.
  CQorCLocale cLocale;
  // Messages and the template come before any other file; either failing ends the load before the
  // steps run.
  if (!LoadMessages(folder) || !LoadTemplate()) return 0;
  struct FileStep {
    IQorAbstractDB* db;
    const char* kind;
    bool validationWarns;
  };
  // This order is the order of loading and of the first fatal message: a missing trf leaves cap,
  // jax and elf loaded.
  const FileStep steps[] = {
      {GetCapacityDB(), "cap", false},
      {GetCompDB(), "jax", false},
      {GetEffDB(), "elf", true},
      {GetTransDB(), "trf", false},
  };
  for (const FileStep& step : steps) {
    if (LoadFile(*step.db, folder, step.kind, step.validationWarns) == Step::kFailed) return 0;
  }
  if (!LoadLimitTable(folder)) return 0;
  LoadPictures(GetDesignPictDB());
  LoadPictures(GetCompPictDB());
  return 1;
}

// The same locale guard as LoadAllDB, but only the messages, from the default folder.
int LoadErrorDB() {
  CQorCLocale cLocale;
  return LoadMessages(GetDefaultDirDB());
}

int LoadPSSDT() { return LoadTemplate(); }

int SaveAllDB(CString) { return 1; }

// The first line of each file is read before the loop and never compared, so headers that differ,
// for example by date, do not count. Lines are compared while file1 has lines. If file2 ends
// first, the result is 0 with nothing printed. Lines file2 holds beyond file1's end are never
// read, so the test's a.txt and b.txt compare equal.
int CompareDatabases(CString file1, CString file2, int deciphered) {
  CQorDataFile first, second;
  first.SetFileName(file1);
  second.SetFileName(file2);
  // Prints the file's last error text between >> and << and gives 0.
  auto fail = [](CQorDataFile& file) {
    int code = 0;
    std::printf(" >>%s<< ", file.GetLastError(code).c_str());
    return 0;
  };
  if (!first.OpenFileRead()) return fail(first);
  if (!second.OpenFileRead()) return fail(second);
  CString line1, line2;
  if (!first.ReadString(line1)) return fail(first);
  if (!second.ReadString(line2)) {
    int code = 0;
    std::printf("could not read file: %s%s", file2.c_str(), second.GetLastError(code).c_str());
    return 0;
  }
  int equal = 1;
  while (first.ReadString(line1)) {
    if (!second.ReadString(line2)) return 0;
    if (line1 == line2) continue;
    equal = 0;
    // Only differing lines are unscrambled, and only for printing; the comparison is on the stored
    // text.
    if (deciphered) {
      DecryptString(line1);
      DecryptString(line2);
    }
    std::printf("\n****\t%s   ****\n%s\n****\t%s  ****\n%s\n----------------------", file1.c_str(), line1.c_str(),
                file2.c_str(), line2.c_str());
  }
  // Flushed so the report is on standard output before the caller reads it back.
  std::fflush(stdout);
  return equal;
}
