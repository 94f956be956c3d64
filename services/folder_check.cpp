/*
 * Runs the library's database folder check and renders its findings as JSON, terminal table rows
 * and sentences. CheckFolder chooses between a folder of binary database files, handed straight to
 * the library, and a folder of sources, which SourceFolder packs and pre-checks; in both cases a
 * Collector receives the library's reports and appends them to the FolderCheck's findings. Text
 * from the checked files goes through TerminalText before a terminal shows it. StartupExplanation
 * reruns the check to find the first error of a rule that stops the start-up load.
 */
#include "services/folder_check.h"

#include <memory>

#include "framework/last_error.h"
#include "platform/code_page.h"
#include "platform/filesystem.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/source_folder.h"

namespace {
// Collects the library's findings, told in terms of the sources when the
// folder checked was packed from them.
class Collector : public qordata::IFolderCheckReporter {
 public:
  Collector(const SourceFolder* sources, std::vector<CheckedFinding>& findings)
      : m_sources(sources), m_findings(findings) {}

  void Report(const qordata::SFolderFinding& finding) override {
    // Without sources a finding is kept as reported, with no line and not allowed; with sources,
    // findings SourceFolder already gave are dropped and the rest are mapped by Locate onto a
    // source line.
    if (m_sources == nullptr) {
      m_findings.push_back({finding, 0, false});
    } else if (!m_sources->AlreadyTold(finding)) {
      m_findings.push_back(m_sources->Locate(finding));
    }
  }

 private:
  const SourceFolder* m_sources;
  std::vector<CheckedFinding>& m_findings;
};

void RunLibraryCheck(const std::string& folder, Collector& collector) {
  // Only CQorException is converted, into an InputError that concerns no one input, so what() is
  // the library's message alone, turned into UTF-8.
  try {
    qordata::CheckDatabaseFolder(folder, collector);
  } catch (const CQorException& e) {
    // The library names the folder and says what is wrong with it, in the host's code page.
    throw InputError(qordata::HostToUtf8(e.m_strMessage.str()));
  }
}

// A text from a file as a terminal may show it: control characters (C0, DEL
// and C1, which arrive in UTF-8 as C2 80 to C2 9F) as escapes.
std::string TerminalText(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string shown;
  for (size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const bool c1 = c == 0xC2 && at + 1 < text.size() && (static_cast<unsigned char>(text[at + 1]) & 0xE0) == 0x80;
    if (c1) {
      const auto next = static_cast<unsigned char>(text[++at]);
      shown += std::string("\\u00") + kHex[next >> 4] + kHex[next & 15];
    } else if (c < 0x20 || c == 0x7F) {
      shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    } else if (c == '\\') {
      shown += "\\\\";
    } else {
      // Other bytes, including the rest of any multi-byte UTF-8 sequence, are copied unchanged.
      shown += text[at];
    }
  }
  return shown;
}

std::string Place(const CheckedFinding& checked) {
  const std::string& file = checked.finding.file;
  return checked.line > 0 ? file + ":" + std::to_string(checked.line) : file;
}
}  // namespace

FolderCheck CheckFolder(const std::string& folder) {
  // Checked first so a missing folder or a file gets its own InputError, and `folder` is known not
  // to be empty before back() is read.
  RequireFolder(folder);
  // "data" becomes "data" plus the separator; a folder already ending in one is kept.
  const std::string prefix = qordata::IsPathSeparator(folder.back()) ? folder : folder + qordata::kPathSeparator;
  FolderCheck check;
  if (!SourceFolder::Holds(prefix)) {
    Collector collector(nullptr, check.findings);
    RunLibraryCheck(folder, collector);
    return check;
  }
  // From here, findings SourceFolder made come first and library findings are appended after them
  // by the collector.
  check.sources = true;
  const SourceFolder sources(prefix);
  check.findings = sources.Findings();
  Collector collector(&sources, check.findings);
  // The library runs only when something was packed, and on the packed result rather than on the
  // sources.
  if (sources.PackedAny()) RunLibraryCheck(sources.Packed(), collector);
  return check;
}

