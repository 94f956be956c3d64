/*
 * Keeps a sorted set of distinct doubles read from a text file with one number per line. The set
 * can be written back as plain lines or as quoted archive lines, and GetC, GetNextC and GetPrevC
 * search it. Record calls work on bare values. GetRecord answers by position from m_ordered, a
 * vector copy that is rebuilt lazily and emptied by every change.
 */
#include "components/capacity_db.h"

#include <cmath>

#include "framework/column_codec.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/module.h"
#include "platform/string_format.h"

namespace {
const char kDefaultFile[] = "CList$.qor";
}

int CCapacityDB::Read() {
  CString folder = qordata::GetApplicationFolder();
  // With no application folder there is nothing to read: 0, and the list is not cleared.
  if (folder.IsEmpty()) return 0;
  return Read(folder + "/" + kDefaultFile);
}

int CCapacityDB::Write() { return Write(kDefaultFile); }

int CCapacityDB::Read(const char* fileName) {
  if (fileName == nullptr) return Read();
  // Cleared before opening, so a missing file leaves the list empty and returns 0.
  Clear();
  if (!OpenTextSource(fileName)) return 0;
  // The list has no header line.
  ReadLines(0, [this](const CString& line) {
    // The whole line must be the number, with a point in any locale: a NUL byte
    // would hide the rest of it. A NaN has no place in an ordered list of values.
    double value = 0.0;
    if (line.str().find('\0') != std::string::npos || !ReadWholeNumber(line, value) || std::isnan(value)) {
      return ELineVerdict::kNotARecord;
    }
    // A repeated value is counted as held and is not added a second time.
    return m_values.insert(value).second ? ELineVerdict::kTaken : ELineVerdict::kHeld;
  });
  m_pDataFile->CloseFile();
  return 1;
}

CString CCapacityDB::FormatValue(double value) {
  // At most 80 characters: "%#.1f" of a very negative value is longer.
  return (value >= 10.0 ? PrintNumber("%g", value) : PrintNumber("%#.1f", value)).Left(80);
}

int CCapacityDB::Write(const char* fileName) {
  SetFileName(fileName);
  if (!m_pDataFile->OpenFileWrite()) return 0;
  for (double value : m_values) {
    // Zero is never written, so a 0 in the set does not survive a write and a read.
    if (value != 0.0) m_pDataFile->WriteString(FormatValue(value), 0);
  }
  return m_pDataFile->CloseFile();
}

int CCapacityDB::Write(CArchive& ar) {
  try {
    for (double value : m_values) {
      if (value != 0.0) ar.WriteString("\"" + FormatValue(value) + "\"\r\n");
    }
  } catch (CException& e) {
    char text[255];
    e.GetErrorMessage(text, sizeof text);
    // Any archive exception becomes error 70, carrying the exception's own text.
    return SetLastError(70, text);
  }
  return 1;
}

IQorAbstractRecord* CCapacityDB::GetRecord(unsigned int index) {
  if (index >= m_values.size()) return nullptr;
  // A size mismatch is how a change is detected, because every change empties m_ordered.
  if (m_ordered.size() != m_values.size()) m_ordered.assign(m_values.begin(), m_values.end());
  return new CCapacityRecord(m_ordered[index]);
}

int CCapacityDB::AddRecord(CCapacityRecord* r, int) {
  if (r == nullptr) return 0;
  // A duplicate returns 0 without setting an error.
  if (!m_values.insert(r->m_dValue).second) return 0;
  m_ordered.clear();
  return 1;
}

int CCapacityDB::UpdateRecord(CCapacityRecord* oldRecord, CCapacityRecord* newRecord) {
  if (oldRecord == nullptr || newRecord == nullptr) return 0;
  // Equal values succeed at once, even when the value is not in the set.
  if (oldRecord->m_dValue == newRecord->m_dValue) return 1;
  if (!m_values.count(oldRecord->m_dValue) || m_values.count(newRecord->m_dValue)) {
    return SetLastError(77, "Duplicate record is not allowed.");
  }
  m_values.erase(oldRecord->m_dValue);
  m_values.insert(newRecord->m_dValue);
  m_ordered.clear();
  return 1;
}

int CCapacityDB::DeleteRecord(CCapacityRecord* r) {
  if (r == nullptr) return 0;
  if (m_values.erase(r->m_dValue) == 0) {
    return SetLastError(76, qordata::FormatString("Requested record \"%g\" was not found in DB.", r->m_dValue));
  }
  m_ordered.clear();
  return 1;
}

// The walks stop at a value of 0, keeping what they held, as the list always has.
double CCapacityDB::GetC(double x) const {
  // With {1, 2.2, 4.7, 10, 22}, GetC(3) passes 1 and 2.2 and stops at 4.7. GetC(100) runs off the
  // end and keeps 22. On an empty set all three walks return 0.0.
  double held = 0.0;
  for (double value : m_values) {
    if (value == 0.0) return held;
    held = value;
    if (value >= x) return held;
  }
  return held;
}

double CCapacityDB::GetNextC(double x) const {
  double held = 0.0;
  for (double value : m_values) {
    if (value == 0.0) return held;
    held = value;
    if (value > x) return held;
  }
  return held;
}

double CCapacityDB::GetPrevC(double x) const {
  double held = 0.0;
  for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) {
    if (*it == 0.0) return held;
    held = *it;
    // GetPrevC(0.5) on {1, 2.2, 4.7, 10, 22} walks down 22, 10, 4.7, 2.2, 1 without finding a
    // value below 0.5, and keeps 1, the smallest.
    if (*it < x) return held;
  }
  return held;
}
