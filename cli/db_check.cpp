#include "cli/db_check.h"

#include "cli/db_json.h"
#include "cli/file_args.h"
#include "framework/data_file.h"

namespace {
std::string Refusal(IQorAbstractDB& db) {
  int code = 0;
  const std::string text = LastErrorText(db, code);
  // A database that refuses without a reason does so for a value or key it holds.
  if (code == 0 && text.empty()) return "refused: already held";
  return "refused, code " + std::to_string(code) + ": " + (text.empty() ? "(no text)" : text);
}

// "record 3 (ID 12)": a record by its position and its first field.
std::string RecordLabel(const DbKind& kind, int position, const IQorAbstractRecord& record) {
  const RecordField& key = kind.fields.front();
  return "record " + std::to_string(position) + " (" + key.name + " " + CellText(key.get(record)) + ")";
}

// The data file hands out lines up to the first empty one, as the databases read
// them; what follows an empty line is never read. Past an empty line ReadString
// goes on with the next line, so the lines lost can be counted. Each call moves
// on by at least one line end until the end of the file, which bounds the loop.
int CountLinesAfterStop(CQorDataFile& file) {
  int lost = 0;
  CString line;
  for (uint32_t calls = file.GetFileSize() / 2 + 1; calls > 0; --calls) {
    if (file.ReadString(line)) ++lost;
  }
  return lost;
}

void CheckText(const DbKind& kind, const std::string& path, const FileForm& form, CheckReport& report) {
  std::unique_ptr<IQorAbstractDB> db = kind.create();
  // Lines are parsed as the file keeps them, scrambled or in the clear.
  db->SetEncrypted(form.scrambled);
  CQorDataFile file;
  if (!file.SetFileName(LibraryPath(path)) || !file.OpenFileRead()) return;
  CString line;
  int number = 0;
  // The capacitor list is the one text database without a header line.
  if (kind.hasBinary && file.ReadString(line)) number = 1;
  while (file.ReadString(line)) {
    ++number;
    switch (kind.addLine(*db, line)) {
      case LineVerdict::kTaken:
        break;
      case LineVerdict::kNotARecord:
        report.findings.push_back({number, "", "not a record: the database's reader does not take this line (" +
                                                    std::to_string(line.GetLength()) + " characters)"});
        break;
      case LineVerdict::kRefused:
        report.findings.push_back({number, "", Refusal(*db)});
        break;
    }
  }
  const int lost = CountLinesAfterStop(file);
  if (lost > 0) {
    report.findings.push_back({number + 1, "", "empty line: the database's reader stops here, the " +
                                                   std::to_string(lost) + " lines after it are never read"});
  }
  file.CloseFile();
  report.accepted = db->GetRecCount();
}

void CheckBinary(const DbKind& kind, IQorAbstractDB& loaded, const LoadOutcome& outcome, CheckReport& report) {
  if (outcome.code != 0) {
    report.findings.push_back({0, "binary block", "code " + std::to_string(outcome.code) + ": " +
                                                      (outcome.text.empty() ? "(no text)" : outcome.text) +
                                                      " (records were dropped while loading)"});
  }
  std::unique_ptr<IQorAbstractDB> db = kind.create();
  int position = 0;
  kind.forEach(loaded, [&](const IQorAbstractRecord& record) {
    ++position;
    if (kind.addCopy(*db, record)) return;
    report.findings.push_back({0, RecordLabel(kind, position, record), Refusal(*db)});
  });
  report.accepted = db->GetRecCount();
}

void CheckJson(const DbKind& kind, const std::string& path, CheckReport& report) {
  std::unique_ptr<IQorAbstractDB> db = kind.create();
  ReadJsonSource(kind, *db, path, [&](int position, const IQorAbstractRecord& record) {
    report.findings.push_back({0, RecordLabel(kind, position, record), Refusal(*db)});
  });
  report.accepted = db->GetRecCount();
}
}  // namespace

CheckReport CheckDatabase(const DbKind& kind, const std::string& path) {
  CheckReport report;
  if (DetectForm(kind, path).form == DbForm::kJson) {
    // The source is read once: each record is offered as it is made.
    report.form = DbForm::kJson;
    CheckJson(kind, path, report);
    return report;
  }
  LoadOutcome outcome;
  std::unique_ptr<IQorAbstractDB> loaded = LoadDatabase(kind, path, outcome);
  report.form = outcome.file.form;
  if (outcome.file.form == DbForm::kText) {
    CheckText(kind, path, outcome.file, report);
  } else {
    CheckBinary(kind, *loaded, outcome, report);
  }
  return report;
}

void PrintFindings(std::ostream& out, const std::string& path, const CheckReport& report) {
  for (const CheckFinding& finding : report.findings) {
    if (finding.line > 0) {
      out << path << ':' << finding.line << ": " << finding.message << '\n';
    } else {
      out << path << ": " << finding.label << ": " << finding.message << '\n';
    }
  }
}
