// The check of a whole database folder: the seven files read as the start-up
// load reads them, but into databases of the check's own (the module's loaded
// databases stay as they are and no message box is shown), then held against
// one another. Maintainers change several files at once when a device or a
// family is added; each file may then load on its own and the folder still
// fail at start-up or give wrong answers in a design.
#pragma once

#include <string>
#include <vector>

#include "platform/export.h"

namespace qordata {

enum class EFindingSeverity { kError, kWarning };

// One row of the rules table: a short name to look a finding up by, how bad it
// is, and what to do about it in one line.
struct SCheckRule {
  const char* name;
  EFindingSeverity severity;
  const char* fix;
  // True when the start-up load (LoadAllDB) stops on a finding of this rule, so
  // that a tool can name the finding that explains a failed start-up.
  bool stopsStartup;
};

// The one table, in the order the check walks it.
QORDATA_API const std::vector<SCheckRule>& FolderCheckRules();
// The row named `name`; null when there is none.
QORDATA_API const SCheckRule* FindFolderCheckRule(const std::string& name);

struct SFolderFinding {
  std::string file;      // the file's name in the folder, as the start-up load names it ("QorDb$.opl")
  std::string kind;      // the kinds table's name of the kind ("jax", ...)
  std::string record;    // the record's ID in decimal, or its key where the kind has no ID
                         // ("14/256/3": family, optimization type, interval number); empty for a whole file
  std::string field;     // the field's name as the kinds table names it; empty for none
  std::string found;     // what was found
  std::string expected;  // what was expected
  std::string rule;      // SCheckRule::name
  EFindingSeverity severity;
};

class IFolderCheckReporter {
 public:
  virtual ~IFolderCheckReporter() = default;
  virtual void Report(const SFolderFinding& finding) = 0;
};

// Checks the database files of `folder` (UTF-8 path, with or without its final
// separator) into databases of its own, telling `reporter` of every finding as
// it is made: first each file's own refusals and drops, file by file in the
// start-up load's order, then the rules across files in the table's order.
// Texts taken from the files are in UTF-8. Returns the number of errors
// reported (warnings do not count).
//
// A folder that does not exist, or that holds none of the seven database
// files, is not checked: CQorException is thrown, code 0, its message one line
// naming the folder ("<folder>: no such folder", "<folder>: no database file").
// A missing or damaged file in a folder that holds the others is a finding.
QORDATA_API int CheckDatabaseFolder(const std::string& folder, IFolderCheckReporter& reporter);

}  // namespace qordata
