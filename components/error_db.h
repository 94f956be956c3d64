// CErrorDB: the catalogue of the design's error and warning messages, one
// CErrRecord per message, keyed by record ID. The host and the design diagnostics
// look messages up by ID; the diagnostics split a record's text into its labelled
// sections.
//
// Text form ("Error List File" header, the version directly after the title, no
// trailer, lines NOT scrambled): one line per message, no separators:
//
//   col   0   3  ID, zero-padded (cols 3-4 blank)
//   col   5  15  name, left-aligned
//   col  20  80  description, left-aligned
//   col 100   1  first flag digit
//   col 101   1  second flag digit, a blank when 0
//   col 102  15  message box kind: "vbCritical", "vbQuestion", "vbExclamation",
//                "vbInformation" (exact spelling; anything else reads as critical)
//   col 117   -  text, to the end of the line
//
// Binary form: the common block, not enciphered, records in ascending ID order,
// each behind a version mark (layout 0).
#pragma once

#include <map>
#include <memory>

#include "framework/abstract_db.h"
#include "framework/impl_ptr.h"
#include "framework/record_cursor.h"
#include "platform/export.h"

class QORDATA_API CErrRecord : public IQorAbstractRecord {
 public:
  CErrRecord() = default;
  CErrRecord(const CErrRecord&) = default;
  CErrRecord& operator=(const CErrRecord&) = default;
  ~CErrRecord() override = default;
  QOR_DECLARE_RUNTIME_CLASS(CErrRecord)

  // Storing writes layout 0; loading reads the fields only behind a mark and reads
  // nothing otherwise.
  void Serialize(CArchive& ar) override;
  // Fills every field from its columns (unscrambling a copy first when
  // `deciphered`); columns past the end of a short line read empty or 0. Always 1.
  int ParseLine(const char* line, int deciphered) override;
  // The line of the columns above, scrambled when `encipher`; always 1. Columns
  // keep what fits: an ID its last three digits, a flag its last digit. Line
  // breaks and NUL bytes in the fields are written as blanks, since either would
  // cut the line short in the file.
  int MakeLine(CString& line, int encipher) override;

  int m_nID = 999;
  CString m_strName;
  CString m_strDescr;
  int m_nFlag1 = 0;
  int m_nFlag2 = 0;
  int m_nMsgType = 0;  // message box kind: 16 stop, 32 question, 48 exclamation, 64 information
  CString m_strText;
};

class QORDATA_API CErrorDB : public IQorAbstractDB {
 public:
  // Walks the records in ascending ID order (see GetFirstRecord/GetNextRecord).
  using RecordIterator = qordata::CRecordCursor;

  // Empty, titled "Error List File", header of the module version, not enciphered.
  CErrorDB();
  // Copies own copies of every record.
  CErrorDB(const CErrorDB& other);
  CErrorDB& operator=(const CErrorDB& other);
  ~CErrorDB() override;

  // With `check`: 77 "Duplicate record ID: <id>." when the ID is present, then the
  // name must pass ValidateName (its 77 otherwise). Without it, 0 (no error text)
  // when the ID is present. On 1 the database owns `record`; on 0 the caller keeps
  // it. Null: 0.
  virtual int AddRecord(CErrRecord* record, int check);
  // Copies every field of `source` into the stored record with old's ID (76
  // "UpdateRecord failed: could not find record to delete." when there is none),
  // after checking source's name against every record but old's (ValidateName).
  // Equal IDs need `sameIdAllowed`; a new ID must be free; otherwise 77 "Duplicate
  // record ID is not allowed.". A new ID re-keys the stored record. `source` stays
  // the caller's, and an `old` that is not the stored object is left untouched.
  // 1 clears the error. Null arguments: 0, nothing changed.
  virtual int UpdateRecord(CErrRecord* old, CErrRecord* source, int sameIdAllowed);
  // Removes and destroys the stored record with record's ID, which may be `record`
  // itself (do not use it afterwards); any other object stays the caller's. 76
  // "Requested record with ID <id> was not found in DB." when there is none.
  // Null: 0.
  virtual int DeleteRecord(CErrRecord* record);
  // 77 `"Duplicate Error name "<name>" not allowed!"` when a record other than the
  // one with except's ID (when given) has `name` without regard to case; else 1
  // and the error cleared.
  virtual int ValidateName(const char* name, IQorAbstractRecord* except);
  // The first record and pos := 1; null, pos unchanged, when empty.
  virtual CErrRecord* GetFirstRecord(int& pos);
  // The first record with `it` on the second; null with it := end when empty.
  virtual CErrRecord* GetFirstRecord(RecordIterator& it);
  // The record at 0-based `pos` (a negative pos is set to 0), or null past the end.
  // The caller steps pos.
  virtual CErrRecord* GetNextRecord(int& pos);
  // The record at `it`, or null at the end; the caller steps `it`. Any change to
  // the database invalidates `it`.
  virtual CErrRecord* GetNextRecord(RecordIterator& it);
  // A new record with the defaults (ID 999), owned by the caller.
  virtual CErrRecord* CreateNewRecord() { return new CErrRecord(); }

  void Serialize(CArchive& ar) override;
  int ReadHeader() override;
  int WriteHeader() override;
  // Deleting by ID is not offered: does nothing and returns 1.
  int DeleteRecord(unsigned int) override { return 1; }
  int GetRecCount() override;
  // 0 when empty, else the largest ID plus one; -1 when the largest ID is already
  // the largest int, so no larger ID exists.
  int GetNewRecordID() override;
  // The record at 0-based position `index` in ID order, or null; the database keeps it.
  CErrRecord* GetRecord(unsigned int index) override;
  void Clear() override;
  // Replaces the content with the file's lines; records refused by
  // AddRecord(record, 1) are skipped and the last refusal stays the last error. 0
  // when the file cannot be opened or its header is not "Error List File".
  int Read(const char* fileName) override;
  // Header and record lines in quotes with CR LF; 71 "GetHeaderVersion failed."
  // when the header holds no version, 70 on an archive exception.
  int Write(CArchive& ar) override;
  int Write(const char* fileName) override;

  // The record with that ID, or null; the database keeps it.
  CErrRecord* Find(unsigned int id) const;
  // The record's description, or "Unknown error" when no record has that ID.
  CString GetErrDescription(int id) const;

  using IQorAbstractDB::AddRecord;
  using IQorAbstractDB::DeleteRecord;
  using IQorAbstractDB::UpdateRecord;

 private:
  RecordWalker Walker();

  // The records, keyed by ID and filed by name (error_db.cpp).
  struct Store;
  qordata::CImplPtr<Store> m_store;
};