int FailingErrors(const FolderCheck& check) {
  int errors = 0;
  for (const CheckedFinding& checked : check.findings) {
    // Each error no allowance matched adds 1; warnings and allowed errors add 0.
    errors += checked.finding.severity == qordata::EFindingSeverity::kError && !checked.allowed;
  }
  return errors;
}

const char* SeverityName(qordata::EFindingSeverity severity) {
  return severity == qordata::EFindingSeverity::kError ? "error" : "warning";
}

Json FindingJson(const CheckedFinding& checked, bool sources) {
  const qordata::SFolderFinding& finding = checked.finding;
  Json item;
  item["file"] = finding.file;
  // Only sources have lines; a line of 0 is written as null.
  if (sources) item["line"] = checked.line > 0 ? Json(checked.line) : Json();
  item["kind"] = finding.kind;
  item["record"] = finding.record;
  item["field"] = finding.field;
  item["found"] = finding.found;
  item["expected"] = finding.expected;
  item["rule"] = finding.rule;
  item["severity"] = SeverityName(finding.severity);
  // "allowed" is written only when true.
  if (checked.allowed) item["allowed"] = true;
  return item;
}

Json FindingsJson(const FolderCheck& check) {
  Json list = Json::array();
  for (const CheckedFinding& checked : check.findings) list.push_back(FindingJson(checked, check.sources));
  return list;
}

Table FindingsTable(const FolderCheck& check, bool allowances) {
  Table table{{"file", "kind", "record", "field", "rule", "severity", "found", "expected"}, {}};
  if (allowances) table.columns.push_back("allowed");
  for (const CheckedFinding& checked : check.findings) {
    const qordata::SFolderFinding& finding = checked.finding;
    // Only file, record, found and expected pass through TerminalText; kind, field, rule and
    // severity are shown as given.
    std::vector<Json> row = {TerminalText(Place(checked)), finding.kind, TerminalText(finding.record),
                             finding.field, finding.rule, SeverityName(finding.severity),
                             TerminalText(finding.found), TerminalText(finding.expected)};
    // The cell is added only when the "allowed" column was, keeping each row as long as the column
    // list.
    if (allowances) row.push_back(checked.allowed ? "yes" : "no");
    table.rows.push_back(std::move(row));
  }
  return table;
}

Table RulesTable() {
  Table table{{"name", "severity", "fix"}, {}};
  for (const qordata::SCheckRule& rule : qordata::FolderCheckRules()) {
    table.rows.push_back({rule.name, SeverityName(rule.severity), rule.fix});
  }
  return table;
}

std::string FindingText(const CheckedFinding& checked) {
  const qordata::SFolderFinding& finding = checked.finding;
  // Gives, for example, "R (warning) in f:3, record 7, field Name: x; expected y"; an empty
  // record, field or expected is left out, but found is always written, even when empty.
  std::string line = finding.rule + " (" + SeverityName(finding.severity) + ") in " + Place(checked);
  if (!finding.record.empty()) line += ", record " + finding.record;
  if (!finding.field.empty()) line += ", field " + finding.field;
  line += ": " + finding.found;
  if (!finding.expected.empty()) line += "; expected " + finding.expected;
  return line;
}

// The finished sentence is escaped as a whole, so the rule name and place are escaped too.
std::string FindingLine(const CheckedFinding& checked) { return TerminalText(FindingText(checked)); }

std::string StartupExplanation(const std::string& folder) {
  FolderCheck check;
  try {
    check = CheckFolder(folder);
  } catch (const InputError&) {
    return std::string();  // the load's own messages name a folder it cannot read
  }
  for (const CheckedFinding& checked : check.findings) {
    const qordata::SCheckRule* rule = qordata::FindFolderCheckRule(checked.finding.rule);
    // The first finding in order that is an error of a known rule marked stopsStartup is returned,
    // allowed or not; with sources, SourceFolder's findings are looked at first.
    if (rule != nullptr && rule->stopsStartup && checked.finding.severity == qordata::EFindingSeverity::kError) {
      return FindingLine(checked);
    }
  }
  return std::string();
}
