// CCompEffDB: the efficiency operating points of the switcher devices. For a
// device group, a minimum AC input voltage, an output voltage and an output power
// a point gives an efficiency figure and the device's dissipation.
//
// Text file: the header "Efficiency File", seven blanks, version, two blanks and
// date (files titled "JAX Efficiency" are read as well), then one 41-character
// line per point, scrambled by default:
//
//   0 ID (4)  4 group (3)  7 name (10)  17 VACMin (3)  20 VOut (3)
//   23 POut (6)  29 efficiency (6)  35 dissipation (6)
//
// Binary file: the common enciphered block, records in key order.
//
// Every record is filed twice, by ID and by CompEffKey, and owned once.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "framework/abstract_db.h"
#include "framework/impl_ptr.h"
#include "framework/record_cursor.h"
#include "platform/export.h"

class CQorCompEffRec;

// The ordering key of the operating points: group number, then VACMin, VOut and
// POut, compared field by field with exact double comparison. A NaN compares
// equal to NaN and above every number, so that a damaged file cannot break the
// order of the index; 0 and -0 are equal.
struct QORDATA_API CompEffKey {
  CompEffKey() = default;
  CompEffKey(int gid, double vacMin, double vOut, double pOut)
      : m_nGID(gid), m_dVACMin(vacMin), m_dVOut(vOut), m_dPOut(pOut) {}
  // The key the record's fields make now.
  explicit CompEffKey(const CQorCompEffRec& record);

  // Inline, like the constructor from a record below: a key that a call needs in
  // memory is copied on from there in wider pieces than it was written in, and
  // such a copy waits for every store before it (the slots a load fills).
  bool operator<(const CompEffKey& other) const {
    if (m_nGID != other.m_nGID) return m_nGID < other.m_nGID;
    int order = CompareExact(m_dVACMin, other.m_dVACMin);
    if (order == 0) order = CompareExact(m_dVOut, other.m_dVOut);
    if (order == 0) order = CompareExact(m_dPOut, other.m_dPOut);
    return order < 0;
  }
  // Neither is less than the other.
  bool operator==(const CompEffKey& other) const { return !(*this < other) && !(other < *this); }
  bool operator!=(const CompEffKey& other) const { return !(*this == other); }

  int m_nGID = 0;
  double m_dVACMin = 0.0;
  double m_dVOut = 0.0;
  double m_dPOut = 0.0;

 private:
  // Exact comparison, made total: NaN equals NaN and lies above every number.
  static int CompareExact(double a, double b) {
    const bool nanA = std::isnan(a), nanB = std::isnan(b);
    if (nanA || nanB) return static_cast<int>(nanA) - static_cast<int>(nanB);
    return a < b ? -1 : (b < a ? 1 : 0);
  }
};

class QORDATA_API CQorCompEffRec : public IQorAbstractRecord {
 public:
  CQorCompEffRec() = default;
  CQorCompEffRec(const CQorCompEffRec& other) = default;
  // A copy of *other; the defaults when other is null.
  explicit CQorCompEffRec(const CQorCompEffRec* other);
  CQorCompEffRec& operator=(const CQorCompEffRec& other) = default;
  ~CQorCompEffRec() override = default;
  QOR_DECLARE_RUNTIME_CLASS(CQorCompEffRec)

  // Layout version 0 behind a version mark: ID, group, name, then VACMin, VOut,
  // POut, efficiency and dissipation. A load without a mark reads nothing.
  void Serialize(CArchive& ar) override;
  // One leading double quote is dropped, then one trailing one unless nothing is
  // left; the rest is unscrambled when `deciphered` is set and read by columns. A
  // short line reads missing columns as 0 or an empty name. Always 1.
  int ParseLine(const char* line, int deciphered) override;
  // The 41-character line without quotes, scrambled when `encipher` is set. VACMin
  // and VOut are written truncated toward zero (NaN as 0, beyond the int range as
  // its limit). Always 1.
  int MakeLine(CString& line, int encipher) override;

  int m_nID = 999;
  int m_nGID = 999;
  CString m_strName = "Jaxfet Name";
  double m_dVACMin = 0.0;
  double m_dVOut = 0.0;
  double m_dPOut = 0.0;
  double m_dEfficiency = 0.0;
  double m_dDissip = 0.0;
};

inline CompEffKey::CompEffKey(const CQorCompEffRec& record)
    : CompEffKey(record.m_nGID, record.m_dVACMin, record.m_dVOut, record.m_dPOut) {}

class QORDATA_API CCompEffDB : public IQorAbstractDB {
 public:
  // Walks the records in key order (see GetFirstRecord/GetNextRecord).
  using KeyIterator = qordata::CRecordCursor;

  // Empty, enciphered, header token "Efficiency File" and the module version.
  CCompEffDB();
  // Copies every record; the copy owns its own.
  CCompEffDB(const CCompEffDB& other);
  CCompEffDB& operator=(const CCompEffDB& other);
  ~CCompEffDB() override;

