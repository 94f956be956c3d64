// db check: a database loaded with validation, every refusal reported with the
// database's own error code and text. A text file is read line by line, each
// line parsed by a new record and offered to the database's typed
// AddRecord(record, 1); each record of a JSON or CSV source is offered the same way;
// a binary block is loaded and each of its records is offered again, the same
// way, to an empty database of the kind.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/db_kind.h"

struct CheckFinding {
  int line = 0;         // the line of a text file (the header is line 1); 0 for the other forms
  std::string label;    // what the finding is about when there is no line
  std::string message;  // what the database said
};

struct CheckReport {
  DbForm form = DbForm::kText;
  int accepted = 0;  // records the database took
  std::vector<CheckFinding> findings;
};

// Checks an existing database file. InputError when it is not a database of
// this kind (as LoadInto).
CheckReport CheckDatabase(const DbKind& kind, const InputFile& file);

// One line per finding, "<file>:<line>: <message>" or "<file>: <label>: <message>",
// the file as `name` says.
void PrintFindings(std::ostream& out, const std::string& name, const CheckReport& report);

// The report as a JSON document: file, kind, form, records accepted, and each
// refusal with its line or record (null where it has none) and message.
Json CheckReportJson(const std::string& name, const DbKind& kind, const CheckReport& report);
