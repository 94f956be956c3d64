// CQorCompDB: the switcher devices a design can use, one CQorCompRec per device,
// keyed by record ID. A chosen device is copied into the design from here, and the
// efficiency database refers to devices through their group number.
//
// Text form ("Device Param's" header, one blank before the version, no trailer):
// one scrambled 69-column line per device, no separators:
//
//   col  0  3  ID, zero-padded          col 37  6  FSMin    "%g"
//   col  3 10  name, left-aligned       col 43  6  FSMax    "%g"
//   col 13  6  ILimitMin  (*)           col 49  6  BVDSS    "%g"
//   col 19  6  ILimitMax  (*)           col 55  2  family, zero-padded (14..19)
//   col 25  6  Param3     "%g"          col 57  6  RScale   "%.3f" when exactly 1, else "%g"
//   col 31  6  Param4     "%g"          col 63  6  FSDelta  "%g"
//
//   (*) two decimals for IDs below 230, three from 230 on.
//
// The group number, the package and the two extra doubles live only in the binary
// form; a text record takes its package from the 7th character of its name.
//
// Binary form: the common enciphered block, records in ascending ID order, each
// behind a version mark (layout 2 written; 0, 1 and 2 read).
#pragma once

#include <map>
#include <memory>

#include "framework/abstract_db.h"
#include "framework/enumerations.h"
#include "framework/impl_ptr.h"
#include "framework/record_cursor.h"
#include "platform/export.h"

class QORDATA_API CQorCompRec : public IQorAbstractRecord {
 public:
  CQorCompRec() = default;
  CQorCompRec(const CQorCompRec&) = default;
  CQorCompRec& operator=(const CQorCompRec&) = default;
  ~CQorCompRec() override = default;
  QOR_DECLARE_RUNTIME_CLASS(CQorCompRec)

  // Storing writes layout 2. Loading reads the layout the mark names and reads
  // nothing when there is no mark; layouts 0 and 1 carry no package (Y/F is taken)
  // and leave the group number and the extra doubles as they were.
  void Serialize(CArchive& ar) override;
  // 0, record unchanged, when the line is shorter than 69 characters; otherwise
  // fills the text columns (unscrambling a copy first when `deciphered`), derives
  // the package from the name and returns 1. A family outside 14..19 reads as 14.
  int ParseLine(const char* line, int deciphered) override;
  // The 69-column line, scrambled when `encipher`; always 1. Columns keep what
  // fits: an ID keeps its last three digits, a name its first ten characters.
  int MakeLine(CString& line, int encipher) override;

  EPackageType GetPackage() const { return m_ePackage; }
  // Non-zero for P and P/G.
  int IsPPkg() const { return m_ePackage & ePackageP; }
  // Non-zero for packages that include R.
  int IsRPkg() const { return m_ePackage & ePackageR; }
  // 1 (P) when the name is longer than six characters and its 7th is 'P'; else 4 (Y).
  static unsigned long GetPackageFromName(const char* name);

  int m_nID = 999;
  int m_nGID = 999;
  CString m_strName = "Jaxfet";
  double m_dILimitMax = 1000.0;
  double m_dILimitMin = 0.0;
  double m_dParam3 = 0.0;
  double m_dParam4 = 0.0;
  double m_dFSMin = 0.0;
  double m_dFSMax = 0.0;
  double m_dFSDelta = 0.0;
  double m_dBVDSS = 0.0;
  EFamilyType m_eFamily = eFamilyJaxKQ130;
  double m_dRScale = 0.0;
  EPackageType m_ePackage = ePackageYF;
  double m_dExtra1 = 0.0;
  double m_dExtra2 = 0.0;
};

class QORDATA_API CQorCompDB : public IQorAbstractDB {
 public:
  // Walks the records in ascending ID order (see GetFirstRecord/GetNextRecord).
  using RecordIterator = qordata::CRecordCursor;

