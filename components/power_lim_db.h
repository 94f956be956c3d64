// CPowerLimDB: the numbered output-power intervals of each device family and
// optimization type. The optimization limits are keyed by the same triple
// (PilKey), so a design's limits depend on the interval its output power falls in.
//
// Text file: the header "Power Intervals" with the version directly after it (no
// separator, no trailer), then one 19-character line per interval, scrambled by
// default:
//
//   col  0  2  family, zero-padded, last two digits
//   col  2  2  optimization type, zero-padded, last two digits of the value
//   col  4  3  interval number, zero-padded
//   col  7  6  lower bound (W), decimals only as far as they are not zero
//   col 13  6  upper bound (W), as the lower bound
//
// The optimization-type column is two digits wide while the types are 0, 256,
// 512, 1280 and 1536: a reader takes the two digits as the value they spell and a
// writer keeps the last two digits, so 256 is written as 56 and read back as 56.
// Existing files rely on exactly this, so it stays; the binary form is the one
// that carries the full value.
//
// Binary file: the common enciphered block with one 32-bit word, the largest
// interval number, ahead of the records; records in key order behind a version
// mark (layout 1 written; layout 0 stored the optimization types coded 1 to 4).
#pragma once

#include <map>
#include <memory>

#include "framework/abstract_db.h"
#include "framework/enumerations.h"
#include "framework/impl_ptr.h"
#include "framework/record_cursor.h"
#include "platform/export.h"

// The key of an interval: family, optimization type and interval number (counted
// from 1 within a family and type), ordered in that sequence as signed integers.
struct QORDATA_API PilKey {
  bool operator<(const PilKey& other) const;
  bool operator==(const PilKey& other) const;
  bool operator!=(const PilKey& other) const { return !(*this == other); }

  EFamilyType m_eFamily = eFamilyJaxKQ130;
  EOptimType m_eOptim = eOptimNone;
  int m_nPilID = 0;
};

class QORDATA_API CPilRecord : public IQorAbstractRecord {
 public:
  CPilRecord() = default;
  CPilRecord(const CPilRecord&) = default;
  CPilRecord& operator=(const CPilRecord&) = default;
  ~CPilRecord() override = default;
  QOR_DECLARE_RUNTIME_CLASS(CPilRecord)

  // Layout 1 behind a version mark: interval number, family, optimization type,
  // lower and upper bound. A layout-0 record has its optimization type mapped by
  // MapOldOptimType; a load without a mark reads nothing.
  void Serialize(CArchive& ar) override;
  // Drops one leading double quote, then one trailing one unless nothing is left,
  // unscrambles when `deciphered` and reads the columns; a short line reads the
  // missing columns as 0. Always 1.
  int ParseLine(const char* line, int deciphered) override;
  // The 19-character line without quotes, scrambled when `encipher`. Always 1.
  int MakeLine(CString& line, int encipher) override;

  PilKey GetKey() const { return PilKey{m_eFamily, m_eOptim, m_nPilID}; }
  // The optimization type of a record stored in layout 0, which numbered the
  // optimizing types 1 to 4: 2 is Efficiency, 3 Cost ILIM Reduction, 4 Efficiency
  // ILIM Reduction, anything else Cost.
  static EOptimType MapOldOptimType(int stored);

  EFamilyType m_eFamily = eFamilyJaxKQ130;
  EOptimType m_eOptim = eOptimNone;
  int m_nPilID = 999;
  double m_dPMin = 0.0;  // W; a power equal to it belongs to the interval below
  double m_dPMax = 0.0;  // W, included
};

class QORDATA_API CPowerLimDB : public IQorAbstractDB {
 public:
  using RecordIterator = qordata::CRecordCursor;

  // Empty, enciphered, titled "Power Intervals", header of the module version,
  // largest interval number 0.
  CPowerLimDB();
  // Copies own copies of every record and the largest interval number.
  CPowerLimDB(const CPowerLimDB& other);
  CPowerLimDB& operator=(const CPowerLimDB& other);
  ~CPowerLimDB() override;

