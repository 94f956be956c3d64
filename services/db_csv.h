// The spreadsheet form of a database: the CSV that `qordata db dump FILE
// --format csv` writes, read back record by record. Like the JSON source it
// carries every field of every record, so that a database packed from it holds
// exactly what was dumped (the same bytes as the pack of the JSON source).
//
// The first row names the fields, every field of the kind once, in any order;
// every further row is one record, a cell per field: texts as they are,
// integer fields as whole numbers, number fields in the C form a spreadsheet
// writes (a point, an optional exponent; "nan", "inf" and "-inf" too). Cells
// holding a comma, a double quote or a line break are quoted, a quote doubled.
// Rows end with LF or CR LF; a blank row is skipped; a UTF-8 byte order mark
// before the first row is skipped.
#pragma once

#include <string>

#include "services/db_kind.h"

// True when the file's name ends in ".csv" or its first row (within its first
// bytes, InputFile::Prefix) names only fields of the kind.
bool IsCsvSource(const DbKind& kind, const InputFile& file);

// The kind whose fields the first row of the file names, each once; null when
// the file is no such CSV.
const DbKind* KindOfCsvSource(const InputFile& file);

// Makes a record of the kind from each row, sets every field, and adds it to
// `db` with kind.add, in the order of the rows; a refused record is reported
// to `refused` as "row <n>" (the header is row 1) and the rest still added.
// InputError naming the file, the row and the column where one is at fault.
// `made`, when given, is told of each record with the line its row starts on
// (a quoted cell may hold line breaks, so rows and lines may differ).
void ReadCsvSource(const DbKind& kind, IQorAbstractDB& db, const InputFile& file, const RefusalVisitor& refused,
                   const SourceLineVisitor& made = nullptr);
