// What a writer puts into a file in place of some of a design's own values: the
// cached selections (in the file's numbering for the text form) and the custom
// cores. Each is stored into a copy of its variable by the rules a stored value
// follows (a frozen variable keeps its value unless forced; a change below the
// equality tolerance is none), so the file holds exactly what storing the value
// would have made, while the design itself stays as it was.
#pragma once

#include <cstdint>
#include <map>

#include "design/udf_record.h"

class CUserRecDB;

class CWrittenValues {
 public:
  explicit CWrittenValues(const CUserRecDB& design) : m_design(design) {}

  // As CUserRecDB::SetValue and SetStrValue, on the copy the file sees; 0 when
  // the design has no such variable or nothing changes.
  int SetValue(int id, double v, int force);
  int SetStrValue(int id, const char* text);

  // The variable as the file shows it: its copy when a value was stored, else the
  // design's own record.
  CUDFRecord& Written(CUDFRecord& record);

 private:
  CUDFRecord* Copy(int id);

  const CUserRecDB& m_design;
  std::map<uint32_t, CUDFRecord> m_copies;
};
