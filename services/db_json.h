// The JSON source form of a database: the document `qordata db dump FILE
// --format json` writes, read back record by record. Unlike the text forms it
// carries every field of every record (the device group and package, the full
// optimization type of limits and intervals), so a database packed from it
// holds exactly what was dumped.
//
// The document is an object whose "records" member lists the records (its
// "kind" member, when present, must name the file's kind; "file", "form" and
// any other member are ignored), or the bare list. Each record is an object
// with every field of its kind under the names dump uses, and no other member.
#pragma once

#include <string>

#include "services/db_kind.h"

// True when the file's first bytes (InputFile::Prefix) begin, after blanks
// (space, tab, CR, LF), with '{' or '[' and hold no control byte but those
// blanks: JSON text holds none, while a binary block, enciphered or not, always
// does.
bool IsJsonSource(const InputFile& file);

// The whole file parsed as JSON; InputError naming the file, the line and
// column, and the record and field when the fault is in a list of records.
Json ReadJsonDocument(const InputFile& file);

// The kind a JSON source names in its "kind" member; null when the file is not
// JSON or names none, or no known one. The parse stops at the member.
const DbKind* KindOfJsonSource(const InputFile& file);

// Makes a record of the kind from each entry of the JSON source, sets every
// field, and adds it to `db` with kind.add (the typed AddRecord(record, 1)), in
// the order of the list; a refused record is reported to `refused` as "record
// <n>" (from 1) and the rest still added. InputError naming the file, and the
// record and field where one is at fault, when the file is not JSON, names
// another kind, or a record lacks a field, has a member its kind does not know,
// or holds a value its field does not take. `made`, when given, is told of
// each record with the line its entry starts on.
void ReadJsonSource(const DbKind& kind, IQorAbstractDB& db, const InputFile& file, const RefusalVisitor& refused,
                    const SourceLineVisitor& made = nullptr);

// Sets `field` of `record` from `value`; InputError naming `where` and the
// field when the value does not fit it.
void SetField(const SDbField& field, IQorAbstractRecord& record, const Json& value, const std::string& where);
