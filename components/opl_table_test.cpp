/*
 * Checks COPLTable against files the fixture writes. Each file-based test writes intervals and
 * matching BP_MAX definitions in binary form to a temporary directory and loads them with
 * LoadOptLimitsTable. It then checks the power points, the limit look-ups, the load errors, the
 * message box and the listing. The name and interpolation tests need no files.
 */
#include "components/opl_table.h"

#include <gtest/gtest.h>

#include "components/opt_lim_db.h"
#include "platform/archive.h"
#include "design/user_rec_db.h"
#include "platform/message_box.h"
#include "tests/support/temp_dir.h"

namespace {
struct Interval {
  int number;
  double pmin, pmax;
};

// Intervals and one limit definition per interval, written to files the table loads.
class OplTableTest : public ::testing::Test {
 protected:
  // Each interval gets one definition, with IDs counting from 1 and Value2 of 1000 times the
  // interval number, so a look-up result shows which interval it came from.
  void WriteFiles(const std::vector<Interval>& intervals, EFamilyType family = eFamilyJaxKQ130,
                  EOptimType optim = eOptimCost) {
    CPowerLimDB pil;
    COptLimDB opl;
    int id = 1;
    for (const Interval& i : intervals) {
      auto record = std::make_unique<CPilRecord>();
      record->m_eFamily = family;
      record->m_eOptim = optim;
      record->m_nPilID = i.number;
      record->m_dPMin = i.pmin;
      record->m_dPMax = i.pmax;
      ASSERT_EQ(1, pil.AddRecord(record.release(), 1));
      auto limit = std::make_unique<COPLRecord>();
      limit->m_nID = id++;
      limit->m_strName = "BP_MAX";
      limit->m_eFamily = family;
      limit->m_eOptim = optim;
      limit->m_nPilID = i.number;
      limit->m_dValue1 = 1;
      limit->m_dValue2 = 1000 * i.number;
      ASSERT_EQ(1, opl.AddRecord(limit.release(), 1));
    }
    StoreBinary(pil, "QorDb$.pil");
    StoreBinary(opl, "QorDb$.opl");
  }

