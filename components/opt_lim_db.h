// COptLimDB: the editable definitions of the optimization limits. For a limit
// variable (a name such as "DGOAL" or "BP_MAX") and an interval key (PilKey, see
// power_lim_db.h) a record gives two numbers; the optimization-limit table is built
// from them. Records keep the order they were added in (file order after a load).
//
// Text file: the header "Optim Limit", four blanks, version, two blanks, date and
// thirteen blanks, then one 73-character line per record, scrambled by default:
//
//   col  0  4  ID, zero-padded            col 56  2  optimization type (*)
//   col  4 20  name, left-aligned         col 58  3  interval number, zero-padded
//   col 24 30  description                col 61  6  value 1, at least 2 decimals
//   col 54  2  family, zero-padded        col 67  6  value 2, at least 2 decimals
//
//   (*) the last two digits of the value, read back as the two digits spell; only
//       the binary form carries the full value (see power_lim_db.h).
//
// Binary file: the common enciphered block, records in list order behind a version
// mark (layout 1 written; layout 0 stored the optimization types coded 1 to 4).
//
// The database also writes "QorOPLDef.h", a C header that numbers the distinct
// limit names from 1000 (SaveIDsMap).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "components/power_lim_db.h"
#include "framework/abstract_db.h"
#include "framework/enumerations.h"
#include "framework/impl_ptr.h"
#include "framework/record_cursor.h"
#include "platform/export.h"

// One entry of the module's table of limit variables.
struct QORDATA_API SOPLName {
  char strVarName[27];
  int iVarID;
};

// The 48 limit variables the module knows, IDs 1000 ("DGOAL") to 1047
// ("BM_ADJ_NOMINAL") in table order; "BP_MAX" is 1028.
extern QORDATA_API const SOPLName g_OPLNames[48];

class QORDATA_API COPLRecord : public IQorAbstractRecord {
 public:
  COPLRecord() = default;
  COPLRecord(const COPLRecord&) = default;
  COPLRecord& operator=(const COPLRecord&) = default;
  ~COPLRecord() override = default;
  QOR_DECLARE_RUNTIME_CLASS(COPLRecord)

  // Layout 1 behind a version mark: ID, name, description, interval number,
  // family, optimization type, value 1, value 2. A layout-0 record has its
  // optimization type mapped as CPilRecord::MapOldOptimType does; a load without a
  // mark reads nothing.
  void Serialize(CArchive& ar) override;
  // Drops one leading double quote, then one trailing one unless nothing is left,
  // unscrambles when `deciphered` and reads the columns; a short line reads the
  // missing columns as 0 or empty texts. Name and description lose trailing blanks.
  // Always 1.
  int ParseLine(const char* line, int deciphered) override;
  // The 73-character line without quotes, scrambled when `encipher`. Always 1.
  int MakeLine(CString& line, int encipher) override;

  PilKey GetKey() const { return PilKey{m_eFamily, m_eOptim, m_nPilID}; }

  int m_nID = 9999;
  CString m_strName = "OPT_LIMIT_NAME";
  CString m_strDescription = "OPT_LIMIT_DESCRIPTION";
  EFamilyType m_eFamily = eFamilyJaxKQ130;
  EOptimType m_eOptim = eOptimNone;
  int m_nPilID = 0;
  double m_dValue1 = 0.0;
  double m_dValue2 = 0.0;  // the value the limit look-ups return
};

class QORDATA_API COptLimDB : public IQorAbstractDB {
 public:
  // Walks the records in list order.
  using RecordIterator = qordata::CRecordCursor;

  // Empty, enciphered, titled "Optim Limit", header of the module version.
  COptLimDB();
  // Copies own copies of every record, in list order.
  COptLimDB(const COptLimDB& other);
  COptLimDB& operator=(const COptLimDB& other);
  ~COptLimDB() override;

  // Storing writes the block with the records in list order. Loading replaces the
  // content and appends every record without validation: 74 for another title or
  // major/minor version, 70 for a damaged block.
  void Serialize(CArchive& ar) override;
  int ReadHeader() override;
  int WriteHeader() override;
  int GetRecCount() override;
  // 0 when empty, else the largest ID plus one; -1 when the largest ID is already
  // the largest int.
  int GetNewRecordID() override;
  // The record at 0-based position `index` in list order, or null; the database keeps it.
  COPLRecord* GetRecord(unsigned int index) override;
  void Clear() override;
  // Replaces the content with the file's records, each added with validation;
  // refused records are skipped (the last error keeps the reason). Null name: 0,
  // content unchanged. 0 when the file cannot be opened or its header is not
  // "Optim Limit"; otherwise 1.
  int Read(const char* fileName) override;
  // Header and one quoted line per record in list order, with CR LF; 71
  // "GetHeaderVersion failed." when the header holds no version, 70 on an archive
  // exception.
  int Write(CArchive& ar) override;
  // The text file; the previous file stays intact unless the whole write succeeded.
  int Write(const char* fileName) override;

