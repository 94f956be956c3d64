// The Python module's one door to the table of database kinds (the library's,
// components/db_kinds.h): what each kind is called, its record fields, how a
// file of it is found, read and written as the command-line tool does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "components/db_kinds.h"
#include "framework/abstract_db.h"

using DbKind = SDbKind;

// A field's value as Python sees it: null (a number the JSON source cannot
// hold, such as not-a-number), a whole number, a floating number or a text.
using FieldValue = std::variant<std::monostate, long long, double, std::string>;

class Kind {
 public:
  explicit Kind(const DbKind& kind) : m_kind(&kind) {}

  // Every kind, in the order of the database folder's files.
  static std::vector<Kind> All();
  // The kind with that name or alias ("jax", "devices"), any case; QorError
  // (code 0) naming the known ones when there is none.
  static Kind ByName(const std::string& name);

  std::string Name() const;
  std::string Description() const;
  // The name of the kind's file in the database folder ("QorDb$.jax").
  std::string FileName() const;
  bool HasBinary() const;
  const std::vector<std::string>& FieldNames() const { return m_fieldNames; }
  // Position of a field, -1 when the kind has none of that name.
  int FieldIndex(const std::string& name) const;
  // The field that names a record ("Name", "CoreType"); empty when records have no name.
  std::string NameField() const;
  // The fields that tell one record from the others ("ID"; the capacitor
  // list's "Value"; an interval's family, optimization and number).
  std::vector<std::string> KeyFields() const;

  std::unique_ptr<IQorAbstractDB> CreateDatabase() const;
  std::unique_ptr<IQorAbstractRecord> NewRecord() const;
  // A detached copy of a record of this kind.
  std::unique_ptr<IQorAbstractRecord> Copy(const IQorAbstractRecord& record) const;

  FieldValue Get(const IQorAbstractRecord& record, int field) const;
  // The field's type and value as the library's table of kinds gives them,
  // without the conversions of Get, for code that takes many values at once.
  SDbField::EType FieldType(int field) const;
  SDbValue Value(const IQorAbstractRecord& record, int field) const;
  // QorError (code 0) saying what the field takes when the value does not fit.
  void Set(IQorAbstractRecord& record, int field, const FieldValue& value) const;

  // Every record in the database's own order. The visitor must not change the database.
  void ForEach(IQorAbstractDB& db, const std::function<void(const IQorAbstractRecord&)>& visit) const;

  // The database's typed, checked calls. On a refusal each returns false and the
  // database's last error says why; a taken record is owned by the database.
  // `target` may be a copy: the databases find the stored record by its key.
  bool Add(IQorAbstractDB& db, std::unique_ptr<IQorAbstractRecord>& record) const;
  bool Update(IQorAbstractDB& db, IQorAbstractRecord& target, IQorAbstractRecord& source) const;
  bool Remove(IQorAbstractDB& db, IQorAbstractRecord& target) const;

  bool operator==(const Kind& other) const { return m_kind == other.m_kind; }
  // The library's table entry of the kind.
  const DbKind& Entry() const { return *m_kind; }

 private:
  friend struct KindAccess;
  const DbKind* m_kind;
  std::vector<std::string> m_fieldNames;
};

// A database file read as the tool reads it.
struct LoadedDatabase {
  std::unique_ptr<IQorAbstractDB> db;
  std::string form;  // "text", "binary" or "json"
  // One line for each line or record the database refused, "<file>:<line>: <why>"
  // or "<file>: <which record>: <why>".
  std::vector<std::string> refusals;
};

// The kind of a file: `kindName` when given, else the file's extension, else
// the kind its first bytes name (a text header's or binary block's title, a
// JSON source's "kind"). QorError naming the file when none.
Kind KindOfFile(const std::string& path, const std::string& kindName);

// Reads the file once, in the form its content shows (text in the clear or
// scrambled, binary block, JSON source), with every line or record the load
// refuses as a refusal. QorError with the file name and the module's code and
// text when it is missing or not a database of the kind.
LoadedDatabase LoadDatabaseFile(const Kind& kind, const std::string& path);

// Where a database came from, as a JSON source names it: the file and the
// form it was read in (empty for a database made in memory).
struct DatabaseSource {
  std::string file;
  std::string form;
};

// Writes the database in `form` ("text", "binary" or "json"), replacing `path`
// only when all of it was written. QorError naming the file otherwise.
void SaveDatabaseFile(const Kind& kind, IQorAbstractDB& db, const std::string& path, const std::string& form,
                      const DatabaseSource& source);
