// What the tests know of each database kind that its entry in the kinds table
// does not say: a few records as a maintainer would type them, and a header and
// record line in the clear with the text reader's answers to damage. The kinds
// themselves always come from GetDbKinds(); this file only describes them, by
// the table's name, so that a kind changes in one place. A kind the table gains
// without a description here makes every test that asks for it fail.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/db_kinds.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/opt_lim_db.h"
#include "components/power_lim_db.h"
#include "components/trf_db.h"
#include "platform/string_format.h"

// The text reader's answers for a kind whose text form has a header; the lines
// are unquoted and in the clear.
struct SKindTextLines {
  const char* header;
  const char* record;
  std::vector<int> fieldEnds;  // where each column of the record line ends
  int shortestRecord;          // a shorter line is no record
  int textColumn;              // where a text column starts; -1 when there is none
  const char* duplicateText;   // code 77's text for a record line given twice
  int duplicateResult;         // Read's result for a record line given twice
  int headerCode;              // the last error for a header that is refused
  const char* headerText;      // its text, up to the file name that may follow
  const char* recordText;      // a text the binary record stores as a string, or null
  int duplicatesKept;          // of a binary record stored 10000 times
  int duplicatesCode;          // the last error after loading them (77: refused, and the load fails)
  bool writesToArchive;        // false when the database has no text write into an archive
};

struct SKindTestData {
  const char* kind;  // the table's name
  // Adds three records to an empty database of the kind.
  std::function<void(IQorAbstractDB&)> fillThree;
  // For kinds with a header line; the capacitor list has none.
  SKindTextLines lines;
};

namespace kind_test_data {

// Adds a record the database takes over, checked.
template <class DB, class R>
void Adopt(IQorAbstractDB& db, std::unique_ptr<R> record) {
  ASSERT_EQ(1, static_cast<DB&>(db).AddRecord(record.get(), 1));
  record.release();
}

inline void FillCapacitors(IQorAbstractDB& db) {
  for (double v : {4.7, 10.0, 22.0}) {
    CCapacityRecord r(v);
    ASSERT_EQ(1, static_cast<CCapacityDB&>(db).AddRecord(&r, 1));
  }
}

inline void FillDevices(IQorAbstractDB& db) {
  for (int i = 1; i <= 3; ++i) {
    auto r = std::make_unique<CQorCompRec>();
    r->m_nID = i;
    r->m_strName = qordata::FormatString("JAX10%dP", i);
    r->m_dILimitMin = 0.5 * i;
    r->m_dILimitMax = 0.6 * i;
    r->m_dFSMin = 60000;
    r->m_dFSMax = 140000;
    r->m_dBVDSS = 700;
    r->m_eFamily = eFamilyJaxKQ65;
    r->m_dRScale = 1.0;
    Adopt<CQorCompDB>(db, std::move(r));
  }
}

inline void FillEfficiency(IQorAbstractDB& db) {
  for (int i = 1; i <= 3; ++i) {
    auto r = std::make_unique<CQorCompEffRec>();
    r->m_nID = i;
    r->m_nGID = 7;
    r->m_strName = "JAX101P";
    r->m_dVACMin = 85;
    r->m_dVOut = 12;
    r->m_dPOut = 5.5 * i;
    r->m_dEfficiency = 80 + i;
    r->m_dDissip = 0.25 * i;
    Adopt<CCompEffDB>(db, std::move(r));
  }
}

inline void FillCores(IQorAbstractDB& db) {
  for (int i = 1; i <= 3; ++i) {
    auto r = std::make_unique<CTrfRecord>(qordata::FormatString("EE%d", 10 + 3 * i), 19.2 * i, 34.1, 1140, 8.6, 26.2,
                                          1600, 0.2, 0.5);
    r->m_nID = i;
    Adopt<CTrfDB>(db, std::move(r));
  }
}

inline void FillMessages(IQorAbstractDB& db) {
  for (int i = 1; i <= 3; ++i) {
    auto r = std::make_unique<CErrRecord>();
    r->m_nID = i;
    r->m_strName = qordata::FormatString("ERR_%d", i);
    r->m_strDescr = qordata::FormatString("Description %d", i);
    r->m_nMsgType = 48;
    r->m_strText = qordata::FormatString("Warning: value %d is out of range", i);
    Adopt<CErrorDB>(db, std::move(r));
  }
}

inline void FillLimits(IQorAbstractDB& db) {
  const char* names[] = {"BP_MAX", "BP_MIN", "DGOAL"};
  for (int i = 1; i <= 3; ++i) {
    auto r = std::make_unique<COPLRecord>();
    r->m_nID = i;
    r->m_strName = names[i - 1];
    r->m_strDescription = "limit";
    r->m_eFamily = eFamilyJaxKQ65;
    r->m_eOptim = static_cast<EOptimType>(56);
    r->m_nPilID = 1;
    r->m_dValue1 = 1000 + i;
    r->m_dValue2 = 2000 + i;
    Adopt<COptLimDB>(db, std::move(r));
  }
}

inline void FillIntervals(IQorAbstractDB& db) {
  for (int i = 1; i <= 3; ++i) {
    auto r = std::make_unique<CPilRecord>();
    r->m_eFamily = eFamilyJaxKQ65;
    r->m_eOptim = static_cast<EOptimType>(56);
    r->m_nPilID = i;
    r->m_dPMin = 10.0 * (i - 1);
    r->m_dPMax = 10.0 * i;
    Adopt<CPowerLimDB>(db, std::move(r));
  }
}

inline const std::vector<SKindTestData>& All() {
  static const std::vector<SKindTestData> data = {
      {"cap", FillCapacitors, {}},
      {"jax", FillDevices,
       {"Device Param's 4.0.0  12/12/26 21:53:49",
        "100JKQ131P   0.23  0.27  28    34    124   140   700   144     0     ",
        {3, 13, 19, 25, 31, 37, 43, 49, 55, 57, 63, 69}, 69, 3, "Duplicate record ID!\n", 1, 0, "", "JKQ131P", 1, 0, true}},
      {"elf", FillEfficiency,
       {"Efficiency File       4.0.0  12/12/26 21:53:49", "0001141JKQ131    0850051.5   78.3  0.09  ",
        {4, 7, 17, 20, 23, 29, 35, 41}, 1, 7, "", 0, 11, "CCompEffDB::Read - Can't read header of ", "JKQ131", 1,
        77, false}},
      {"trf", FillCores,
       {"Trans. Param's 4.0.0  12/12/26 21:53:49",
        "001EE13                 SFerrona   8-pin H   FE-E13/7/4-K40      2000  17.1  30.2  1130  7.4   14.5  0.3   "
        "0.5   BFE-EE13-8H     PRP",
        {3, 24, 25, 35, 45, 65, 71, 77, 83, 89, 95, 101, 107, 113, 129, 132}, 132, 3, "Duplicate record ID!\n", 1, 0,
        "", "EE13", 1, 0, true}},
      {"err", FillMessages,
       {"Error List File4.0.0  12/12/26 21:53:49",
        "001  VACMIN_LOW     Minimum AC input voltage below the supported range                              "
        "2 vbCritical     Fail: The minimum AC input voltage is below 85 V.",
        {3, 20, 100, 101, 102, 117}, 1, 5, "Duplicate record ID: 1.", 1, 0, "", "VACMIN_LOW", 1, 0, true}},
      {"opl", FillLimits,
       {"Optim Limit    4.0.0  12/12/26 21:53:49             ",
        "0001DGOAL               Duty cycle goal at VMIN       14560010.61  0.55  ",
        {4, 24, 54, 56, 58, 61, 67, 73}, 1, 4, "Duplicated Limit ID \"1\" is not alowed", 1, 0, "", "DGOAL", 10000,
        0, true}},
      {"pil", FillIntervals,
       {"Power Intervals4.0.0  12/12/26 21:53:49", "14560010     10    ", {2, 4, 7, 13, 19}, 1, -1,
        "Duplicate record ID: PilID=1, JAXKQ 130 kHz, . Not allowed.", 0, 0, "", nullptr, 1, 0, true}},
  };
  return data;
}

}  // namespace kind_test_data

