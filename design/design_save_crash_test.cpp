// Saving a design is all-or-nothing: a save killed at any moment leaves the
// previous design or the new one, complete, under the target name, and a save
// that finishes leaves no temporary file behind.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/design_fixtures.h"
#include "design/user_rec_db.h"
#include "tests/support/killed_child.h"
#include "tests/support/temp_dir.h"

namespace {

// Input variables with the values that tell the two designs apart: every one
// differs, so a mix of the two would show.
struct Variable {
  int id;
  double before;
  double after;
};
const Variable kVariables[] = {{1, 85, 90},       {2, 265, 250},   {3, 50, 60},      {4, 100000, 66000},
                               {25, 80, 75},      {26, 0.5, 0.6},  {27, 12, 15},     {28, 0.003, 0.005},
                               {30, 47, 100},     {63, 0.19, 0.4}, {64, 2.8, 4.1},   {149, 0.7, 0.5},
                               {170, 0.5, 0.8}};

void Fill(CUserRecDB& design, bool after) {
  ASSERT_TRUE(design.CopyRecords(LoadedTemplate()));
  for (const Variable& v : kVariables) {
    const double value = after ? v.after : v.before;
    design.SetValue(v.id, value, 1);  // 0 when the template holds the value already
    ASSERT_EQ(value, design.GetValue(v.id)) << v.id;
  }
}

// True when the design holds every value of one side.
bool HoldsSide(const CUserRecDB& design, bool after) {
  for (const Variable& v : kVariables) {
    if (design.GetValue(v.id) != (after ? v.after : v.before)) return false;
  }
  return true;
}

class DesignSaveCrashTest : public ::testing::TestWithParam<const char*> {
 protected:
  std::string Target() const { return dir.File(std::string("design") + GetParam()); }
  TempDir dir;
};

TEST_P(DesignSaveCrashTest, KilledSavesLeaveOneWholeDesign) {
  CUserRecDB before, after;
  Fill(before, false);
  Fill(after, true);
  const std::string target = Target();
  ASSERT_EQ(1, before.Write(target.c_str()));
  const auto once = TimeOf([&] { after.Write(target.c_str()); });

  int interrupted = 0;
  for (int point = 0; point < 30; ++point) {
    // From a fraction of one save to a few of them, so that the kill meets every
    // stage of a save: creating, writing, flushing and renaming the file.
    const auto delay = once * (point + 1) / 8 + std::chrono::microseconds(100 * point);
    ASSERT_TRUE(RepeatUntilKilled(
        target,
        [&](const std::string& file) {
          after.Write(file.c_str());
          before.Write(file.c_str());
        },
        delay));
    interrupted += RemoveTemporaryFiles(dir.path()) > 0 ? 1 : 0;
    CUserRecDB back;
    ASSERT_EQ(1, back.Read(target.c_str())) << "kill point " << point;
    EXPECT_TRUE(HoldsSide(back, false) || HoldsSide(back, true)) << "kill point " << point;
  }
  // Otherwise no kill met a save while it wrote, and the proof would be empty.
  EXPECT_GT(interrupted, 0);
}

TEST_P(DesignSaveCrashTest, FinishedSaveLeavesNoTemporaryFile) {
  CUserRecDB before, after;
  Fill(before, false);
  Fill(after, true);
  const std::string target = Target();
  ASSERT_EQ(1, before.Write(target.c_str()));
  ASSERT_EQ(1, after.Write(target.c_str()));
  EXPECT_EQ(0, RemoveTemporaryFiles(dir.path()));
  CUserRecDB back;
  ASSERT_EQ(1, back.Read(target.c_str()));
  EXPECT_TRUE(HoldsSide(back, true));
}

INSTANTIATE_TEST_SUITE_P(Formats, DesignSaveCrashTest, ::testing::Values(".UDF", ".udx"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param + 1);
                         });

}  // namespace
