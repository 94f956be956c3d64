// The transformer core database: one record per core and bobbin combination a
// design may use, with its magnetic and winding dimensions and a preference mark
// for each of three world regions. The same class holds the small databases of
// user-defined cores kept in a design and in the user preferences.
//
// Text form: header "Trans. Param's <version>  <date>", then one 132-column line
// per record, every line scrambled (see EncryptString). Binary form: the common
// enciphered block of abstract_db.h, records in ascending ID order.
#pragma once

#include <map>
#include <memory>

#include "framework/abstract_db.h"
#include "framework/enumerations.h"
#include "framework/impl_ptr.h"
#include "framework/record_cursor.h"
#include "platform/cstring.h"
#include "platform/export.h"

class CArchive;
class CUserRecDB;

// The quantities every core record carries. IDs and core types are the keys of a
// database: change a stored record through CTrfDB::UpdateRecord, never in place.
class QORDATA_API ITrfRecord : public IQorAbstractRecord {
 public:
  int ParseLine(const char* line, int deciphered) override = 0;
  int MakeLine(CString& line, int encipher) override = 0;
  // True for a user-defined core.
  virtual bool IsCustom() const = 0;

  int m_nID = 9999;
  CString m_strCoreType = "Core Type";  // at most 21 characters in the text form
  double m_dAE = 0.0;                   // core cross-section, mm²
  double m_dLE = 0.0;                   // core effective length, mm
  double m_dAL = 0.0;                   // core effective inductance, nH
  double m_dBAC = 0.0;                  // AC flux density
  double m_dBW = 0.0;                   // bobbin winding width, mm
  double m_dAW = 0.0;                   // bobbin winding area, mm²
  double m_dSF = 0.0;                   // bobbin SF factor, a fraction
  double m_dWF = 0.0;                   // bobbin WF factor, a fraction
};

// A core of the database.
//
// Every copy (copy constructors, assignment, the custom-core constructor from a
// CTrfRecord, CTrfDB::UpdateRecord) copies all fields, except that a zero BAC
// becomes 1600, a zero SF 0.2 and a zero WF 0.5: a core copied into a design
// never carries an unusable zero for these.
class QORDATA_API CTrfRecord : public ITrfRecord {
 public:
  CTrfRecord() = default;
  // The given name and quantities; every other field keeps its default.
  CTrfRecord(const char* coreType, double ae, double le, double al, double bw, double aw, double bac, double sf,
             double wf);
  CTrfRecord(const CTrfRecord& other);
  CTrfRecord& operator=(const CTrfRecord& other);
  ~CTrfRecord() override = default;
  QOR_DECLARE_RUNTIME_CLASS(CTrfRecord)

  // Version-0 mark, then the fields. Loading reads nothing when no mark is there.
  void Serialize(CArchive& ar) override;
  // 0 for a null line or one shorter than 132 characters (also once one pair of
  // enclosing double quotes is removed); otherwise the line, unscrambled when
  // `deciphered` is set, fills the record and 1 is returned.
  int ParseLine(const char* line, int deciphered) override;
  // The 132-column line, scrambled when `encipher` is set. Returns 1.
  int MakeLine(CString& line, int encipher) override;
  bool IsCustom() const override { return false; }

  // Non-zero when the record is marked preferred ('P') for `region`; 0 for a
  // value that is no region.
  int CheckIfPrefered(ECoreRegionType region) const;

  int m_nSizeFlag = 0;  // 0 for 'S' in the text form, else 1 ("L")
  CString m_strCoreMan = "Core Man.";
  CString m_strBobbin = "Bobbin";
  CString m_strCorePartNum = "Core Part Num.";
  CString m_strBobbinPartNum = "Bobbin Part Num.";
  // Region marks: 0 preferred ('P'), 1 'R', 2 anything else.
  int m_nPrefAmericas = 1;
  int m_nPrefEurope = 1;
  int m_nPrefAsia = 1;

 private:
  void CopyFrom(const CTrfRecord& other);
};

// A user-defined core. Same data and forms as CTrfRecord.
class QORDATA_API CCustomTrfRecord : public CTrfRecord {
 public:
  CCustomTrfRecord() = default;
  CCustomTrfRecord(const char* coreType, double ae, double le, double al, double bw, double aw, double bac,
                   double sf, double wf)
      : CTrfRecord(coreType, ae, le, al, bw, aw, bac, sf, wf) {}
  explicit CCustomTrfRecord(const CTrfRecord& other) : CTrfRecord(other) {}
  // The core held in custom slot `slot` (0 to 4) of a design (LoadFromUDF).
  CCustomTrfRecord(CUserRecDB* design, int slot);
  CCustomTrfRecord(const CCustomTrfRecord& other) = default;
  CCustomTrfRecord& operator=(const CCustomTrfRecord& other) = default;
  ~CCustomTrfRecord() override = default;
  QOR_DECLARE_RUNTIME_CLASS(CCustomTrfRecord)

  bool IsCustom() const override { return true; }

