// A Windows host includes the module's header before the system's: both name the
// same bitmap handle. (Built on Windows only.)
#include "QorDataExt.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

TEST(WindowsHostTest, TheModulesHeaderMayComeFirst) {
  CCompPictDB packages;
  ASSERT_EQ(1, packages.Load());
  CPictureRecord* record = packages.Find({eFamilyMivofet2, ePackagePG});
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(static_cast<DWORD>(OBJ_BITMAP), GetObjectType(record->GetBitmap()));
}
