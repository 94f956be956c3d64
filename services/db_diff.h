// db diff: two database files of one kind, in any forms, compared record by
// record and field by field on every field a record has (the values the JSON
// source holds), records paired by their key fields.
#pragma once

#include "services/db_kind.h"

class InputFile;

// Writes the differences to standard output in `format` (the table form is
// the line form of PrintDifferences and a closing line with the counts) and
// returns true when there are none. What a file's database refused is left out
// of the comparison, with a warning.
bool DiffDatabaseFiles(const DbKind& kind, const InputFile& file1, const InputFile& file2, OutputFormat format);