  // Empty, titled "Device Param's", header of the module version, enciphered.
  CQorCompDB();
  // Copies own copies of every record.
  CQorCompDB(const CQorCompDB& other);
  CQorCompDB& operator=(const CQorCompDB& other);
  ~CQorCompDB() override;

  void Serialize(CArchive& ar) override;
  int ReadHeader() override;
  int WriteHeader() override;
  int GetRecCount() override;
  // 0 when empty, else the largest ID plus one; -1 when the largest ID is already
  // the largest int, so no larger ID exists.
  int GetNewRecordID() override;
  // The record at 0-based position `index` in ID order, or null; the database keeps it.
  CQorCompRec* GetRecord(unsigned int index) override;
  void Clear() override;
  // Replaces the content with the file's lines; lines that do not parse and records
  // refused by AddRecord(record, 1) are skipped. 0 when the file cannot be opened or
  // its header is not "Device Param's".
  int Read(const char* fileName) override;
  // Header and record lines in quotes with CR LF; 71 "GetHeaderVersion failed."
  // when the header holds no version, 70 on an archive exception.
  int Write(CArchive& ar) override;
  int Write(const char* fileName) override;

  // With `validate`: 77 "Duplicate record ID!\n" when the ID is present, 77
  // "Duplicate component name is not allowed!\n" when ValidateName refuses the
  // name. Without it, 0 (no error text) when the ID is present. On 1 the database
  // owns `record`; on 0 the caller keeps it.
  virtual int AddRecord(CQorCompRec* record, int validate);
  // Copies every field of `source` into the stored record with target's ID (76
  // "Record to update was not found." when there is none), re-keying it when the
  // IDs differ: 77 "Duplicate record ID is not allowed." when source's ID is taken
  // or, with equal IDs, when `sameIdAllowed` is 0; 77 "Duplicate component name not
  // allowed!\n" when an ID change also renames to a name ValidateName refuses.
  // `source` stays the caller's; a `target` that is not the stored object is left
  // untouched. 1 clears the error. Null arguments: 0, nothing changed.
  virtual int UpdateRecord(CQorCompRec* target, CQorCompRec* source, int sameIdAllowed);
  // Removes and destroys the stored record with record's ID, which may be `record`
  // itself (do not use it afterwards); any other object stays the caller's. 0,
  // error unchanged, when no record has that ID.
  virtual int DeleteRecord(CQorCompRec* record);
  // 1 and the error cleared when no record has `name` without regard to case; else
  // 77 "Name <name> already exists.".
  virtual int ValidateName(const char* name);
  // As above, disregarding the stored record with except's ID (when given).
  virtual int ValidateName(const char* name, IQorAbstractRecord* except);
  // The first record and pos := 1; null, pos unchanged, when empty.
  virtual CQorCompRec* GetFirstRecord(int& pos);
  // The record at 0-based `pos` (a negative pos is set to 0), or null past the end.
  // The caller steps pos.
  virtual CQorCompRec* GetNextRecord(int& pos);
  // A new default record the caller owns.
  virtual CQorCompRec* CreateNewRecord() { return new CQorCompRec(); }

  // The iterator pair walks like the positional one: GetFirstRecord returns the
  // first record with `it` on the second (it := end when empty, with null);
  // GetNextRecord returns the record at `it`, or null at the end, and the caller
  // steps `it`. Any change to the database invalidates `it`.
  CQorCompRec* GetFirstRecord(RecordIterator& it) const;
  CQorCompRec* GetNextRecord(RecordIterator& it) const;

  // The record with that ID, or null; the database keeps it.
  CQorCompRec* Find(int id) const;
  int GetCount() const;

  using IQorAbstractDB::AddRecord;
  using IQorAbstractDB::DeleteRecord;
  using IQorAbstractDB::UpdateRecord;

 private:
  RecordWalker Walker();

  // The records, keyed by ID and filed by name (comp_db.cpp).
  struct Store;
  qordata::CImplPtr<Store> m_store;
};
