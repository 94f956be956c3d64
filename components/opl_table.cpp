/*
 * Builds the optimizer's limit table from two files and answers look-ups on it. LoadOptLimitsTable
 * reads the intervals into m_Intervals and the definitions into a local database, then AddRecord
 * files each definition under two maps. m_byID owns the records and sets the order of the listing
 * Write produces, while m_byKey points to the same records ordered by variable, family,
 * optimization type and interval for the look-ups. GetOptLimitsByID and GetPowerInterval only read
 * m_Intervals and m_byKey, and Clear empties both maps together. The two free functions
 * interpolate linearly and bilinearly, held flat at the edges.
 */
#include "components/opl_table.h"

#include <climits>
#include <cstring>
#include <iterator>

#include "components/opt_lim_db.h"
#include "framework/formatting.h"
#include "platform/afx_message_box.h"
#include "platform/exceptions.h"
#include "platform/message_box.h"
#include "platform/string_format.h"

namespace {
// A holding interval whose pmax reaches this counts as the top interval in GetPowerInterval.
constexpr double kTopIntervalStart = 300.0;
// Step added or taken away at an end where no neighbouring interval gives a midpoint.
constexpr double kStep = 10.0;
// Lower point used when the step below goes negative: interval (5, 40] with no interval below
// gives 5 - 10 = -5, which becomes this.
constexpr double kFloor = 0.0001;

// Binary first, then the text form; a file that cannot even be opened fails both.
int LoadEither(IQorAbstractDB& db, const char* path) {
  // The name is kept so that error 75 in LoadOptLimitsTable can report the interval file.
  db.SetFileName(path);
  try {
    // A binary read that throws counts as a failure and falls through to the text read.
    if (db.ReadBinary(path)) return 1;
  } catch (CException&) {
  }
  return db.Read(path);
}
}  // namespace

// The fields are joined in the order the header gives and enciphered in place only when encipher
// is non-zero; the result is always 1.
int COPLTableRecord::MakeLine(CString& line, int encipher) {
  line = QorMakeStrValue(m_nID, 4, 4) + QorMakeStrValue(m_nVarID, 4, 4) + QorMakeStrValue(m_dPMin, 6, 0) +
         QorMakeStrValue(m_dPMax, 6, 0) + QorMakeStrValue(m_dValue1, 6, 0) + QorMakeStrValue(m_dValue2, 6, 0);
  if (encipher) EncryptString(line);
  return 1;
}

COPLTable::COPLTable() = default;

COPLTable::~COPLTable() { Clear(); }

void COPLTable::Clear() {
  m_byKey.clear();
  m_byID.clear();
}

int COPLTable::WriteHeader() {
  return m_pDataFile->WriteString(m_strHeaderToken + " 2.8.0 " + GetHeaderCurrentDate(), 1);
}

int COPLTable::Write(const char* fileName) {
  SetFileName(fileName);
  if (!m_pDataFile->OpenFileWrite()) return 0;
  bool ok = WriteHeader() != 0;
  // m_byID is ordered by ID, so the listing comes out in ID order whatever the key order; the loop
  // stops at the first record that fails to format or write.
  for (auto it = m_byID.begin(); ok && it != m_byID.end(); ++it) {
    CString line;
    ok = it->second->MakeLine(line, m_bEncrypted) && m_pDataFile->WriteString(line, 1);
  }
  // An incomplete listing is not committed: the previous file stays.
  const int closed = m_pDataFile->CloseFile();
  // CloseFile runs even after a failed write, and 1 needs every write and the close to succeed.
  return ok && closed ? 1 : 0;
}

// Linear, case-sensitive search of g_OPLNames; null or an unknown name gives 0, which AddRecord
// then files as a variable ID like any other.
int COPLTable::VarName2ID(const char* name) {
  if (name == nullptr) return 0;
  for (const SOPLName& entry : g_OPLNames) {
    if (std::strcmp(entry.strVarName, name) == 0) return entry.iVarID;
  }
  return 0;
}

int COPLTable::AddRecord(int id, const char* varName, const PilKey& key, double pmin, double pmax, double value1,
                         double value2) {
  return AddRecord(id, VarName2ID(varName), key, pmin, pmax, value1, value2);
}

