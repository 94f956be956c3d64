// qordata db report: a database folder, or one database file, as a
// self-contained HTML page: each kind's records as data the page draws as a
// table that sorts and filters, plots that make a wrong number stand out, and
// what the load refused or dropped listed at the top.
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
// Each kind's records are a table whose rows the link "#<kind>-<key>" reaches,
// the key being the record's key fields as the table shows them, joined by
// '-': "#jax-12" (a device by ID), "#pil-14-1-3" (family, type, number). The
// folder check's findings, when given, are listed at the page's top, each linked
// to its record's row or its file's section.
std::string MakeDbReport(const std::string& what, const std::vector<ReportedDatabase>& databases,
                         const FolderCheck* check = nullptr);

// "85 V AC in, 12 V out": the conditions an efficiency curve holds for.
std::string EfficiencyConditions(double vacMin, double vOut);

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
