#include "framework/locale_guard.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/locale.h"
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
  EXPECT_EQ("2,50", CQorLocale::DoubleToString(2.5, 2));
  {
    CQorUserLocale user;
    EXPECT_EQ("2,50", CQorLocale::DoubleToString(2.5, 2));
  }
  EXPECT_EQ("2,50", CQorLocale::DoubleToString(2.5, 2));
}

// Each guard puts back what was in force when it began, so a guard inside another
// (a design read inside the start-up load) leaves the outer one's locale alone.
TEST(LocaleGuardTest, GuardsNest) {
  ScopedEnv lang("LC_ALL", "de_DE.UTF-8");
  const std::string german = RuntimeNameOf("de_DE.UTF-8");
  for (const char* begin : {"C", "de_DE.UTF-8"}) {
    SCOPED_TRACE(begin);
    ScopedLocale start(begin);
    ASSERT_TRUE(start.Ok());
    {
      CQorCLocale outer;
      { CQorCLocale inner; }
      EXPECT_STREQ("C", std::setlocale(LC_ALL, nullptr));
      {
        CQorUserLocale user;
        EXPECT_EQ(german, std::setlocale(LC_ALL, nullptr));
        CQorCLocale innermost;
        EXPECT_STREQ("C", std::setlocale(LC_ALL, nullptr));
      }
      EXPECT_STREQ("C", std::setlocale(LC_ALL, nullptr));
      // A copy puts back the same locale as its original.
      CQorCLocale copy(outer);
    }
    EXPECT_EQ(start.Name(), std::setlocale(LC_ALL, nullptr));
  }
}

// A locale set category by category is put back as it was, not as its first part.
TEST(LocaleGuardTest, AMixedLocaleIsPutBackWhole) {
  ScopedLocale start("C");
  ASSERT_NE(nullptr, std::setlocale(LC_NUMERIC, qordata::RuntimeLocaleName("de_DE.UTF-8")));
  const std::string mixed = std::setlocale(LC_ALL, nullptr);
  { CQorCLocale c; }
  EXPECT_EQ(mixed, std::setlocale(LC_ALL, nullptr));
  EXPECT_STREQ(",", std::localeconv()->decimal_point);
}