int COPLTable::AddRecord(int id, int varID, const PilKey& key, double pmin, double pmax, double value1,
                         double value2) {
  // Both the ID and the four-part key must be new; a clash on either leaves the table unchanged
  // and returns 0.
  if (m_byID.count(id)) return 0;
  const COPLKey tableKey{key.m_eFamily, key.m_eOptim, key.m_nPilID, varID};
  if (m_byKey.count(tableKey)) return 0;
  auto record = std::make_unique<COPLTableRecord>();
  record->m_nID = id;
  record->m_nVarID = varID;
  record->m_dPMin = pmin;
  record->m_dPMax = pmax;
  record->m_dValue1 = value1;
  record->m_dValue2 = value2;
  // The pointer is taken before the move, and m_byKey never owns it, so a record lives exactly as
  // long as its m_byID entry.
  m_byKey[tableKey] = record.get();
  m_byID[id] = std::move(record);
  return 1;
}

int COPLTable::LoadOptLimitsTable(const char* definitionsPath, const char* intervalsPath) {
  COptLimDB definitions;
  // Intervals load first into the member database, so they stay loaded even when the definitions
  // then fail.
  if (!LoadEither(m_Intervals, intervalsPath)) return SetLastError(&m_Intervals, 0);
  if (!LoadEither(definitions, definitionsPath)) return SetLastError(&definitions, 0);
  int pos = 0;
  // The definitions are walked by position, and the loop advances the position after each record.
  for (COPLRecord* d = definitions.GetFirstRecord(pos); d != nullptr; d = definitions.GetNextRecord(pos), ++pos) {
    CPilRecord* interval = m_Intervals.Find(d->GetKey());
    if (interval == nullptr) return SetLastError(75, m_Intervals.GetFileName());
    // A definition the table already holds is a validation failure: the start-up
    // load warns about it and goes on (a second load of the same files ends here).
    if (!AddRecord(d->m_nID, d->m_strName, d->GetKey(), interval->m_dPMin, interval->m_dPMax, d->m_dValue1,
                   d->m_dValue2)) {
      // Records added earlier in this same load are not removed.
      return SetLastError(77, qordata::FormatString("Duplicate limit definition %d is not allowed.", d->m_nID));
    }
  }
  return 1;
}

double COPLTable::GetOptLimitsByID(EFamilyType family, EOptimType optim, int varID, double power) const {
  // Intervals 1 to the largest number, in ascending number: walked over the
  // records the table holds, since the largest number comes from a file and may
  // be anything up to the largest int.
  const int last = m_Intervals.GetMaxPilID();
  // The key orders the variable first, so one variable's records for this family and optimization
  // type lie together in ascending interval number; the walk starts at interval 1 and the first
  // key of another group ends it.
  for (auto it = m_byKey.lower_bound(COPLKey{family, optim, 1, varID}); it != m_byKey.end(); ++it) {
    const COPLKey& key = it->first;
    if (key.m_nVarID != varID || key.m_eFamily != family || key.m_eOptim != optim || key.m_nPilID > last) break;
    // Each interval excludes its pmin and includes its pmax: with (0, 20] and (20, 50], 20 gives
    // interval 1's value and 20.5 interval 2's, while 0 matches none and gives 0.0.
    if (it->second->m_dPMin < power && power <= it->second->m_dPMax) return it->second->m_dValue2;
  }
  return 0.0;
}

const COPLTableRecord* COPLTable::Find(const COPLKey& key) const {
  auto found = m_byKey.find(key);
  return found == m_byKey.end() ? nullptr : found->second;
}

double COPLTable::MidOf(EFamilyType family, EOptimType optim, int pilID, bool& found) const {
  const CPilRecord* r = m_Intervals.Find(family, optim, pilID);
  found = r != nullptr;
  return r ? (r->m_dPMin + r->m_dPMax) * 0.5 : 0.0;
}