// The description of a table's kind; throws when the tests have none, so that
// a new kind cannot slip past the tests that run over the table.
inline const SKindTestData& KindTestData(const SDbKind& kind) {
  for (const SKindTestData& data : kind_test_data::All()) {
    if (std::string(data.kind) == kind.name) return data;
  }
  throw std::logic_error(std::string("no test description for the database kind \"") + kind.name +
                         "\": add one to components/db_kinds_test_support.h");
}

// A database of the kind holding its three records.
inline std::unique_ptr<IQorAbstractDB> MakeSampleDatabase(const SDbKind& kind) {
  std::unique_ptr<IQorAbstractDB> db = kind.create();
  KindTestData(kind).fillThree(*db);
  return db;
}

// Every record's line in the clear, in the database's own order: two databases
// of a kind with a header hold the same records when these are equal.
inline std::vector<std::string> RecordLinesOf(const SDbKind& kind, IQorAbstractDB& db) {
  std::vector<std::string> lines;
  kind.forEach(db, [&lines](const IQorAbstractRecord& record) {
    CString line;
    // MakeLine changes nothing, though it is not declared const.
    const_cast<IQorAbstractRecord&>(record).MakeLine(line, 0);
    lines.push_back(line.str());
  });
  return lines;
}

// Every kind of the table, and those with a binary block, for the suites that
// run over them.
inline std::vector<const SDbKind*> AllDbKinds() {
  std::vector<const SDbKind*> kinds;
  for (const SDbKind& kind : GetDbKinds()) kinds.push_back(&kind);
  return kinds;
}

inline std::vector<const SDbKind*> BinaryDbKinds() {
  std::vector<const SDbKind*> kinds;
  for (const SDbKind& kind : GetDbKinds()) {
    if (kind.hasBinary) kinds.push_back(&kind);
  }
  return kinds;
}

// A parameterised test's name: the kind's own.
inline std::string KindTestName(const ::testing::TestParamInfo<const SDbKind*>& info) { return info.param->name; }
