// db compare: CompareDatabases on the text form of two database files of one
// kind, line by line: what the text form does not hold (the device group and
// package, a name past its column) is not compared; db diff compares every
// field. A binary file, a JSON or CSV source, or a text file whose lines are in the
// clear where the kind scrambles them, is first written into a temporary text
// file of the kind's own form through the database's Write; the capacitor list,
// which has no header line, gets a placeholder header in its temporary copy so
// that its first value is compared too. The output names the files as the user
// typed them.
#pragma once

#include <string>

#include "services/db_kind.h"

class InputFile;

// Writes CompareDatabases' output to standard output, then a line saying so
// when the files hold different numbers of record lines (CompareDatabases does
// not look past the end of the first file), then a line saying whether the text
// lines are equal. True when they are.
bool CompareDatabaseFiles(const DbKind& kind, const InputFile& file1, const InputFile& file2, bool deciphered);