  // Appends `record` (the database then owns it) and returns 1; with `validate`,
  // ValidateRecord(record, null) must pass first, else 0 with its error. Null, or a
  // record already stored: 0, no error set.
  virtual int AddRecord(COPLRecord* record, int validate);
  // Copies every field of `source` into the first stored record with target's
  // name (without regard to case) and key (76 "UpdateRecord failed: could not find
  // record to update." when none), once ValidateRecord(source, that record)
  // passes. The stored record keeps its place in the list. `sameID` is not
  // consulted; `source` stays the caller's, and so does `target` when it is not
  // the stored record. Null arguments: 0, nothing changed.
  virtual int UpdateRecord(COPLRecord* target, COPLRecord* source, int sameID);
  // Removes and destroys the first stored record with record's name (without
  // regard to case) and key; 76 "DeleteRecord failed: could not find record to
  // delete." when none. `record` is destroyed only when it is that stored record;
  // any other object stays the caller's. Null: 0, no error set.
  virtual int DeleteRecord(COPLRecord* record);
  // List-order walks. By position: GetFirstRecord returns the first record and sets
  // pos := 1 (null, pos unchanged, when empty); GetNextRecord returns the record at
  // 0-based pos (a negative pos is set to 0), or null past the end. By iterator:
  // GetFirstRecord returns the first record with `it` on the second (it := end and
  // null when empty); GetNextRecord returns the record at `it`, or null at the end.
  // The caller steps pos and `it`; any change to the database invalidates `it`.
  virtual COPLRecord* GetFirstRecord(int& pos);
  virtual COPLRecord* GetFirstRecord(RecordIterator& it);
  virtual COPLRecord* GetNextRecord(int& pos);
  virtual COPLRecord* GetNextRecord(RecordIterator& it);
  // Names are checked together with the key by ValidateRecord: always 1.
  virtual int ValidateName(const char* name, IQorAbstractRecord* record);
  // 77 with string 1018 `"Duplicated Limit ID "<id>" is not alowed"` when record's ID
  // is held and there is no `replaced` record or its ID differs; 77 with string
  // 1019 (name, long family and optimization names, interval number) when a record
  // with record's name (without regard to case) and key is held and there is no
  // `replaced` record, or its key differs, or its name differs (case counts).
  // Otherwise 1 with the error cleared. Null record: 0.
  virtual int ValidateRecord(COPLRecord* record, COPLRecord* replaced);
  // A new default record the caller owns.
  virtual COPLRecord* CreateNewRecord() { return new COPLRecord(); }

  // 1 when a record has that ID, else 0.
  int Find(int id) const;
  // The first record in list order with that name (without regard to case) and
  // key, or null; the database keeps it.
  COPLRecord* Find(const char* name, const PilKey& key) const;

  // Writes the header of limit IDs named by string 2 ("QorOPLDef.h", trimmed) and
  // keeps that name on the database's data file: a comment head with the creation
  // time, the module version, the array of distinct names (exact comparison, list
  // order) numbered from 1000, and one define per name. A missing string 2 shows
  // the message box "Error Loading String: IDS_QOR_OPL_DEF_ID_H" (stop icon) and
  // returns 0. 0 with the data file's error when the file cannot be written; the
  // previous file then stays as it was.
  int SaveIDsMap();

  using IQorAbstractDB::AddRecord;
  using IQorAbstractDB::DeleteRecord;
  using IQorAbstractDB::Read;
  using IQorAbstractDB::UpdateRecord;

 protected:
  // Loads a string by ID into `text`; false when there is none.
  using StringLoader = std::function<bool(unsigned id, CString& text)>;
  // SaveIDsMap with the file name taken through `loadString`.
  int SaveIDsMap(const StringLoader& loadString);

 private:
  RecordWalker Walker();
  // Files the ID of a record about to be appended.
  void FileID(int id);
  // Counts the records filed under each ID (a binary load files repeated IDs
  // too); the list's IDs stop ascending from here on.
  void CountIDs();
  void Count(int id);
  void Uncount(int id);
  int WriteIDsMap();

  // The records in list order and what finds them by ID (opt_lim_db.cpp).
  struct Store;
  qordata::CImplPtr<Store> m_store;
};
