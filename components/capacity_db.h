// CCapacityDB: the standard capacitor values a design picks real parts from.
// A sorted set of distinct numbers, read from and written to a plain text file of
// one number per line (no header, no quotes, no scrambling), in the units of the
// file.
#pragma once

#include <set>
#include <vector>

#include "framework/abstract_db.h"
#include "framework/typed_overloads.h"
#include "platform/export.h"

// One value, as a carrier for the record interface; the database stores bare values.
class QORDATA_API CCapacityRecord : public IQorAbstractRecord {
 public:
  CCapacityRecord() = default;
  explicit CCapacityRecord(double value) : m_dValue(value) {}
  QOR_DECLARE_RUNTIME_CLASS(CCapacityRecord)
  int ParseLine(const char*, int) override { return 0; }
  int MakeLine(CString&, int) override { return 0; }

  double m_dValue = 0.0;
};

QORDATA_TYPED_OVERLOADS_BEGIN
class QORDATA_API CCapacityDB : public IQorAbstractDB {
 public:
  CCapacityDB() = default;

  // The default file: the application folder, '/', "CList$.qor". 0 when the
  // application folder cannot be found or the file cannot be opened.
  virtual int Read();
  // Writes "CList$.qor" in the application folder.
  virtual int Write();
  // Inserts r's value (the caller keeps r); 0, without error, when already held.
  virtual int AddRecord(CCapacityRecord* r, int check);
  // Replaces old's value by new's: 77 "Duplicate record is not allowed." when old's
  // value is absent or new's already held.
  virtual int UpdateRecord(CCapacityRecord* oldRecord, CCapacityRecord* newRecord);
  // 76 "Requested record \"%g\" was not found in DB." when absent.
  virtual int DeleteRecord(CCapacityRecord* r);
  virtual CCapacityRecord* CreateNewRecord() { return new CCapacityRecord(); }

  int GetRecCount() override { return static_cast<int>(m_values.size()); }
  // A new record the caller owns and deletes; null when out of range.
  IQorAbstractRecord* GetRecord(unsigned int index) override;
  void Clear() override {
    m_values.clear();
    m_ordered.clear();
  }
  // Each line must be one number in the C library locale in force; others are
  // skipped. A null name reads the default file.
  int Read(const char* fileName) override;
  int Write(CArchive& ar) override;
  int Write(const char* fileName) override;

  // The smallest value >= x, else the largest.
  double GetC(double x) const;
  // The smallest value > x, else the largest.
  double GetNextC(double x) const;
  // The largest value < x, else the smallest.
  double GetPrevC(double x) const;

  using IQorAbstractDB::AddRecord;
  using IQorAbstractDB::DeleteRecord;
  using IQorAbstractDB::UpdateRecord;

 private:
  static CString FormatValue(double value);
  std::set<double> m_values;
  // The values in order, for GetRecord's positions; emptied by every change and
  // rebuilt on the next call, so that a walk by position costs no more than the set.
  std::vector<double> m_ordered;
};
QORDATA_TYPED_OVERLOADS_END
