// db check: a database file loaded by the database's own reader, which tells
// every line or record it refuses (with the database's error code and text) and
// every part of the file it never reads. A binary load takes records without
// validation, so each record it kept is then offered again, with validation, to
// an empty database of the kind; each record of a JSON or CSV source is offered
// so too.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "services/db_kind.h"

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

// Loads the file into `db` as LoadInto does, in one read, and reports what the
// load itself dropped or refused: every finding of CheckDatabase but those of
// offering a binary block's records again with validation.
CheckReport LoadReporting(const DbKind& kind, IQorAbstractDB& db, const InputFile& file, LoadOutcome& outcome);

// Why the database refused the record it was last offered, from its last
// error ("refused, code 77: Duplicate record ID!").
std::string DatabaseRefusal(IQorAbstractDB& db);

// One line per finding, "<file>:<line>: <message>" or "<file>: <label>: <message>",
// the file as `name` says.
void PrintFindings(std::ostream& out, const std::string& name, const CheckReport& report);

// The report as a JSON document: file, kind, form, records accepted, and each
// refusal with its line or record (null where it has none) and message.
Json CheckReportJson(const std::string& name, const DbKind& kind, const CheckReport& report);
