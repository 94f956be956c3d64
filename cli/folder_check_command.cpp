/*
 * Runs the database folder check and reports its findings. The allowance file is read first. The
 * folder is then checked, and the allowances are applied to the findings, which returns the
 * allowances that matched nothing. Findings are printed as JSON, or as a table followed by a
 * one-line summary. Stale allowances are warned of only after standard output is flushed. The exit
 * status depends only on errors that no allowance accepts.
 */
#include "cli/folder_check_command.h"

#include <iostream>

#include "cli/exit_status.h"
#include "services/check_allowances.h"
#include "services/folder_check.h"
#include "services/input_file.h"
#include "services/messages.h"
#include "services/output.h"

namespace {
std::string Count(size_t count, const std::string& noun) {
  // For example, a count of 1 gives "1 error", and 0 or 2 give "0 errors" or "2 errors".
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// "data: 2 errors, 1 warning; 1 allowed by allow.json".
std::string Summary(const std::string& folder, const FolderCheck& check, const std::string& allow) {
  size_t errors = 0, warnings = 0, allowed = 0;
  for (const CheckedFinding& checked : check.findings) {
    (checked.finding.severity == qordata::EFindingSeverity::kError ? errors : warnings) += 1;
    // Each accepted finding adds one to the allowed count.
    allowed += checked.allowed;
  }
  std::string summary = folder + ": " + Count(errors, "error") + ", " + Count(warnings, "warning");
  if (check.sources) summary += " (checked from its sources)";
  if (!allow.empty()) summary += "; " + std::to_string(allowed) + " allowed by " + allow;
  return summary;
}
}  // namespace

int CheckFolderCommand(const std::string& folder, const std::string& format, const std::string& allow) {
  // A faulty allowance file stops the run before the folder is read.
  std::vector<Allowance> allowances;
  // An empty `allow` leaves the list empty, so ApplyAllowances accepts nothing and returns no
  // stale entries.
  if (!allow.empty()) allowances = ReadAllowances(InputFile(allow));
  FolderCheck check = CheckFolder(folder);
  const std::vector<Allowance> stale = ApplyAllowances(allowances, check);
  if (ParseOutputFormat(format) == OutputFormat::kJson) {
    WriteJson(std::cout, FindingsJson(check));
  } else {
    if (!check.findings.empty()) {
      // The table is left out when there are no findings, and the summary line then stands alone.
      WriteTable(std::cout, FindingsTable(check, !allow.empty()), OutputFormat::kTable, Json(), "");
    }
    std::cout << Summary(folder, check, allow) << '\n';
  }
  // Flushing here puts the listing out before any stale-allowance warnings.
  std::cout.flush();
  for (const Allowance& allowance : stale) Warn(allow + ": " + StaleText(allowance));
  // Warnings, and errors an allowance accepts, never fail the run; only errors left over give
  // status 1.
  return FailingErrors(check) > 0 ? kExitFound : kExitSuccess;
}

int ListCheckRules(const std::string& format) {
  const Table rules = RulesTable();
  if (ParseOutputFormat(format) == OutputFormat::kJson) {
    WriteJson(std::cout, RowsAsJson(rules));
  } else {
    // In any format other than JSON the rules are printed as a table.
    WriteTable(std::cout, rules, OutputFormat::kTable, Json(), "");
  }
  return kExitSuccess;
}
