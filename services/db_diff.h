// db diff: two database files of one kind, in any forms, compared record by
// record and field by field on every field a record has (the values the JSON
// source holds), records paired by their key fields.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/db_kind.h"
#include "services/item_diff.h"

class InputFile;

// One side of the comparison: the file as messages name it, the form it was
// read in, and its records as items keyed by the kind's key fields.
struct DiffedFile {
  std::string name;
  FileForm form;
  std::vector<DiffItem> items;
};

struct DatabaseDiff {
  const DbKind* kind = nullptr;
  DiffedFile before;
  DiffedFile after;
  // Points into the items above, so a diff stays where it was made.
  Differences differences;
};

// Loads both files and compares their records. What a file's database refused
// is left out of the comparison, with a warning.
std::unique_ptr<DatabaseDiff> DiffDatabaseFiles(const DbKind& kind, const InputFile& file1, const InputFile& file2);

// Writes the differences to standard output in `format`: the table form is
// the line form of PrintDifferences and a closing line with the counts.
void PrintDatabaseDiff(const DatabaseDiff& diff, OutputFormat format);
