// qordata db check FOLDER: the library's check of a whole database folder,
// over the binary files the start-up load reads or over a folder of sources
// as data/ holds them, with each finding in the forms the front ends show.
#pragma once

#include <string>
#include <vector>

#include "module/folder_check.h"
#include "services/output.h"

struct CheckedFinding {
  qordata::SFolderFinding finding;
  int line = 0;          // the line of the source that holds the record; 0 for a binary file or a whole file
  bool allowed = false;  // a maintainer's allowance matched it
};

struct FolderCheck {
  bool sources = false;  // the folder held sources, which were packed to be checked
  std::vector<CheckedFinding> findings;
};

// Checks `folder`: its database files, or, when it holds sources and none of
// the binary files, its sources (see source_folder.h). InputError naming the
// folder when it does not exist or holds no database file and no source.
FolderCheck CheckFolder(const std::string& folder);

// The errors no allowance matched: what fails the check.
int FailingErrors(const FolderCheck& check);

// "error" or "warning".
const char* SeverityName(qordata::EFindingSeverity severity);

// A finding as an object with the members file, kind, record, field, found,
// expected, rule and severity, "line" (null when none) for sources, and
// "allowed": true when an allowance matched it.
Json FindingJson(const CheckedFinding& checked, bool sources);
// Every finding so, in a list.
Json FindingsJson(const FolderCheck& check);
// The findings as rows for the terminal: file (with its line for sources),
// kind, record, field, rule, severity, found, expected, and whether allowed
// when `allowances` were given. Control characters from the files are written
// as escapes, so no text of a file can move the cursor or recolour the screen.
Table FindingsTable(const FolderCheck& check, bool allowances);

// The rules table: name, severity, fix.
Table RulesTable();

// The finding in a sentence: "limit-without-interval (error) in QorDb$.opl,
// record 1, field PilID: <found>; expected <expected>".
std::string FindingText(const CheckedFinding& checked);
// FindingText on one line for a terminal, control characters escaped.
std::string FindingLine(const CheckedFinding& checked);

// Why the start-up load of `folder` stopped, as its check tells it: the
// FindingLine of the first error of a rule the load stops on; empty when the
// check finds no such error or cannot run.
std::string StartupExplanation(const std::string& folder);
