// What the folder check's rules share: the folder's databases, read into the
// check's own instances, and the way a rule tells of a finding. One rule is one
// function over these; the rules table (folder_check_rules.cpp) walks them.
#pragma once

#include <set>
#include <string>

#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/db_kinds.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/opt_lim_db.h"
#include "components/power_lim_db.h"
#include "components/trf_db.h"
#include "module/folder_check.h"

namespace qordata {

// One database of each kind, filled from the folder's files.
struct SFolderDatabases {
  CErrorDB messages;
  CCapacityDB capacitors;
  CQorCompDB devices;
  CCompEffDB efficiency;
  CTrfDB cores;
  COptLimDB limits;
  CPowerLimDB intervals;

  // The database of the kind named `kind` ("jax").
  IQorAbstractDB& Of(const char* kind);
};

class CFolderCheck {
 public:
  explicit CFolderCheck(IFolderCheckReporter& reporter) : m_reporter(reporter) {}

  SFolderDatabases& Databases() { return m_databases; }

  // The findings that follow are of `rule`.
  void Begin(const SCheckRule& rule) { m_rule = &rule; }
  // A finding of the current rule about `record` (empty for the whole file) of
  // the kind's file; texts in UTF-8.
  void Report(const char* kind, const std::string& record, const std::string& field, const std::string& found,
              const std::string& expected);
  int Errors() const { return m_errors; }

  // Whether the kind's file was there and read, if only in part.
  void MarkUnread(const char* kind) { m_unread.insert(kind); }
  bool HasRead(const char* kind) const { return m_unread.count(kind) == 0; }

 private:
  IFolderCheckReporter& m_reporter;
  SFolderDatabases m_databases;
  const SCheckRule* m_rule = nullptr;
  int m_errors = 0;
  std::set<std::string> m_unread;
};

// Visits every record of the kind's database in the database's own order, as
// its record class.
template <class R, class Visit>
void EachRecord(IQorAbstractDB& db, const char* kind, Visit visit) {
  FindDbKind(kind)->forEach(db, [&](const IQorAbstractRecord& record) { visit(static_cast<const R&>(record)); });
}

// How findings name a record: its ID, or the fields of its key joined by '/'.
std::string RecordName(const SDbKind& kind, const IQorAbstractRecord& record);
// A number as the findings show it: "%g", with a point whatever the locale.
std::string NumberText(double value);
// A text of the files, in UTF-8.
std::string FileText(const CString& text);
// "14/256/3": an interval's key, as findings name the record of a kind without ID.
std::string IntervalKeyText(const PilKey& key);
// "family 14 (JAXKQ 130 kHz), optimization type 256 (Cost)".
std::string FamilyAndTypeText(EFamilyType family, EOptimType optim);

}  // namespace qordata
