// COPLTable: the optimizer's limit look-up, built from the limit definitions and
// the power intervals. Given a family, an optimization type and a total output
// power it returns a limit variable's value for the interval the power falls in,
// and two power points around the power at the midpoints of the neighbouring
// intervals. The table has no file of its own; Write produces a listing.
#pragma once

#include <map>
#include <memory>
#include <tuple>

#include "components/power_lim_db.h"
#include "framework/abstract_db.h"
#include "framework/typed_overloads.h"
#include "platform/export.h"

class CUserRecDB;

// Ordered by limit variable ID first, then family, optimization type and interval.
struct QORDATA_API COPLKey {
  EFamilyType m_eFamily;
  EOptimType m_eOptim;
  int m_nPilID;
  int m_nVarID;
  bool operator<(const COPLKey& o) const {
    return std::tie(m_nVarID, m_eFamily, m_eOptim, m_nPilID) < std::tie(o.m_nVarID, o.m_eFamily, o.m_eOptim, o.m_nPilID);
  }
};

class QORDATA_API COPLTableRecord : public IQorAbstractRecord {
 public:
  QOR_DECLARE_RUNTIME_CLASS(COPLTableRecord)
  int ParseLine(const char*, int) override { return 1; }
  // ID and variable ID as 4 digits, then PMin, PMax, Value1, Value2 in "%g", 6 wide.
  int MakeLine(CString& line, int encipher) override;

  int m_nID = 0;
  int m_nVarID = 0;
  double m_dPMin = 0;
  double m_dPMax = 0;
  double m_dValue1 = 0;
  double m_dValue2 = 0;  // the value the look-ups return
};

QORDATA_TYPED_OVERLOADS_BEGIN
class QORDATA_API COPLTable : public IQorAbstractDB {
 public:
  using RecordIterator = std::map<COPLKey, COPLTableRecord*>::const_iterator;

  COPLTable();
  ~COPLTable() override;
  COPLTable(const COPLTable&) = delete;
  COPLTable& operator=(const COPLTable&) = delete;

  int ReadHeader() override { return 1; }
  // One quoted line: the (empty) token, " 2.8.0 " and the current local time.
  int WriteHeader() override;
  void Clear() override;
  int Read(const char*) override { return 1; }
  int Write(CArchive&) override { return 1; }
  // The listing: header, then one quoted line per record in ID order.
  int Write(const char* fileName) override;

  // Loads the intervals into the table's own interval database and adds a record
  // per limit definition (each file binary first, then text). 75 with the interval
  // file's name when a definition's interval is missing; 77 at the first definition
  // the table already holds. Records of an earlier load stay.
  int LoadOptLimitsTable(const char* definitionsPath, const char* intervalsPath);
  // The limit's Value2 for the interval holding `power`; 0.0 when none.
  double GetOptLimitsByID(EFamilyType family, EOptimType optim, int varID, double power) const;
  // The same for the design's family and optimization type; a power of -1.0 means
  // the design's total output power (variable 24).
  double GetOptLimitsByName(CUserRecDB* design, int varID, double power) const;
  double Get4PointsScaleOptLimit(CUserRecDB* design, int, int) const;
  // The two power points around `power`; 0 when no interval holds it. A message
  // box tells the user when the interval database is not loaded.
  int GetPowerInterval(EFamilyType family, EOptimType optim, double power, double& lower, double& upper);
  int GetPowerInterval(CUserRecDB* design, double& lower, double& upper);

  // The record of one limit variable in one interval, or null: which limits the
  // table holds for a design's interval, where a look-up's 0.0 cannot tell.
  const COPLTableRecord* Find(const COPLKey& key) const;

  CPowerLimDB* GetPowerLimDB() { return &m_Intervals; }
  int GetCount() const { return static_cast<int>(m_byKey.size()); }

 protected:
  static int VarName2ID(const char* name);
  int AddRecord(int id, const char* varName, const PilKey& key, double pmin, double pmax, double value1,
                double value2);
  int AddRecord(int id, int varID, const PilKey& key, double pmin, double pmax, double value1, double value2);
  virtual COPLTableRecord* GetFirstRecord(int& pos);
  virtual COPLTableRecord* GetFirstRecord(RecordIterator& it) const;
  virtual COPLTableRecord* GetNextRecord(int& pos);
  virtual COPLTableRecord* GetNextRecord(RecordIterator& it) const;
  virtual COPLTableRecord* CreateNewRecord() { return new COPLTableRecord(); }

 private:
  double MidOf(EFamilyType family, EOptimType optim, int pilID, bool& found) const;

  CPowerLimDB m_Intervals;
  std::map<COPLKey, COPLTableRecord*> m_byKey;
  std::map<int, std::unique_ptr<COPLTableRecord>> m_byID;
};
QORDATA_TYPED_OVERLOADS_END

// Linear interpolation between (x1, y1) and (x2, y2), held flat outside them.
QORDATA_API double Get2PointsSlidingScale(double y1, double y2, double x, double x1, double x2);
// Bilinear interpolation over q11 (x1, y1), q12 (x1, y2), q21 (x2, y1), q22 (x2, y2).
QORDATA_API double Get4pointsSlidingScale(double q11, double q12, double q21, double q22, double x, double y, double x1,
                              double x2, double y1, double y2);
