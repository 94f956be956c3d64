/*
 * Pins the codec's texts and readings against fixed expectations. Most checks run inside
 * InEachLocale, so each passes only if the result is the same under every locale that helper sets.
 * The last test checks the opposite: numbers shown to the user take the locale's separator.
 */
#include "framework/column_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/formatting.h"
#include "framework/formatting_helpers.h"
#include "tests/support/user_locale.h"

namespace {
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The texts the writers make of awkward values are pinned to what printf makes of
// them in the C locale, in any locale: ties to even, values below a rounding half
// in binary, signed zeros, the smallest and largest magnitudes a column meets.
TEST(ColumnCodecTest, WritersPrintAsTheCLocaleDoes) {
  struct Case {
    double value;
    const char* g;           // QorMakeStrValue(value, 24, 0): "%g"
    const char* fixed2;      // QorMakeStrValue(value, 24, 2): "%.2f"
    const char* point1;      // "%#.1f", the capacitor list below 10
    const char* point4;      // "%#.4f", a design's value column
    const char* trimmed0;    // TrimmedNumber(value, 0)
    const char* trimmed2;    // TrimmedNumber(value, 2)
  };
  // The rows are chosen where printf's rounding shows. 0.125 and 0.375 are exact binary halves and
  // round to the even digit (0.12, 0.38), while 2.675 is stored just below its half and gives
  // 2.67.
  const Case cases[] = {
      {0.0, "0", "0.00", "0.0", "0.0000", "0", "0.00"},
      {-0.0, "-0", "-0.00", "-0.0", "-0.0000", "-0", "-0.00"},
      {2.5, "2.5", "2.50", "2.5", "2.5000", "2.5", "2.50"},
      {-3.5, "-3.5", "-3.50", "-3.5", "-3.5000", "-3.5", "-3.50"},
      {1e-7, "1e-07", "0.00", "0.0", "0.0000", "0", "0.00"},
      {-1e-7, "-1e-07", "-0.00", "-0.0", "-0.0000", "-0", "-0.00"},
      {1e15, "1e+15", "1000000000000000.00", "1000000000000000.0", "1000000000000000.0000", "1000000000000000",
       "1000000000000000.00"},
      {1234567, "1.23457e+06", "1234567.00", "1234567.0", "1234567.0000", "1234567", "1234567.00"},
      {123456.5, "123456", "123456.50", "123456.5", "123456.5000", "123456.5", "123456.50"},
      {0.125, "0.125", "0.12", "0.1", "0.1250", "0.125", "0.125"},
      {0.375, "0.375", "0.38", "0.4", "0.3750", "0.375", "0.375"},
      {2.675, "2.675", "2.67", "2.7", "2.6750", "2.675", "2.675"},
      {0.25, "0.25", "0.25", "0.2", "0.2500", "0.25", "0.25"},
      {0.05, "0.05", "0.05", "0.1", "0.0500", "0", "0.05"},
      {1.205, "1.205", "1.21", "1.2", "1.2050", "1.2", "1.205"},
      {0.1234565, "0.123456", "0.12", "0.1", "0.1235", "0.123456", "0.123456"},
      {99.99995, "99.9999", "100.00", "100.0", "99.9999", "99.99995", "99.99995"},
      {2.0000005, "2", "2.00", "2.0", "2.0000", "2", "2.00"},
      {0.0000015, "1.5e-06", "0.00", "0.0", "0.0000", "0", "0.00"},
      {kInf, "inf", "inf", "inf", "inf", "inf", "inf"},
      {-kInf, "-inf", "-inf", "-inf", "-inf", "-inf", "-inf"},
      {kNaN, "nan", "nan", "nan", "nan", "nan", "nan"},
  };
  InEachLocale([&](const char*) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.g);
      // QorMakeStrValue's output is compared with PadColumn of the expected text, so the width-24
      // padding is checked along with the digits.
      EXPECT_EQ(PadColumn(c.g, 24), QorMakeStrValue(c.value, 24, 0));
      EXPECT_EQ(PadColumn(c.fixed2, 24), QorMakeStrValue(c.value, 24, 2));
      EXPECT_EQ(c.point1, PrintNumber("%#.1f", c.value));
      EXPECT_EQ(c.point4, PrintNumber("%#.4f", c.value));
      // With minDecimals 0 the cut falls at the first 0 after the point, not at trailing zeros:
      // 0.05 gives "0" and 1.205 gives "1.2". inf and nan come back whole because they print
      // without a point.
      EXPECT_EQ(c.trimmed0, TrimmedNumber(c.value, 0));
      EXPECT_EQ(c.trimmed2, TrimmedNumber(c.value, 2));
    }
  });
}

// Formats taken from a design file print with a point too, flags and widths kept.
TEST(ColumnCodecTest, FormatsFromFilesPrintWithAPoint) {
  struct Case {
    const char* format;
    double value;
    const char* printed;
  };
  const Case cases[] = {
      {"%6.2f", 5.6022, "  5.60"}, {"%+08.3e", 1234.5, "+1.234e+03"}, {"%#g", 2.5, "2.50000"},
      {"%-8.1f", -0.05, "-0.1    "}, {"%5d", 12.9, "   12"},         {"%G", 1e-10, "1E-10"},
      {"%6.0f", 2500, "  2500"},
  };
  InEachLocale([&](const char*) {
    // The expected texts keep each format's flags and width; the %5d row shows 12.9 cut to 12, not
    // rounded.
    for (const Case& c : cases) EXPECT_EQ(c.printed, qordata::PrintNumberWithFormat(c.format, c.value)) << c.format;
  });
}