  // A design keeps up to five custom cores in its variables 242 to 286: slot n
  // holds the core type in 242 + n and AE, LE, AL, BW, AW, SF, WF, BAC in
  // 247 + n, 252 + n, ... 282 + n. The record ID of slot n is 990 + n.
  void LoadFromUDF(CUserRecDB* design, int slot);
  void SaveToUDF(CUserRecDB* design, int slot) const;
  static void SaveEmptyUDF(CUserRecDB* design, int slot);
};

// Core records keyed by ID (ascending), owned by the database. Core types are
// unique without regard to case whenever records are added with checking.
class QORDATA_API CTrfDB : public IQorAbstractDB {
 public:
  using RecordIterator = qordata::CRecordCursor;

  // Empty, title "Trans. Param's", scrambled, header from the module version.
  CTrfDB();
  // Copies hold copies of the records (the copy rule of CTrfRecord applies).
  CTrfDB(const CTrfDB& other);
  CTrfDB& operator=(const CTrfDB& other);
  ~CTrfDB() override;

  // The binary block: title, module version and every record; loading refuses a
  // block of another title or major/minor version with code 74, and a damaged
  // block stops with code 70 (records read before the damage stay).
  void Serialize(CArchive& ar) override;
  // Accepts a first line beginning with the title (any case) and keeps it.
  int ReadHeader() override;
  // Title, one blank, the held version, two blanks and the current date.
  int WriteHeader() override;
  int GetRecCount() override;
  // Largest ID plus one; 0 when empty; -1 when the largest ID is the largest int.
  int GetNewRecordID() override;
  // The record at 0-based position `index` in ID order, or null.
  CTrfRecord* GetRecord(unsigned int index) override;
  void Clear() override;
  // Replaces the content with the file's records. A line that does not parse, or
  // whose ID or core type is already held, is skipped. 0 for a null name, a file
  // that cannot be opened, or a header of another title.
  int Read(const char* fileName) override;
  // The text form as archive lines in double quotes ending in CR LF.
  int Write(CArchive& ar) override;
  // The text form, replacing the file only when every line was written.
  int Write(const char* fileName) override;

  // Takes ownership of `record` on success (1). With `validate`, a held ID gives
  // 77 "Duplicate record ID!\n" and a held core type 77 "Duplicate Core type not
  // allowed!\n"; the caller keeps a refused record. Without, a record already held
  // under that ID is replaced and destroyed.
  // REQUIRES: `record` is not held by the database under another ID.
  int AddRecord(CTrfRecord* record, int validate);
  // Copies `source` into the stored record of `target`'s ID (copy rule), re-keying
  // it when the IDs differ. 76 when that ID is not held; 77 when another record
  // holds source's core type, when source's different ID is held, or when the IDs
  // are equal and `sameId` is 0. Neither argument changes hands.
  virtual int UpdateRecord(CTrfRecord* target, CTrfRecord* source, int sameId);
  // Removes and destroys the stored record of `record`'s ID; a different object
  // passed in stays the caller's. 76 (nothing destroyed) when the ID is not held.
  virtual int DeleteRecord(CTrfRecord* record);
  // The first record and pos := 1; null (pos unchanged) when empty.
  virtual CTrfRecord* GetFirstRecord(int& pos);
  // The record at position pos (a negative pos is set to 0), or null past the end;
  // pos is left for the caller to step.
  virtual CTrfRecord* GetNextRecord(int& pos);
  // The iterator pair walks like the positional one: GetFirstRecord returns the
  // first record with `it` on the second (it := end, and null, when empty);
  // GetNextRecord returns the record at `it`, or null at the end, and the caller
  // steps `it`. Any record added or removed invalidates `it`.
  CTrfRecord* GetFirstRecord(RecordIterator& it) const;
  CTrfRecord* GetNextRecord(RecordIterator& it) const;
  // A new default CTrfRecord, owned by the caller.
  virtual CTrfRecord* CreateNewRecord();
  // 1 (error cleared) when no record other than `except` (by ID, when it is a core
  // record) has the core type `name` without regard to case; else 77
  // "Name [<name>] already exists." and 0.
  virtual int ValidateName(const char* name, IQorAbstractRecord* except);

  CTrfRecord* Find(int id) const;
  int GetCount() const;

  // Replaces the destination's records by custom-core copies of the source's
  // records at positions 0 to 4, skipping a record whose core type is empty or "0"
  // or whose AE, LE, AL, BW and AW are all zero; a copy the destination refuses
  // (AddRecord with checking) is dropped. Returns 1. When memory for a copy cannot
  // be had, throws CQorException with code 79 and an empty text, leaving the
  // destination as it was. Source and destination may be the same database.
  static int CopyCustomTrfs(CTrfDB& destination, const CTrfDB& source);

  using IQorAbstractDB::AddRecord;
  using IQorAbstractDB::DeleteRecord;
  using IQorAbstractDB::UpdateRecord;

 protected:
  // The custom-core copy CopyCustomTrfs files in this database; null or
  // std::bad_alloc when memory cannot be had.
  virtual std::unique_ptr<CCustomTrfRecord> CreateCustomCopy(const CTrfRecord& source) const;

 private:
  RecordWalker Walker() const;

  // The records, keyed by ID and filed by core type (trf_db.cpp).
  struct Store;
  qordata::CImplPtr<Store> m_store;
};