  // Storing writes the block with the records in key order. Loading replaces the
  // content: 74 for another title or major/minor version, 70 for a damaged block.
  // A record whose ID or key is already loaded is dropped and the load goes on;
  // it then ends with code 77 and an empty text, so ReadBinary returns 0 with the
  // other records loaded (the start-up load warns and carries on for code 77).
  void Serialize(CArchive& ar) override;
  // Accepts a first line beginning with either title, without regard to case.
  int ReadHeader() override;
  int WriteHeader() override;

  int GetRecCount() override;
  // The largest ID plus 1 (INT_MAX stays INT_MAX), or 0 when empty.
  int GetNewRecordID() override;
  // The record at 0-based position `index` in ascending ID order, or null.
  CQorCompEffRec* GetRecord(unsigned int index) override;
  // Destroys every record.
  void Clear() override;
  // Replaces the content with the file's points. Null name: 0. A file that cannot
  // be opened: 0 with the file's error. A header of neither title: 0 with code 11
  // "CCompEffDB::Read - Can't read header of <name>\n". Each line is added with
  // validation; refused lines are skipped, and then the result is 0 with code 77
  // and an empty text while the accepted points stay loaded. Otherwise 1 with the
  // error cleared.
  int Read(const char* fileName) override;
  // Header and one quoted line per record in key order; the previous file stays
  // intact unless the whole write succeeded.
  int Write(const char* fileName) override;
  // 1 when no two records' current keys are equal; otherwise 0 with code 77 and
  // "Duplicate CompEffRecord with ..." naming the last duplicate found.
  int Validate() override;

  // With `validate` set, a record whose ID is held is refused with 77 "Duplicate
  // record ID!\n" and one whose key is held with 77 "Duplicate CompEffRecord with
  // ...". Without it a held ID or key is refused with no error set: a record is
  // never filed in one index only. 1 when added: the database then owns the
  // record; on 0 the caller keeps it.
  virtual int AddRecord(CQorCompEffRec* record, int validate);
  // Copies `source` into the stored record that `target` names: target itself when
  // it is stored (its fields may have been changed in place), else the record
  // filed under target's key; none: 76 "Record to update was not found.". A new ID
  // that is held, or an unchanged ID without `sameID`: 77 "Duplicate record ID is
  // not allowed.". The record is re-filed under source's ID and key, also when
  // the ID stays, so that look-ups by key keep finding it; a key held by another
  // record is refused with 77 "Duplicate CompEffRecord with ..." and nothing
  // changes. 1 with the error cleared on success. The caller keeps source
  // (and target when it is not stored).
  virtual int UpdateRecord(CQorCompEffRec* target, CQorCompEffRec* source, int sameID);
  // Removes the stored record that `record` names: the one filed under its ID,
  // else the one under its key; both indexes drop it and it is destroyed (`record`
  // itself when it was the stored object; a copy stays the caller's). 0, with
  // nothing destroyed and the error unchanged, when no record matches.
  virtual int DeleteRecord(CQorCompEffRec* record);

  // Key-order walks. By position: GetFirstRecord returns the first record and sets
  // pos := 1 (null, pos unchanged, when empty); GetNextRecord returns the record at
  // 0-based pos (a negative pos is set to 0), or null past the end. The iterator
  // pair walks alike: GetFirstRecord returns the first record with `it` on the
  // second (it := end, null, when empty); GetNextRecord returns the record at `it`,
  // or null at the end. The caller steps pos and `it`.
  // REQUIRES for `it`: it came from this database and nothing changed since.
  virtual CQorCompEffRec* GetFirstRecord(int& pos);
  virtual CQorCompEffRec* GetFirstRecord(KeyIterator& it);
  virtual CQorCompEffRec* GetNextRecord(int& pos);
  virtual CQorCompEffRec* GetNextRecord(KeyIterator& it);
  // A new default record owned by the caller.
  virtual CQorCompEffRec* CreateNewRecord() { return new CQorCompEffRec(); }

  using IQorAbstractDB::AddRecord;
  using IQorAbstractDB::DeleteRecord;
  using IQorAbstractDB::Read;
  using IQorAbstractDB::UpdateRecord;
  using IQorAbstractDB::Write;

 private:
  // The stored record filed under this key, or null.
  CQorCompEffRec* RecordOfKey(const CompEffKey& key) const;
  // REQUIRES: neither the record's ID nor its key is filed.
  void File(std::unique_ptr<CQorCompEffRec> record);
  std::unique_ptr<CQorCompEffRec> Unfile(int id);
  // The ID the record filed under `key` is filed under; `hint` is tried first.
  // REQUIRES: a record is filed under `key`.
  int FiledID(const CompEffKey& key, int hint) const;
  // The records with the IDs they are filed under, in ascending ID order.
  const std::vector<std::pair<int, CQorCompEffRec*>>& IDOrder() const;
  int SetDuplicateKeyError(const CQorCompEffRec& record, const char* groupLabel);

  // The records by key and their IDs (eff_db.cpp).
  struct Store;
  qordata::CImplPtr<Store> m_store;
};
