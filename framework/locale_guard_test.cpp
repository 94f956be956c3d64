#include "framework/locale_guard.h"

#include <gtest/gtest.h>

#include <clocale>

#include "tests/support/temp_dir.h"

TEST(LocaleGuardTest, StringToDoubleNeedsTheWholeText) {
  CQorCLocale c;
  struct Case {
    const char* text;
    int ok;
    double value;
  };
  const Case cases[] = {
      {" 4.7", 1, 4.7}, {"4.7 ", 0, -1}, {"4.7x", 0, -1}, {"", 0, -1},
      {"1e999", 0, -1}, {"-2", 1, -2},   {"4,7", 0, -1},
  };
  for (const Case& k : cases) {
    double value = -1;
    EXPECT_EQ(k.ok, CQorLocale::StringToDouble(k.text, value)) << k.text;
    EXPECT_DOUBLE_EQ(k.value, value) << k.text;
  }
  double value = -1;
  EXPECT_EQ(0, CQorLocale::StringToDouble(nullptr, value));
}

TEST(LocaleGuardTest, DecimalCommaLocale) {
  ScopedEnv lang("LC_ALL", "de_DE.UTF-8");
  ScopedLocale german("de_DE.UTF-8");
  ASSERT_TRUE(german.Ok()) << "the set-up script generates de_DE.UTF-8";
  double value = 0;
  EXPECT_EQ(1, CQorLocale::StringToDouble("4,7", value));
  EXPECT_DOUBLE_EQ(4.7, value);
  EXPECT_EQ(0, CQorLocale::StringToDouble("4.7", value));
  EXPECT_EQ("2,50", CQorLocale::DoubleToString(2.5, 2));
  {
    CQorCLocale c;
    EXPECT_EQ("2.50", CQorLocale::DoubleToString(2.5, 2));
    EXPECT_EQ(1, CQorLocale::StringToDouble("4.7", value));
  }
  // The C guard leaves the user's default locale, not the one it replaced.
  EXPECT_EQ("2,50", CQorLocale::DoubleToString(2.5, 2));
  {
    CQorUserLocale user;
    EXPECT_EQ("2,50", CQorLocale::DoubleToString(2.5, 2));
  }
  EXPECT_EQ("2.50", CQorLocale::DoubleToString(2.5, 2));
}