int COPLTable::GetPowerInterval(EFamilyType family, EOptimType optim, double p, double& lower, double& upper) {
  if (m_Intervals.GetRecCount() == 0) {
    qordata::MessageBox("GetPowerInterval(): Power limits DB is not loaded.", "QorDataExt error", MB_OK);
    return 0;
  }
  if (m_Intervals.GetMaxPilID() < 1) return 0;
  const CPilRecord* interval = m_Intervals.FindInterval(family, optim, p);
  if (interval == nullptr) return 0;
  const int i = interval->m_nPilID;
  const double pmin = interval->m_dPMin, pmax = interval->m_dPMax, mid = (pmin + pmax) * 0.5;
  // A file may number an interval at either end of the int range: no neighbour lies beyond it.
  const bool hasBelow = i > INT_MIN, hasAbove = i < INT_MAX;
  bool found = false;
  // Midpoint of interval i - 1, or the fallback when there is none, raised to kFloor when
  // negative.
  auto midBelowOr = [&](double fallback) {
    found = false;
    double below = hasBelow ? MidOf(family, optim, i - 1, found) : 0.0;
    if (found) return below;
    return fallback < 0 ? kFloor : fallback;
  };
  // Bottom interval, e.g. (0, 20]: up to its midpoint 10 both points are 10; above it the upper
  // point is the next midpoint, 35 for (20, 50], or pmax when there is no next interval.
  if (pmin <= 0) {
    lower = mid;
    if (p <= mid) {
      upper = mid;
    } else {
      found = false;
      double next = hasAbove ? MidOf(family, optim, i + 1, found) : 0.0;
      upper = found ? next : pmax;
    }
  } else if (pmax >= kTopIntervalStart) {
    const double m = pmin + kStep;
    upper = m;
    lower = p > m ? m : midBelowOr(pmin - kStep);
  } else if (p <= mid) {
    upper = mid;
    lower = midBelowOr(pmin - kStep);
  } else {
    lower = mid;
    const CPilRecord* next = hasAbove ? m_Intervals.Find(family, optim, i + 1) : nullptr;
    if (next == nullptr) {
      upper = pmax + kStep;
    } else {
      upper = next->m_dPMax <= kTopIntervalStart ? (next->m_dPMin + next->m_dPMax) * 0.5 : next->m_dPMin + kStep;
    }
  }
  return 1;
}

COPLTableRecord* COPLTable::GetFirstRecord(int& pos) {
  if (m_byKey.empty()) return nullptr;
  pos = 1;
  return m_byKey.begin()->second;
}

// GetFirstRecord sets pos to 1, and this returns the record at index pos without moving it, so the
// caller advances pos; each call walks pos steps from the start of m_byKey.
COPLTableRecord* COPLTable::GetNextRecord(int& pos) {
  if (pos < 0) pos = 0;
  if (static_cast<size_t>(pos) >= m_byKey.size()) return nullptr;
  return std::next(m_byKey.begin(), pos)->second;
}

COPLTableRecord* COPLTable::GetFirstRecord(RecordIterator& it) const {
  it = m_byKey.begin();
  if (it == m_byKey.end()) return nullptr;
  // The iterator is left on the second record, and GetNextRecord returns the current one without
  // advancing, so the caller increments it.
  return (it++)->second;
}

COPLTableRecord* COPLTable::GetNextRecord(RecordIterator& it) const {
  return it == m_byKey.end() ? nullptr : it->second;
}

// t is used only strictly between x1 and x2, so when x1 == x2 the result is y1 for x <= x1 and y2
// otherwise. With y from 1 to 3 over x from 10 to 20, x = 15 gives t = 0.5 and 2.
double Get2PointsSlidingScale(double y1, double y2, double x, double x1, double x2) {
  const double t = x1 == x2 ? 0.0 : (x - x1) / (x2 - x1);
  if (x <= x1) return y1;
  if (x >= x2) return y2;
  return (1 - t) * y1 + t * y2;
}

double Get4pointsSlidingScale(double q11, double q12, double q21, double q22, double x, double y, double x1,
                              double x2, double y1, double y2) {
  const double tx = x1 == x2 ? 0.0 : (x - x1) / (x2 - x1);
  const double ty = y1 == y2 ? 0.0 : (y - y1) / (y2 - y1);
  auto column = [&](double lowY, double highY) {
    if (y <= y1) return lowY;
    if (y >= y2) return highY;
    return (1 - ty) * lowY + ty * highY;
  };
  // Outside the x range one column is interpolated in y, outside the y range one row in x, and
  // inside both. With q 1, 2, 3, 4 on 0 to 10, (2.5, 7.5) gives columns 1.75 and 3.75, then 2.25.
  if (x <= x1) return column(q11, q12);
  if (x >= x2) return column(q21, q22);
  if (y <= y1) return (1 - tx) * q11 + tx * q21;
  if (y >= y2) return (1 - tx) * q12 + tx * q22;
  return ((1 - ty) * q11 + ty * q12) * (1 - tx) + ((1 - ty) * q21 + ty * q22) * tx;
}
