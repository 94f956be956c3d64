#include "module/folder_check.h"

#include "framework/fs_exist.h"
#include "framework/last_error.h"
#include "framework/locale_guard.h"
#include "module/folder_check_files.h"
#include "module/folder_rules.h"
#include "platform/code_page.h"
#include "platform/filesystem.h"

namespace qordata {
namespace {

// The folder is the input itself, not a file of it: code 0, as for any input
// the caller gave wrong. The message is in the host's code page, as the
// library's messages are.
[[noreturn]] void Refuse(const std::string& folder, const char* why) {
  CQorException refusal(Utf8ToHost(folder + ": " + why).c_str());
  refusal.m_nCode = 0;
  throw refusal;
}

}  // namespace

int CheckDatabaseFolder(const std::string& folder, IFolderCheckReporter& reporter) {
  // Paths cross the module's interface in UTF-8 on every system.
  CString path(folder.c_str());
  if (path.IsEmpty() || !CQorFSExist::DirExists(path)) Refuse(folder, "no such folder");
  if (!IsPathSeparator(path[path.GetLength() - 1])) path += kPathSeparator;
  if (CountDatabaseFiles(path) == 0) Refuse(folder, "no database file");
  // The capacitor list is text: its numbers are read with a point, as at start-up.
  CQorCLocale cLocale;
  CFolderCheck check(reporter);
  ReadFolderFiles(path, check);
  RunFolderRules(check);
  return check.Errors();
}

}  // namespace qordata
