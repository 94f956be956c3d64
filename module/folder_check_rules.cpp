// The rules table. A new rule is one row here and one function in a
// folder_rules_*.cpp file; the order of the rows is the order of the findings.
#include "module/folder_rules.h"

namespace qordata {
namespace {

using ECheck = void (*)(CFolderCheck&);

// A rule as callers see it, paired with the function that checks it and the kinds it needs; only
// Rows holds these, and FolderCheckRules hands out the rule part alone.
struct SRuleRow {
  SCheckRule rule;
  // Null for the file rules, which the reading of the files reports.
  ECheck check;
  // The kinds whose files the rule holds against one another. A file that is
  // missing or does not read has its finding already; the rule is left out
  // rather than report every record of the other file as an orphan.
  std::vector<const char*> reads;
};

constexpr EFindingSeverity kError = EFindingSeverity::kError;
constexpr EFindingSeverity kWarning = EFindingSeverity::kWarning;

// Built once on first call; the row order is both the order RunFolderRules walks and the order
// findings reach the reporter, so where a new row goes decides when its findings appear.
const std::vector<SRuleRow>& Rows() {
  // The three file rules come first with null checks: ReadFolderFiles reports them before any
  // cross-file rule runs. A row with an empty reads list, such as min-above-max or not-positive,
  // runs even when some files did not read.
  static const std::vector<SRuleRow> rows{
      {{"file-missing", kError, "Pack the file from its source into the folder (qordata db pack).", true}, nullptr, {}},
      {{"file-unreadable", kError,
        "Pack the file again from its source; a block packed under another cipher key or module version does not "
        "open.",
        true},
       nullptr,
       {}},
      {{"record-refused", kError, "Mend or remove the record the database refuses (a duplicate ID, name or key).",
        false},
       nullptr,
       {}},
      {{"device-group-without-efficiency", kError,
        "Add efficiency points for the device's group, or give the device the group of its die.", false},
       CheckDeviceGroups,
       {"jax", "elf"}},
      {{"device-family-unknown", kError, "Give the device one of the families 14 to 20.", false},
       CheckDeviceFamilies,
       {"jax"}},
      {{"device-package-unknown", kError, "Give the device one of the packages 1, 2, 4, 8, 16, 3 or 12.", false},
       CheckDevicePackages,
       {"jax"}},
      {{"device-package-not-of-family", kError, "Give the device a package its family allows.", false},
       CheckDevicePackagesOfFamily,
       {"jax"}},
      {{"family-without-intervals", kError, "Add power intervals for the family and every optimization type it allows.",
        false},
       CheckFamiliesHaveIntervals,
       {"jax", "pil"}},
      {{"interval-not-from-zero", kError, "Start the first interval of the family and type at 0 W.", false},
       CheckIntervalsStartAtZero,
       {"pil"}},
      {{"interval-gap", kError, "Start the interval where the one numbered before it ends, or add one between them.",
        false},
       CheckIntervalGaps,
       {"pil"}},
      {{"interval-overlap", kError, "Start the interval where the one numbered before it ends, not below.", false},
       CheckIntervalOverlaps,
       {"pil"}},
      {{"limit-without-interval", kError,
        "Give the limit definition the family, type and number of an interval, or add the interval.", true},
       CheckLimitIntervals,
       {"opl", "pil"}},
      {{"min-above-max", kError, "Swap or correct the two bounds so that the minimum is not above the maximum.", false},
       CheckMinAboveMax,
       {}},
      {{"efficiency-out-of-range", kError, "Give the efficiency in percent, above 0 and at most 100.", false},
       CheckEfficiencyRange,
       {"elf"}},
      {{"not-positive", kError, "Give the quantity its value, above 0.", false}, CheckPositive, {}},
      {{"message-missing", kError, "Add the message the design checks raise to the message database.", false},
       CheckRaisedMessages,
       {"err"}},
      {{"message-without-section", kError,
        "Label the message text's sections Info:, Warn:, Fail: and Fix: as the diagnostics read them.", false},
       CheckMessageSections,
       {"err"}},
      {{"efficiency-without-device", kWarning, "Remove the points, or correct their group to that of a device.", false},
       CheckEfficiencyGroups,
       {"elf", "jax"}},
      {{"interval-missing-limit", kWarning,
        "Define the limit for this interval too, as for the other intervals of its family and type.", false},
       CheckIntervalLimits,
       {"pil", "opl"}},
      {{"duplicate-core-name", kWarning, "Give each core a name of its own.", false}, CheckCoreNames, {"trf"}},
  };
  return rows;
}

}  // namespace

const std::vector<SCheckRule>& FolderCheckRules() {
  // Copies the rule part of each row once, in the same order, so rules[i] and Rows()[i] describe
  // the same rule; RunFolderRules relies on that index match.
  static const std::vector<SCheckRule> rules = [] {
    std::vector<SCheckRule> made;
    for (const SRuleRow& row : Rows()) made.push_back(row.rule);
    return made;
  }();
  return rules;
}

// A linear search by name; the first row with that name wins, and an unknown name gives null.
const SCheckRule* FindFolderCheckRule(const std::string& name) {
  for (const SCheckRule& rule : FolderCheckRules()) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

// The lookup is dereferenced unchecked, so name must be a row of the table, as "file-missing",
// "file-unreadable" and "record-refused" passed by the file readers are.
const SCheckRule& Rule(const char* name) { return *FindFolderCheckRule(name); }

void RunFolderRules(CFolderCheck& check) {
  const std::vector<SCheckRule>& rules = FolderCheckRules();
  for (size_t i = 0; i < rules.size(); ++i) {
    const SRuleRow& row = Rows()[i];
    if (row.check == nullptr) continue;
    bool read = true;
    // A row runs only when every kind it lists has read: {"opl", "pil"} skips
    // limit-without-interval if either file was missing or unreadable and so recorded by
    // MarkUnread.
    for (const char* kind : row.reads) read = read && check.HasRead(kind);
    if (!read) continue;
    // Begin must precede the call so that every Report inside the check function carries this
    // rule's name and severity.
    check.Begin(rules[i]);
    row.check(check);
  }
}

}  // namespace qordata
