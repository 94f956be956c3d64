// The kinds of database file the module keeps in its database folder, one entry
// per file: what the kind is called, which string names its file, which forms it
// comes in and how to tell them apart, how to make its database, and its record
// fields with their names and types. Tools and bindings work through this table
// instead of knowing each database class; every access goes through the
// database's own API.
//
// A kind's file is text (one record per line behind a header line, scrambled or
// in the clear; the capacitor list has no header) or, for every kind but the
// capacitor list, a binary block as the start-up load reads it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/abstract_db.h"
#include "platform/export.h"

enum class EDbForm { kText, kBinary };

// The form of a file's content and, for text, whether its lines are scrambled.
struct QORDATA_API SDbFileForm {
  EDbForm form = EDbForm::kText;
  bool scrambled = false;
};

// A field's value: a whole number (integers and enumerations), a number or a text.
struct QORDATA_API SDbValue {
  enum EType { eInteger, eNumber, eText };
  EType type = eInteger;
  int integer = 0;
  double number = 0.0;
  std::string text;

  static SDbValue Integer(int value);
  static SDbValue Number(double value);
  static SDbValue Text(std::string value);
};

struct QORDATA_API SDbField {
  enum EType { eInteger, eEnumeration, eNumber, eText };
  const char* name;  // "ID", "Name", "VACMin", ...
  EType type;
  // The field of a record of the kind.
  std::function<SDbValue(const IQorAbstractRecord&)> get;
  // Sets the field of a record of the kind; false, record unchanged, when the
  // value is not of the field's type (a whole number for integer and enumeration
  // fields, a number or a whole number for number fields, a text for texts).
  std::function<bool(IQorAbstractRecord&, const SDbValue&)> set;
};

struct QORDATA_API SDbKind {
  using RecordVisitor = std::function<void(const IQorAbstractRecord&)>;

  const char* name;         // "jax": the file extension
  const char* alias;        // "devices"
  const char* description;  // "device parameters"
  unsigned fileNameString;  // string table entry of the file name (1025: "QorDb$.jax")
  // Titles the text header may start with besides the database's own (the
  // efficiency file's older title).
  std::vector<std::string> olderTitles;
  // False for the capacitor list, which is kept in text only.
  bool hasBinary;
  // A new empty database of the kind.
  std::function<std::unique_ptr<IQorAbstractDB>()> create;
  std::vector<SDbField> fields;
  // Visits every record of a database of the kind in the database's own order.
  std::function<void(IQorAbstractDB&, const RecordVisitor&)> forEach;
  // Adds a copy of a record of the kind with the typed AddRecord(copy, 1); false
  // on a refusal, the reason in the database's last error.
  std::function<bool(IQorAbstractDB&, const IQorAbstractRecord&)> addCopy;
  // A new record of the kind, with its class's defaults.
  std::function<std::unique_ptr<IQorAbstractRecord>()> newRecord;
  // Adds a record made by newRecord with the typed AddRecord(record, 1), which
  // takes the record over when the database keeps the object (the capacitor list
  // keeps the value only). False on a refusal, the reason in the last error.
  std::function<bool(IQorAbstractDB&, std::unique_ptr<IQorAbstractRecord>&)> add;
  // The typed, checked UpdateRecord of the stored record `target` from `source`
  // (a record keeps its ID unless `source` gives it a new one); `target` may be
  // a copy, as the databases find the stored record by its key. False on a
  // refusal, the reason in the last error.
  std::function<bool(IQorAbstractDB&, IQorAbstractRecord& target, IQorAbstractRecord& source)> update;
  // The typed, checked DeleteRecord of the stored record `target` (or a copy of
  // it). False on a refusal, the reason in the last error.
  std::function<bool(IQorAbstractDB&, IQorAbstractRecord& target)> remove;
  // The field that names a record ("Name", "CoreType"); empty when records have none.
  const char* nameField = "";
  // How many leading fields tell a record from the others of its file: the ID,
  // the capacitor value, or the power interval's family, type and number.
  size_t keyFields = 1;

  // The titles a text header of the kind may start with: the database's own
  // first, then the older ones.
  std::vector<std::string> Titles() const;
};

// Every kind, in the order of the string table's file names (1024 to 1030).
QORDATA_API const std::vector<SDbKind>& GetDbKinds();
// The kind with that name or alias, without regard to ASCII case; null when none.
QORDATA_API const SDbKind* FindDbKind(const char* nameOrAlias);
// The kind whose file name string is `id`; null when none.
QORDATA_API const SDbKind* FindDbKindByFileNameString(unsigned id);

// The form of a file of the kind from its content: text when its first line (as
// the databases read lines: up to CR LF, one quote off each end) starts with one
// of the kind's titles without regard to case, as written (in the clear) or once
// unscrambled (scrambled); binary otherwise, also when there is no first line.
// The capacitor list is always text in the clear.
QORDATA_API SDbFileForm DetectDbForm(const SDbKind& kind, const void* data, size_t size);

// The kind a file's first bytes name: a text header line that starts with one
// of the kind's titles (as DetectDbForm finds it), or a binary block whose
// leading string is the kind's title, deciphered with the key in force when the
// kind's blocks are enciphered. Null when they name none (the capacitor list
// has no title). A prefix of a few hundred bytes is enough.
QORDATA_API const SDbKind* DbKindOfContent(const void* data, size_t size);