TEST(ColumnCodecTest, ReadNumberReadsAsStrtodInTheCLocale) {
  struct Case {
    const char* text;
    double value;
    int used;  // characters the number takes
  };
  // "4,7" stops after one character in every locale, so a comma is never read as the decimal
  // separator. Hex input and an overflowing exponent follow strtod.
  const Case cases[] = {
      {" 4.7", 4.7, 4}, {"4,7", 4, 1},      {"-2.5e3x", -2500, 6}, {"0x10", 16, 4}, {"", 0, 0},
      {"abc", 0, 0},    {".5", 0.5, 2},     {"+1.", 1, 3},         {"1e999", kInf, 5},
  };
  InEachLocale([&](const char*) {
    for (const Case& c : cases) {
      const char* end = nullptr;
      EXPECT_EQ(c.value, ReadNumber(c.text, &end)) << c.text;
      EXPECT_EQ(c.used, end - c.text) << c.text;
    }
    EXPECT_TRUE(std::isnan(ReadNumber("nan")));
  });
}

TEST(ColumnCodecTest, ReadWholeNumberNeedsTheWholeText) {
  struct Case {
    const char* text;
    int ok;
    double value;
  };
  const Case cases[] = {
      {" 4.7", 1, 4.7}, {"4.7 ", 0, -1}, {"4.7x", 0, -1}, {"", 0, -1}, {nullptr, 0, -1},
      {"1e999", 0, -1}, {"-2", 1, -2},   {"4,7", 0, -1},  {"1e-999", 1, 0},
  };
  InEachLocale([&](const char*) {
    for (const Case& c : cases) {
      // -1 is a sentinel that a failing read must leave untouched. "1e-999" passes with 0 because
      // only overflow is rejected.
      double value = -1;
      EXPECT_EQ(c.ok, ReadWholeNumber(c.text, value)) << (c.text ? c.text : "(null)");
      EXPECT_EQ(c.value, value) << (c.text ? c.text : "(null)");
    }
  });
}

TEST(ColumnCodecTest, ColumnsAreCutOutOfTheLine) {
  InEachLocale([&](const char*) {
    // Offsets in this line: 0-3 "012 ", 4-7 "2.5x", 8-9 blanks, 10-13 "name", 14-17 blanks, 18-19
    // "-7". The column at 18 with width 5 is cut short by the end of the line.
    const CString line("012 2.5x  name    -7");
    EXPECT_EQ(12, ReadIntColumn(line, 0, 3));
    EXPECT_EQ(1, ReadIntColumn(line, 0, 2));
    EXPECT_EQ(-7, ReadIntColumn(line, 18, 5));
    EXPECT_EQ(0, ReadIntColumn(line, 40, 3));  // beyond the line
    EXPECT_EQ(0, ReadIntColumn(line, 10, 4));  // not a number
    // Both values lie beyond the int range, so the results are held at INT_MAX and INT_MIN.
    EXPECT_EQ(2147483647, ReadIntColumn("99999999999", 0, 11));
    EXPECT_EQ(-2147483647 - 1, ReadIntColumn("-99999999999", 0, 12));
    EXPECT_EQ(2.5, ReadNumberColumn(line, 3, 5));
    EXPECT_EQ(2.0, ReadNumberColumn(line, 3, 2));  // the column ends the number
    EXPECT_EQ(0.0, ReadNumberColumn(line, 8, 2));  // a blank column
    EXPECT_EQ("  name", ReadTextColumn(line, 8, 8));  // leading blanks belong to the text
    EXPECT_EQ("na", ReadTextColumn(line, 10, 2));
  });
}

TEST(ColumnCodecTest, ColumnsAreMadeToTheirWidth) {
  struct Case {
    const char* text;
    int width;
    const char* column;
  };
  // A negative width counts as 0 and gives an empty column; an empty text becomes all blanks.
  const Case cases[] = {{" ab", 5, " ab  "}, {"abcdef", 3, "abc"}, {"ab", 0, ""}, {"ab", -1, ""}, {"", 2, "  "}};
  for (const Case& c : cases) EXPECT_EQ(c.column, PadColumn(c.text, c.width)) << c.text << " " << c.width;
  InEachLocale([&](const char*) {
    EXPECT_EQ("2.5   ", TrimmedColumn(2.5, 0, 6));
    // 1000.25 trims to 1000.25 with one decimal required, then the 6-wide column cuts it to
    // 1000.2.
    EXPECT_EQ("1000.2", TrimmedColumn(1000.25, 1, 6));
    EXPECT_EQ("12.00 ", TrimmedColumn(12, 2, 6));
  });
}

// What the user sees keeps the same digits, with the user's separator.
TEST(ColumnCodecTest, ShownNumbersUseTheUsersSeparator) {
  InEachLocale([&](const char* name) {
    // Only the C locale uses a point; the test takes every other locale InEachLocale sets to use a
    // comma.
    const std::string separator = std::string(name) == "C" ? "." : ",";
    CString out;
    EXPECT_EQ("2" + separator + "5", GetFormattedDouble(2.5, out, 0));
    EXPECT_EQ("2" + separator + "00", GetFormattedDouble(2.0, out, 2));
    EXPECT_STREQ("-0", GetFormattedDouble(-1e-7, out, 0));
    EXPECT_DOUBLE_EQ(2.3, TrimDouble(2.34, 1));
  });
}
}  // namespace
