/*
 * Checks a database file of one kind and turns what it refuses or drops into findings, printed
 * either as lines or as a JSON document. CheckDatabase chooses the path from the form DetectForm
 * reports. A JSON or CSV source is read into a fresh database, and each refused record is reported
 * through a RefusalVisitor. Every other form goes through LoadReporting, where a FindingCollector
 * is set as the database's read reporter while LoadInto runs. After a binary load,
 * RevalidateBinary offers the kept records again to a validating database.
 */
#include "services/db_check.h"

#include "components/db_revalidation.h"
#include "framework/tool_texts.h"
#include "services/db_csv.h"
#include "services/db_json.h"
#include "services/input_file.h"

namespace {
// "record 3 (ID 12)": a record by where it is and its first field.
std::string RecordLabel(const DbKind& kind, const std::string& where, const IQorAbstractRecord& record) {
  // The kind needs at least one field, because the first one labels the record, so "record 3"
  // becomes "record 3 (<first field> <value>)".
  const SDbField& key = kind.fields.front();
  return where + " (" + key.name + " " + CellText(FieldJson(key, record)) + ")";
}

// The library's read loops tell what they drop; each drop becomes a finding.
class FindingCollector : public IQorReadReporter {
 public:
  explicit FindingCollector(std::vector<CheckFinding>& findings) : m_findings(findings) {}

  void Dropped(const SReadDrop& drop) override {
    if (IsLineDrop(drop)) {
      Add(drop.number, "", DropText(drop));
    } else {
      Add(0, DropPlace(drop), DropText(drop));
    }
  }

 private:
  void Add(int line, std::string label, std::string message) {
    m_findings.push_back({line, std::move(label), std::move(message)});
  }
  std::vector<CheckFinding>& m_findings;
};

// The binary load takes records without validation: each record it kept is
// offered again, with validation, to an empty database of the kind.
void RevalidateBinary(const DbKind& kind, IQorAbstractDB& loaded, const LoadOutcome& outcome, CheckReport& report) {
  // A nonzero code means the binary load itself lost records. It becomes one "binary block"
  // finding, placed before the per-record ones.
  if (outcome.code != 0) {
    report.findings.push_back({0, "binary block", "code " + std::to_string(outcome.code) + ": " +
                                                      (outcome.text.empty() ? "(no text)" : outcome.text) +
                                                      " (records were dropped while loading)"});
  }
  const std::unique_ptr<IQorAbstractDB> db =
      RevalidateRecords(kind, loaded, [&](int position, const IQorAbstractRecord& record, IQorAbstractDB& refusing) {
        report.findings.push_back(
            {0, RecordLabel(kind, "record " + std::to_string(position), record), DatabaseRefusal(refusing)});
      });
  // Counts the revalidated database, not `loaded`, so records the binary load kept but validation
  // refuses are not counted as accepted.
  report.accepted = db->GetRecCount();
}

// A JSON or CSV source is read once: each record is offered as it is made.
CheckReport CheckSource(const DbKind& kind, const InputFile& file, DbForm form) {
  CheckReport report;
  report.form = form;
  std::unique_ptr<IQorAbstractDB> db = kind.create();
  // DatabaseRefusal reads the last error of this same db, which the failed add has just set.
  const RefusalVisitor tell = [&](const std::string& where, const IQorAbstractRecord& record) {
    report.findings.push_back({0, RecordLabel(kind, where, record), DatabaseRefusal(*db)});
  };
  if (form == DbForm::kJson) {
    ReadJsonSource(kind, *db, file, tell);
  } else {
    ReadCsvSource(kind, *db, file, tell);
  }
  report.accepted = db->GetRecCount();
  return report;
}
}  // namespace

std::string DatabaseRefusal(IQorAbstractDB& db) {
  int code = 0;
  const std::string text = LastErrorText(db, code);
  return RefusalText(code, text);
}

CheckReport LoadReporting(const DbKind& kind, IQorAbstractDB& db, const InputFile& file, LoadOutcome& outcome) {
  CheckReport report;
  // The database's own read loop tells what it drops; a source's records are
  // offered as they are made.
  FindingCollector collector(report.findings);
  const RefusalVisitor tell = [&](const std::string& where, const IQorAbstractRecord& record) {
    report.findings.push_back({0, RecordLabel(kind, where, record), DatabaseRefusal(db)});
  };
  // The reporter is cleared on both the normal and the exception path, because the collector and
  // the lambda are locals of this call; if it stayed set, db would keep a pointer to a destroyed
  // object.
  db.SetReadReporter(&collector);
  try {
    outcome = LoadInto(kind, db, file, tell);
  } catch (...) {
    db.SetReadReporter(nullptr);
    throw;
  }
  db.SetReadReporter(nullptr);
  // The form is the one LoadInto actually read, not a separate detection.
  report.form = outcome.file.form;
  report.accepted = db.GetRecCount();
  return report;
}

CheckReport CheckDatabase(const DbKind& kind, const InputFile& file) {
  const DbForm form = DetectForm(kind, file).form;
  // A source is read once, in CheckSource, so it never gets read-reporter findings.
  if (form == DbForm::kJson || form == DbForm::kCsv) return CheckSource(kind, file, form);
  std::unique_ptr<IQorAbstractDB> loaded = kind.create();
  LoadOutcome outcome;
  CheckReport report = LoadReporting(kind, *loaded, file, outcome);
  // Only a binary load has its kept records offered again with validation.
  if (outcome.file.form == DbForm::kBinary) RevalidateBinary(kind, *loaded, outcome, report);
  return report;
}

void PrintFindings(std::ostream& out, const std::string& name, const CheckReport& report) {
  for (const CheckFinding& finding : report.findings) {
    if (finding.line > 0) {
      out << name << ':' << finding.line << ": " << finding.message << '\n';
    } else {
      out << name << ": " << finding.label << ": " << finding.message << '\n';
    }
  }
}

Json CheckReportJson(const std::string& name, const DbKind& kind, const CheckReport& report) {
  Json document;
  document["file"] = name;
  document["kind"] = kind.name;
  document["form"] = FormName(report.form);
  document["accepted"] = report.accepted;
  document["refusals"] = Json::array();
  for (const CheckFinding& finding : report.findings) {
    // A line of 0 or an empty label becomes JSON null, so each refusal shows either a line or a
    // record label.
    document["refusals"].push_back({{"line", finding.line > 0 ? Json(finding.line) : Json()},
                                    {"record", finding.label.empty() ? Json() : Json(finding.label)},
                                    {"message", finding.message}});
  }
  return document;
}
