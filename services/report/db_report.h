// qordata db report: a database folder, or one database file, as a
// self-contained HTML page: each kind's records as a table that sorts and
// filters in the page, plots that make a wrong number stand out, and what the
// load refused or dropped listed at the top.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/db_kind.h"
#include "services/folder_check.h"

struct ReportedDatabase {
  const DbKind* kind = nullptr;
  std::string file;                   // as messages name it
  IQorAbstractDB* db = nullptr;       // null when the file could not be loaded
  std::vector<std::string> problems;  // what its load refused, dropped or could not read
};

// The page of the databases, titled after `what` (the folder or the file).
// The folder check's findings, when given, are listed at its top, each linked
// to its record's row ("#jax-12", "#pil-14-256-3") or its file's section.
std::string MakeDbReport(const std::string& what, const std::vector<ReportedDatabase>& databases,
                         const FolderCheck* check = nullptr);

// Loads each kind's file of the folder as `db report` does, keeping each load's
// refusals and drops (as `db check` finds them) and naming a missing or
// unreadable file, and checks the folder (`check`). InputError when the folder
// is missing or holds no database.
struct LoadedFolder {
  std::vector<std::unique_ptr<IQorAbstractDB>> owned;
  std::vector<ReportedDatabase> databases;
  std::unique_ptr<FolderCheck> check;  // null for one file
};
LoadedFolder LoadFolderForReport(const std::string& folder);

// One file as LoadFolderForReport loads each, the kind from --kind or the file;
// InputError when it is missing or no database of the kind.
LoadedFolder LoadFileForReport(const std::string& file, const std::string& kindOption);