  // Storing recomputes the largest interval number (CalcMaxPilID) and writes the
  // block. Loading replaces the content and takes the largest interval number from
  // the block: 74 for another title or major/minor version, 70 for a block cut
  // short. A record whose key is already loaded is dropped.
  void Serialize(CArchive& ar) override;
  int ReadHeader() override;
  int WriteHeader() override;
  int GetRecCount() override;
  // Always 0: intervals have no ID of their own.
  int GetNewRecordID() override { return 0; }
  // The record at 0-based position `index` in key order, or null; the database keeps it.
  CPilRecord* GetRecord(unsigned int index) override;
  // Destroys every record; the largest interval number goes back to 0.
  void Clear() override;
  // Replaces the content with the file's intervals, each added with validation,
  // and raises the largest interval number to each added record's. The first
  // refused record ends the load with 0 and its error (code 77); the records before
  // it stay. 0 when the file cannot be opened or its header is not "Power
  // Intervals"; otherwise 1, also for a file without records.
  int Read(const char* fileName) override;
  // Header and one quoted line per record in key order, with CR LF; 71
  // "GetHeaderVersion failed." when the header holds no version, 70 on an archive
  // exception.
  int Write(CArchive& ar) override;
  // The text file; the previous file stays intact unless the whole write succeeded.
  int Write(const char* fileName) override;

  // With `validate`, ValidateRecord(record, null) must pass (else 0 with its error).
  // Then 1 and the database owns `record`; 0, the caller keeping it and no error
  // set, when its key is held or it is already stored. Null: 0.
  virtual int AddRecord(CPilRecord* record, int validate);
  // Copies every field of `source` into the stored record under target's key (76
  // "UpdateRecord failed: could not find record to delete." when none) once
  // ValidateRecord(source, that record) passes, re-filing it under source's key
  // when the keys differ. `sameID` is not consulted. `source` stays the caller's,
  // and so does `target` when it is not the stored record: only the stored record
  // changes. 1 with the error cleared. Null arguments: 0, nothing changed.
  virtual int UpdateRecord(CPilRecord* target, CPilRecord* source, int sameID);
  // Removes and destroys the stored record under record's key; a copy passed in
  // stays the caller's. 0, nothing destroyed and no error set, when the key is
  // absent or `record` is null.
  virtual int DeleteRecord(CPilRecord* record);
  // Key-order walks. By position: GetFirstRecord returns the first record and sets
  // pos := 1 (null, pos unchanged, when empty); GetNextRecord returns the record at
  // 0-based pos (a negative pos is set to 0), or null past the end. By iterator:
  // GetFirstRecord returns the first record with `it` on the second (it := end and
  // null when empty); GetNextRecord returns the record at `it`, or null at the end.
  // The caller steps pos and `it`; any change to the database invalidates `it`.
  virtual CPilRecord* GetFirstRecord(int& pos);
  virtual CPilRecord* GetFirstRecord(RecordIterator& it);
  virtual CPilRecord* GetNextRecord(int& pos);
  virtual CPilRecord* GetNextRecord(RecordIterator& it);
  // A new default record the caller owns.
  virtual CPilRecord* CreateNewRecord() { return new CPilRecord(); }

  // 77 "Duplicate record ID: PilID=<n>, <family>, <optimization>. Not allowed."
  // (long names) when record's key is held and there is no `replaced` record or
  // its key differs; otherwise 1 with the error cleared. Null record: 0.
  int ValidateRecord(CPilRecord* record, CPilRecord* replaced);
  // Intervals have no names: always 0, and the database never asks.
  int ValidateName(const char* name, IQorAbstractRecord* record);

  // The record with that key, or null; the database keeps it.
  CPilRecord* Find(const PilKey& key) const;
  CPilRecord* Find(EFamilyType family, EOptimType optim, int pilID) const;
  // The interval of the family and type that holds `power`: among the intervals
  // numbered 1 to GetMaxPilID(), in ascending number, the first with
  // PMin < power <= PMax, so a power equal to a bound belongs to the interval below
  // it. Null when none does.
  CPilRecord* FindInterval(EFamilyType family, EOptimType optim, double power) const;

  // Stores the largest interval number of the records and returns 1; 0, the
  // stored number unchanged, for an empty database.
  int CalcMaxPilID();
  int GetMaxPilID() const { return m_nMaxPilID; }

  using IQorAbstractDB::AddRecord;
  using IQorAbstractDB::DeleteRecord;
  using IQorAbstractDB::Read;
  using IQorAbstractDB::UpdateRecord;

 private:
  RecordWalker Walker();
  int SetDuplicateKeyError(const PilKey& key);

  // The records in key order (power_lim_db.cpp).
  struct Store;
  qordata::CImplPtr<Store> m_store;
  int m_nMaxPilID = 0;
};