  // The binary form: the text form keeps only two digits of an optimization type.
  void StoreBinary(IQorAbstractDB& db, const char* name) {
    CFile file(dir.File(name).c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    db.Serialize(ar);
    ASSERT_EQ(0, db.GetLastError());
  }

  // The file names are fixed, so each WriteFiles call replaces what the next Load reads.
  int Load(COPLTable& table) {
    return table.LoadOptLimitsTable(dir.File("QorDb$.opl").c_str(), dir.File("QorDb$.pil").c_str());
  }

  TempDir dir;
};
}  // namespace

TEST_F(OplTableTest, PowerIntervalsAroundThePower) {
  WriteFiles({{1, 0, 20}, {2, 20, 50}, {3, 50, 300}});
  COPLTable table;
  ASSERT_EQ(1, Load(table));
  struct Case {
    double p, lower, upper;
  };
  // With (0, 20], (20, 50], (50, 300]: 5 is in the bottom half of the bottom interval, so both
  // points are 10; 40 is in the upper half of interval 2, giving 35 and 175; 55 is at or below 60
  // in the top interval, giving 35 and 60.
  const Case cases[] = {{5, 10, 10}, {15, 10, 35}, {30, 10, 35}, {40, 35, 175}, {55, 35, 60}, {70, 60, 60}};
  for (const Case& c : cases) {
    double lower = -1, upper = -1;
    ASSERT_EQ(1, table.GetPowerInterval(eFamilyJaxKQ130, eOptimCost, c.p, lower, upper)) << c.p;
    EXPECT_DOUBLE_EQ(c.lower, lower) << c.p;
    EXPECT_DOUBLE_EQ(c.upper, upper) << c.p;
  }
  double lower = -1, upper = -1;
  // The test expects no interval for 0 or 301, nor for a family that has none.
  EXPECT_EQ(0, table.GetPowerInterval(eFamilyJaxKQ130, eOptimCost, 0, lower, upper));
  EXPECT_EQ(0, table.GetPowerInterval(eFamilyJaxKQ130, eOptimCost, 301, lower, upper));
  EXPECT_EQ(0, table.GetPowerInterval(eFamilyJaxKQ65, eOptimCost, 30, lower, upper));
}

TEST_F(OplTableTest, SingleAndGappedIntervals) {
  {
    // A lone bottom interval has no next midpoint, so 15 takes pmax 20 as its upper point.
    WriteFiles({{1, 0, 20}});
    COPLTable table;
    ASSERT_EQ(1, Load(table));
    double lower = 0, upper = 0;
    ASSERT_EQ(1, table.GetPowerInterval(eFamilyJaxKQ130, eOptimCost, 15, lower, upper));
    EXPECT_DOUBLE_EQ(10, lower);
    EXPECT_DOUBLE_EQ(20, upper);
  }
  // Interval 2 alone: 10 is below the midpoint 22.5, and 5 - 10 is negative, so the lower point is
  // the floor 0.0001.
  WriteFiles({{2, 5, 40}});
  COPLTable table;
  ASSERT_EQ(1, Load(table));
  double lower = 0, upper = 0;
  ASSERT_EQ(1, table.GetPowerInterval(eFamilyJaxKQ130, eOptimCost, 10, lower, upper));
  EXPECT_DOUBLE_EQ(22.5, upper);
  EXPECT_DOUBLE_EQ(0.0001, lower);
}

TEST_F(OplTableTest, LimitLookups) {
  WriteFiles({{1, 0, 20}, {2, 20, 50}, {3, 50, 300}});
  COPLTable table;
  // Before any load there are no records, so the look-up gives 0.0.
  EXPECT_EQ(0.0, table.GetOptLimitsByID(eFamilyJaxKQ130, eOptimCost, 1028, 30));
  ASSERT_EQ(1, Load(table));
  EXPECT_EQ(3, table.GetCount());
  // 20 is interval 1's upper end and 20.5 is just past it; 0 and 301 lie in no interval.
  const std::pair<double, double> cases[] = {{20, 1000}, {20.5, 2000}, {50, 2000}, {300, 3000}, {0, 0}, {301, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.second, table.GetOptLimitsByID(eFamilyJaxKQ130, eOptimCost, 1028, c.first)) << c.first;
  }
  // Another optimization type and variable 1000 have no records, so both give 0.0.
  EXPECT_EQ(0.0, table.GetOptLimitsByID(eFamilyJaxKQ130, eOptimEfficiency, 1028, 30));
  EXPECT_EQ(0.0, table.GetOptLimitsByID(eFamilyJaxKQ130, eOptimCost, 1000, 30));
  // Find tells a held record from a missing one where a look-up's 0.0 cannot.
  const COPLTableRecord* held = table.Find({eFamilyJaxKQ130, eOptimCost, 2, 1028});
  ASSERT_NE(nullptr, held);
  EXPECT_EQ(2000, held->m_dValue2);
  EXPECT_EQ(20, held->m_dPMin);
  EXPECT_EQ(nullptr, table.Find({eFamilyJaxKQ130, eOptimCost, 4, 1028}));
  EXPECT_EQ(nullptr, table.Find({eFamilyJaxKQ130, eOptimCost, 2, 1000}));
  EXPECT_EQ(nullptr, table.Find({eFamilyJaxKQ130, eOptimEfficiency, 2, 1028}));

  CUserRecDB design;
  ASSERT_EQ(1, design.ReadPSSDT());
  // A power of -1.0 stands for variable 24, so setting it to 30 reaches interval 2.
  design.SetValue(24, 30.0, 1);
  EXPECT_EQ(2000, table.GetOptLimitsByName(&design, 1028, -1.0));
  EXPECT_EQ(0, table.GetOptLimitsByName(&design, 1028, 0.0));
  double lower = 0, upper = 0;
  ASSERT_EQ(1, table.GetPowerInterval(&design, lower, upper));
  EXPECT_DOUBLE_EQ(10, lower);
  EXPECT_DOUBLE_EQ(35, upper);
  EXPECT_EQ(0.0, table.Get4PointsScaleOptLimit(&design, 1, 2));
}

TEST_F(OplTableTest, LoadFailures) {
  WriteFiles({{1, 0, 20}, {2, 20, 50}});
  COPLTable table;
  ASSERT_EQ(1, Load(table));
  // Reloading the same files clashes at definition 1 and adds nothing, so the count stays 2.
  EXPECT_EQ(0, Load(table));  // a second load stops at the first definition
  EXPECT_EQ(2, table.GetCount());

  // The rewritten interval file holds only interval 1, so the definition for interval 2 finds no
  // interval and the load reports 75 with the interval file's name.
  CPowerLimDB pil;
  auto only = std::make_unique<CPilRecord>();
  only->m_eOptim = eOptimCost;
  only->m_nPilID = 1;
  only->m_dPMax = 20;
  ASSERT_EQ(1, pil.AddRecord(only.release(), 1));
  StoreBinary(pil, "QorDb$.pil");
  COPLTable missing;
  EXPECT_EQ(0, Load(missing));
  int code = 0;
  EXPECT_EQ(dir.File("QorDb$.pil"), missing.GetLastError(code).str());
  EXPECT_EQ(75, code);

  COPLTable absent;
  // Neither file exists, so both reads fail and the load returns 0.
  EXPECT_EQ(0, absent.LoadOptLimitsTable(dir.File("none.opl").c_str(), dir.File("none.pil").c_str()));
}

TEST_F(OplTableTest, EmptyIntervalDatabaseTellsTheUser) {
  std::vector<std::string> shown;
  // The handler records caption and text instead of showing a box; it is restored before the
  // assertions so that a failing ASSERT cannot leave it installed.
  MessageBoxHandler previous = SetMessageBoxHandler([&](const char* caption, const char* text, unsigned) {
    shown.push_back(std::string(caption) + "|" + text);
    return IDOK;
  });
  COPLTable table;
  double lower = 0, upper = 0;
  EXPECT_EQ(0, table.GetPowerInterval(eFamilyJaxKQ130, eOptimCost, 10, lower, upper));
  SetMessageBoxHandler(previous);
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ("QorDataExt error|GetPowerInterval(): Power limits DB is not loaded.", shown[0]);
}

TEST_F(OplTableTest, ListingInIdOrder) {
  WriteFiles({{1, 0, 20}, {2, 20, 50}});
  COPLTable table;
  ASSERT_EQ(1, Load(table));
  ASSERT_EQ(1, table.Write(dir.File("listing.txt").c_str()));
  const std::string text = dir.Read("listing.txt");
  // With the empty token the header starts with a quote and " 2.8.0 ", and records 1 and 2 follow
  // on consecutive CRLF lines in ID order.
  EXPECT_EQ(0u, text.find("\" 2.8.0 "));
  EXPECT_NE(std::string::npos, text.find("\"000110280     20    1     1000  \"\r\n\"0002102820    50    1     2000  \""));
}

namespace {
// Makes the protected static VarName2ID callable from the test.
class NameLookup : public COPLTable {
 public:
  using COPLTable::VarName2ID;
};
}  // namespace

TEST(OplTableNamesTest, VariableNamesAreCaseSensitive) {
  EXPECT_EQ(1028, NameLookup::VarName2ID("BP_MAX"));
  EXPECT_EQ(0, NameLookup::VarName2ID("bp_max"));
  EXPECT_EQ(1000, NameLookup::VarName2ID("DGOAL"));
  EXPECT_EQ(0, NameLookup::VarName2ID(nullptr));
}

TEST(SlidingScaleTest, TwoPoints) {
  struct Case {
    double y1, y2, x, x1, x2, expected;
  };
  // x = 15, halfway between 10 and 20, gives 2; with x1 = x2 = 10, x = 12 is past x2 and gives y2,
  // 3.
  const Case cases[] = {{1, 3, 15, 10, 20, 2}, {1, 3, 10, 10, 20, 1}, {1, 3, 25, 10, 20, 3}, {1, 3, 12, 10, 10, 3},
                        {1, 3, 5, 10, 20, 1}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.expected, Get2PointsSlidingScale(c.y1, c.y2, c.x, c.x1, c.x2));
}

TEST(SlidingScaleTest, FourPoints) {
  // q11 = 1 at (0, 0), q12 = 2 at (0, 10), q21 = 3 at (10, 0), q22 = 4 at (10, 10).
  struct Case {
    double x, y, expected;
  };
  // (5, 0) lies on the bottom edge and is interpolated in x alone to 2; (2.5, 7.5) has tx 0.25 and
  // ty 0.75 and gives 2.25.
  const Case cases[] = {
      {-1, -1, 1}, {0, 0, 1},  {0, 10, 2},   {0, 5, 1.5},  {10, 0, 3},  {12, 12, 4},
      {10, 5, 3.5}, {5, 0, 2}, {5, 10, 3},   {5, 5, 2.5},  {2.5, 7.5, 2.25},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.expected, Get4pointsSlidingScale(1, 2, 3, 4, c.x, c.y, 0, 10, 0, 10)) << c.x << "," << c.y;
  }
  // With every point at 5, x <= x1 and y <= y1 are checked first, so the result is q11.
  EXPECT_DOUBLE_EQ(1, Get4pointsSlidingScale(1, 2, 3, 4, 5, 5, 5, 5, 5, 5));
}
