#include "variables/qor_const.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The library sets the computed constants when it is loaded, before main runs.
TEST(QorConstTest, ComputedConstantsAreExactOnceLoaded) {
  EXPECT_TRUE(SameBits(std::acos(-1.0), CQorConst::PI));
  EXPECT_TRUE(SameBits(std::sqrt(2.0), CQorConst::SQRT2));
}

TEST(QorConstTest, PairedConstantsAgree) {
  EXPECT_EQ(CQorConst::TILDMIN, CQorConst::TILDMAX);
  EXPECT_EQ(CQorConst::PO_PK_HP, CQorConst::PO_PK_LP);
  EXPECT_EQ(CQorConst::DMAXmin_default, CQorConst::DMAXmin_for_JAX22);
  EXPECT_EQ(1e-06, CQorConst::DOUBLE_PRECISION);
}

}  // namespace
