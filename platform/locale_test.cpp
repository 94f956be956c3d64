#include "platform/locale.h"

#include <gtest/gtest.h>

#include <clocale>

#include "tests/support/temp_dir.h"

TEST(LocaleTest, SwitchesAndReportsTheLocaleInForce) {
  ScopedLocale restore("C");
  EXPECT_EQ("C", qordata::SetProcessLocale("C"));
  // An unavailable locale changes nothing.
  EXPECT_EQ("C", qordata::SetProcessLocale("xx_NOWHERE.none"));
  EXPECT_STREQ("C", std::setlocale(LC_ALL, nullptr));
  ScopedEnv lang("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ("de_DE.UTF-8", qordata::SetProcessLocale("")) << "the set-up script generates de_DE.UTF-8";
  EXPECT_EQ("de_DE.UTF-8", qordata::SetProcessLocale(nullptr));
}
