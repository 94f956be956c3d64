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
  const std::string german = RuntimeNameOf("de_DE.UTF-8");
  ASSERT_FALSE(german.empty()) << "the set-up script generates de_DE.UTF-8";
  // The user's locale is the one the environment names, whatever the system.
  ScopedEnv lang("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(german, qordata::SetProcessLocale(""));
  EXPECT_EQ(german, qordata::SetProcessLocale(nullptr));
  EXPECT_STREQ(",", std::localeconv()->decimal_point);
  EXPECT_EQ(german, qordata::SetProcessLocale("de_DE.UTF-8")) << "taken as the host names it";
}
