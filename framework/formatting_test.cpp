/*
 * Checks the column formatters and number helpers with fixed cases. These include widths shorter
 * than the text, zero and negative counts, a null text, and a decimal comma in the input.
 * Expectations for GetFormattedDouble pass through Shown, since its output follows the locale in
 * force.
 */
#include "framework/formatting.h"
#include "tests/support/user_locale.h"

#include <gtest/gtest.h>

TEST(FormattingTest, IntegerColumns) {
  struct Case {
    int value, width, digits;
    const char* expected;
  };
  // -5 with 3 digits: "000-5" keeps its last three characters "0-5" and is padded to 4. 42 with 3
  // digits gives "042", which is cut to width 1, leaving "0".
  const Case cases[] = {
      {7, 5, 3, "007  "}, {1234, 5, 3, "234  "}, {7, 5, 0, "     "}, {14, 2, 2, "14"},
      {-5, 4, 3, "0-5 "}, {999, 3, 3, "999"},    {42, 1, 3, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, QorMakeStrValue(c.value, c.width, c.digits)) << c.value;
}

TEST(FormattingTest, DoubleAndTextColumns) {
  EXPECT_EQ("2.50  ", QorMakeStrValue(2.5, 6, 2));
  EXPECT_EQ("2.5   ", QorMakeStrValue(2.5, 6, 0));
  EXPECT_EQ("1.2345", QorMakeStrValue(1234567.0, 6, 0));  // "%g" gives 1.23457e+06, cut to 6
  EXPECT_EQ("Abc  ", QorMakeStrValue("  Abc", 5));
  EXPECT_EQ("Abcde", QorMakeStrValue("Abcdefg", 5));
  EXPECT_EQ("     ", QorMakeStrValue(static_cast<const char*>(nullptr), 5));
}

TEST(FormattingTest, PaddingHelpers) {
  CString s("ab");
  AddSpaces(s, 2);
  EXPECT_EQ("ab  ", s);
  AddSpaces(s, -1);
  AddLeadingZeroes(s, 3);
  EXPECT_EQ("000ab  ", s);
  AddLeadingZeroes(s, 0);
  EXPECT_EQ("000ab  ", s);
}

TEST(FormattingTest, NumberHelpers) {
  CString s("abc12,5xyz");
  EXPECT_EQ("12.5", GetNumString(s));
  EXPECT_EQ("xyz", s);
  CString none("no digits");
  EXPECT_EQ("", GetNumString(none));
  EXPECT_EQ("", none);

  struct Case {
    double value;
    int minDecimals;
    const char* expected;
  };
  // 1.2050 gives "1.2" because trimming stops at the first zero once the minimum decimals are
  // written.
  const Case cases[] = {{2.0, 0, "2"}, {2.0, 2, "2.00"}, {1.25, 0, "1.25"}, {1.2050, 0, "1.2"}, {-3.5, 0, "-3.5"}};
  for (const Case& c : cases) {
    CString out;
    EXPECT_EQ(Shown(c.expected), GetFormattedDouble(c.value, out, c.minDecimals)) << c.value;
  }
  EXPECT_DOUBLE_EQ(2.3, TrimDouble(2.34, 1));
  EXPECT_DOUBLE_EQ(3.0, TrimDouble(2.5001, 0));
}
