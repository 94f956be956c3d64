/*
 * Checks CUDFRecord through its public interface, using template lines and a loaded design from
 * the support fixtures. The tests cover construction, the fixed-column user data line (reading,
 * writing, enciphering, and short or empty input), the frozen-flag and tolerance rules of
 * SetValue, limit clamping, formatted output in every mode under each locale, SI conversion
 * through an owning design, and the binary block's layout and failed reads. A final test passes
 * malformed and oversized formats through the binary block and requires every formatter to give
 * bounded output. Records that need SI units point to an SiOwner design, which must outlive that
 * use.
 */
#include "design/udf_record.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/design_fixtures.h"
#include "design/user_rec_db.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "tests/support/user_locale.h"

namespace {

// Record ID 5 of the float kind with limits 0 to 100 and default 0; the format also prints
// DefaultText and ValueText at construction, so 3.14159 under "%6.2f" gives "  3.14".
CUDFRecord FloatRecord(double value, const char* format = "%6.2f") {
  return CUDFRecord(5, "VO", "Output Voltage Main, V", UDF_FLOAT, format, 0, 100, 0, value, 0);
}

// A design in SI units for records to belong to.
struct SiOwner {
  // With SI on, each record given this design through SetUDF converts its unit-dependent reads and
  // writes; the record keeps only the pointer.
  SiOwner() { design.SetSIUnits(1); }
  CUserRecDB design;
};

TEST(UdfRecordTest, ConstructorsFillTheDocumentedDefaults) {
  CUDFRecord fresh;
  EXPECT_EQ(999u, fresh.GetID());
  EXPECT_STREQ("NewVar", fresh.GetName());
  EXPECT_STREQ("New UDF variable", fresh.m_strDescription);
  EXPECT_EQ(UDF_INTEGER, fresh.m_eType);
  EXPECT_STREQ("999", fresh.GetStringValue());
  EXPECT_STREQ("%g", fresh.GetFormatUS());
  EXPECT_STREQ("%g", fresh.GetFormatSI());

  CUDFRecord floating = FloatRecord(3.14159);
  EXPECT_STREQ("  3.14", floating.GetStringValue());
  EXPECT_STREQ("  0.00", floating.m_strDefaultText);
  EXPECT_STREQ("%6.2f", floating.GetFormatSI());

  // The integer kind truncates toward zero when printing at construction: 2.7 gives "2" and -7.9
  // gives "-7", each padded to width 6.
  CUDFRecord integer(4, "FS", "Switching Frequency, Hz", UDF_INTEGER, "%6d", 0, 1, -7.9, 2.7, 0);
  EXPECT_STREQ("     2", integer.GetStringValue());
  EXPECT_STREQ("    -7", integer.m_strDefaultText);

  CUDFRecord text(148, "JAXNAME", "Jaxfet Name", UDF_TEXT, "%10s", 0, 0, 0, 0, 0);
  EXPECT_STREQ("", text.GetStringValue());
  EXPECT_STREQ("", text.m_strDefaultText);
}

TEST(UdfRecordTest, TypeCharactersMapBothWays) {
  EXPECT_EQ('I', CUDFRecord::GetCharVType(UDF_INTEGER));
  EXPECT_EQ('F', CUDFRecord::GetCharVType(UDF_FLOAT));
  EXPECT_EQ('T', CUDFRecord::GetCharVType(UDF_TEXT));
  // Any type value beyond the three kinds maps to 'T', and GetVType is case sensitive, so a
  // lowercase 'i' reads as text.
  EXPECT_EQ('T', CUDFRecord::GetCharVType(static_cast<UDF_TYPE>(7)));
  EXPECT_EQ(UDF_FLOAT, CUDFRecord::GetVType('F'));
  EXPECT_EQ(UDF_INTEGER, CUDFRecord::GetVType('I'));
  EXPECT_EQ(UDF_TEXT, CUDFRecord::GetVType('T'));
  EXPECT_EQ(UDF_TEXT, CUDFRecord::GetVType('i'));
}

TEST(UdfRecordTest, TemplateFirstLineRoundTripsWithValueReprinted) {
  const std::string line = TemplateLine(1);
  ASSERT_EQ(107u, line.size());
  CUDFRecord r;
  ASSERT_EQ(1, r.ParseLine(line.c_str(), 0));
  EXPECT_EQ(1u, r.GetID());
  EXPECT_STREQ("VACMIN", r.GetName());
  EXPECT_STREQ("Min Input AC Voltage, V", r.m_strDescription);
  EXPECT_EQ(UDF_INTEGER, r.m_eType);
  EXPECT_STREQ("%4.0d", r.GetFormatUS());
  EXPECT_EQ(25, r.GetMinValue());
  EXPECT_EQ(325, r.GetMaxValue());
  EXPECT_EQ(85, r.GetDefaultValue());
  EXPECT_EQ(85, r.GetValue());
  EXPECT_EQ(0, r.m_bIsOutput);
  EXPECT_EQ(0, r.m_bAuxFlag);
  EXPECT_EQ(0, r.GetUserSet());

  CString made;
  ASSERT_EQ(1, r.MakeLine(made, 0));
  // The template line has 107 characters; MakeLine appends one more column and rewrites the value
  // columns 84 to 104 as the value with four decimals, left-aligned, so "85" becomes "85.0000"
  // plus 14 spaces.
  const std::string expected = line.substr(0, 84) + "85.0000              " + line.substr(105) + " ";
  EXPECT_EQ(108, made.GetLength());
  EXPECT_EQ(expected, made.str());
}

TEST(UdfRecordTest, FlagColumnsAndEncipheredLines) {
  // Column 106 set to 'F' together with the helper's flag sets all three flags; enciphering hides
  // the name "PO1", and ParseLine given 1 reads it back with the value reprinted to four decimals.
  std::string line = WithValue(TemplateLine(18), "12.5", true);
  line[106] = 'F';
  CUDFRecord r;
  ASSERT_EQ(1, r.ParseLine(line.c_str(), 0));
  EXPECT_EQ(1, r.m_bIsOutput);
  EXPECT_EQ(1, r.m_bAuxFlag);
  EXPECT_EQ(1, r.GetUserSet());
  EXPECT_EQ(12.5, r.GetValue());

  CString enciphered;
  ASSERT_EQ(1, r.MakeLine(enciphered, 1));
  EXPECT_NE(std::string::npos, line.find("PO1"));
  EXPECT_EQ(std::string::npos, enciphered.str().find("PO1"));
  CUDFRecord back;
  ASSERT_EQ(1, back.ParseLine(enciphered, 1));
  EXPECT_STREQ("PO1", back.GetName());
  EXPECT_STREQ("12.5000", back.GetStringValue());
  EXPECT_EQ(1, back.m_bAuxFlag);
  EXPECT_EQ(1, back.GetUserSet());
}

TEST(UdfRecordTest, TypeColumnChoosesKindAndFormat) {
  struct Case {
    char type;
    const char* digits;
    UDF_TYPE kind;
    const char* format;
  } cases[] = {
      {'F', "6.2 ", UDF_FLOAT, "%6.2f"}, {'F', "6,2 ", UDF_FLOAT, "%6.2f"}, {'I', "4   ", UDF_INTEGER, "%4d"},
      {'T', "10  ", UDF_TEXT, "%10s"},   {'X', "6.2 ", UDF_TEXT, "%s"},     {'I', "    ", UDF_INTEGER, "%d"},
  };
  for (const Case& c : cases) {
    // Column 38 holds the type letter and columns 39 to 42 the width and precision; a comma counts
    // as the decimal point, an unknown letter gives the text kind with a bare "%s", and blank
    // digits give a bare conversion.
    std::string line = TemplateLine(5);
    line[38] = c.type;
    line.replace(39, 4, c.digits);
    CUDFRecord r;
    ASSERT_EQ(1, r.ParseLine(line.c_str(), 0));
    EXPECT_EQ(c.kind, r.m_eType) << c.type << c.digits;
    EXPECT_STREQ(c.format, r.GetFormatUS()) << c.type << c.digits;
  }
}

TEST(UdfRecordTest, NullEmptyAndShortLines) {
  CUDFRecord r = FloatRecord(1.5);
  // A null or empty line returns 0 and leaves every field as it was.
  EXPECT_EQ(0, r.ParseLine(nullptr, 0));
  EXPECT_EQ(0, r.ParseLine("", 0));
  EXPECT_STREQ("VO", r.GetName());
  EXPECT_EQ(1.5, r.GetValue());

  CUDFRecord shortLine;
  // A line holding only a three-digit ID and a name still parses; the missing columns give the
  // text kind, "%s" and value 0.
  ASSERT_EQ(1, shortLine.ParseLine("042JAXID", 0));
  EXPECT_EQ(42u, shortLine.GetID());
  EXPECT_STREQ("JAXID", shortLine.GetName());
  EXPECT_EQ(UDF_TEXT, shortLine.m_eType);
  EXPECT_STREQ("%s", shortLine.GetFormatUS());
  EXPECT_EQ(0, shortLine.GetValue());
}

TEST(UdfRecordTest, TextRecordLineCarriesTexts) {
  CUDFRecord r(148, "JAXNAME", "Jaxfet Name", UDF_TEXT, "%10s", 0, 0, 0, 0, 0);
  r.m_strDefaultText = "none";
  r.SetStringValue("  KQ224");
  CString line;
  // A text record writes DefaultText and ValueText into the number columns, with the leading
  // spaces of "  KQ224" dropped.
  ASSERT_EQ(1, r.MakeLine(line, 0));
  EXPECT_EQ("148JAXNAME   Jaxfet Name              T10  0         0         none                 KQ224             "
            "   I  ",
            line.str());
  // A format with no width or precision digits leaves the digit columns blank after the type
  // letter.
  r.SetFormatUS("free");
  ASSERT_EQ(1, r.MakeLine(line, 0));  // into the same string: the new line replaces the old
  EXPECT_EQ(108, line.GetLength());
  EXPECT_EQ("T   ", line.str().substr(39, 4));
}

TEST(UdfRecordTest, SetValueHonoursFrozenFlagAndPrecision) {
  CUDFRecord r = FloatRecord(0);
  // From 0, a step of 0.9e-6 is no change (returns 0, value kept) while 1e-6 is taken; a taken
  // value rewrites ValueText with four decimals, not with the record's format.
  EXPECT_EQ(0, r.SetValue(0.9e-6, 0));
  EXPECT_EQ(0, r.GetValue());
  EXPECT_EQ(1, r.SetValue(1e-6, 0));
  EXPECT_EQ(1e-6, r.GetValue());
  EXPECT_EQ(1, r.SetValue(2.5, 0));
  EXPECT_STREQ("2.5000", r.GetStringValue());

  // In both calls here SetUserSet returns the flag as it stood before the call; while frozen,
  // SetValue and SetValueUnits both refuse unless forced.
  EXPECT_EQ(0, r.SetUserSet(1));
  EXPECT_EQ(0, r.SetValue(7, 0));
  EXPECT_EQ(2.5, r.GetValue());
  EXPECT_EQ(0, r.SetValueUnits(7, 0));
  EXPECT_EQ(1, r.SetValue(7, 1));
  EXPECT_EQ(7, r.GetValue());
  EXPECT_EQ(1, r.SetUserSet(0));

  r.m_dDefault = 4;
  EXPECT_FALSE(r.IsDefault());
  // SetAsDefault goes through the frozen rule with the default as the new value.
  EXPECT_EQ(1, r.SetAsDefault(0));
  EXPECT_TRUE(r.IsDefault());
}

TEST(UdfRecordTest, ValueReadAsNanCanBeReplaced) {
  CUDFRecord r;
  ASSERT_EQ(1, r.ParseLine(WithValue(TemplateLine(5), "nan").c_str(), 0));
  ASSERT_TRUE(std::isnan(r.GetValue()));
  // Setting NaN over a NaN value counts as no change, while any number replaces it.
  EXPECT_EQ(0, r.SetValue(std::nan(""), 0));
  EXPECT_EQ(1, r.SetValue(3, 0));
  EXPECT_EQ(3, r.GetValue());
}

TEST(UdfRecordTest, SetDefaultValueComparesFourDecimals) {
  CUDFRecord r = FloatRecord(0);
  r.m_dDefault = 1;
  // The comparison is made at four decimals: 1.00004 matches 1 and is refused, while 1.0001
  // differs and is stored with DefaultText rewritten.
  EXPECT_EQ(0, r.SetDefaultValue(1.00004));
  EXPECT_EQ(1, r.GetDefaultValue());
  EXPECT_EQ(1, r.SetDefaultValue(1.0001));
  EXPECT_EQ(1.0001, r.GetDefaultValue());
  EXPECT_STREQ("1.0001", r.m_strDefaultText);
}

TEST(UdfRecordTest, LimitChecks) {
  struct Case {
    double value;
    int limits, min, max;  // results of CheckLimits, CheckMinLimit, CheckMaxLimit
    double after;
  } cases[] = {
      {-1, 0, 1, 0, 0}, {0, 1, 0, 0, 0}, {5, 1, 0, 0, 5}, {10, 1, 0, 0, 10}, {11, 0, 0, 1, 10},
  };
  for (const Case& c : cases) {
    CUDFRecord r(5, "VO", "", UDF_FLOAT, "%6.2f", 0, 10, 0, c.value, 0);
    const CString text = r.GetStringValue();
    CUDFRecord low = r, high = r;
    // With limits 0 to 10, CheckLimits returns 1 when the value is inside (bounds included),
    // CheckMinLimit when it was below and CheckMaxLimit when it was above; an out-of-range value
    // moves to the bound it crossed, and ValueText is not rewritten.
    EXPECT_EQ(c.limits, r.CheckLimits()) << c.value;
    EXPECT_EQ(c.after, r.GetValue()) << c.value;
    EXPECT_EQ(text, r.GetStringValue()) << c.value;
    EXPECT_EQ(c.min, low.CheckMinLimit()) << c.value;
    EXPECT_EQ(c.max, high.CheckMaxLimit()) << c.value;
    // In-range cases have min 0, so the unchanged high copy gives the expected value.
    EXPECT_EQ(c.after, c.min ? low.GetValue() : high.GetValue()) << c.value;
  }
}

TEST(UdfRecordTest, CompareValueUsesTheDisplayFormat) {
  CUDFRecord r = FloatRecord(1.234);
  // Under "%6.2f" both 1.234 and 1.2349 show as 1.23, so they are equal, while 1.236 shows as
  // 1.24; the integer kind truncates 5.2 and 5.9 to 5, so only 6 differs.
  EXPECT_EQ(0, r.CompareValue(1.2349));
  EXPECT_EQ(1, r.CompareValue(1.236));
  CUDFRecord i(4, "FS", "", UDF_INTEGER, "%6d", 0, 1, 0, 5.2, 0);
  EXPECT_EQ(0, i.CompareValue(5.9));
  EXPECT_EQ(1, i.CompareValue(6));
}

TEST(UdfRecordTest, SiConversionsByVariable) {
  SiOwner si;
  CUDFRecord cma(79, "CMA", "", UDF_INTEGER, "%4d", 200, 500, 350, 350, 1);
  EXPECT_EQ(0, cma.IsSIUnits());
  // Without an owner IsSIUnits is 0, so mode 101 prints the US value 350.
  EXPECT_STREQ("350", cma.GetFormattedString(101));
  cma.SetUDF(&si.design);
  EXPECT_EQ(1, cma.IsSIUnits());
  EXPECT_STREQ("%6.2f", cma.GetFormat(0));
  // Variable 79 converts reciprocally: 350 US gives 10000/(350*5.1), about 5.602, printed "  5.60"
  // by its SI format.
  EXPECT_STREQ("  5.60", cma.PrintWithFormat(cma.GetFormat(0), cma.GetValueUnits()));
  // Mode 101 goes by the kind, and CMA is an integer variable.
  EXPECT_STREQ("5", cma.GetFormattedString(101));
  EXPECT_EQ(Shown("5.60"), cma.GetFormattedString(22).str());
  EXPECT_EQ(Shown("5.6"), cma.GetFormattedString(12).str());
  // GetMinValueUnits converts m_dMin as it is, so under this decreasing conversion it returns the
  // larger bound, about 9.80.
  EXPECT_NEAR(10000 / (200 * 5.1), cma.GetMinValueUnits(), 1e-12);
  EXPECT_EQ(1, cma.SetValueUnits(5, 0));
  // SetValueUnits applies the inverse: 5 SI stores 10000/(5*5.1), about 392.2 US.
  EXPECT_NEAR(10000 / (5 * 5.1), cma.GetValue(), 1e-9);

  CUDFRecord bm(76, "BM", "", UDF_INTEGER, "%5d", 0, 3000, 0, 1000, 1);
  bm.SetUDF(&si.design);
  // Variable 76 scales by ten: 1000 US reads as 100, the 3000 limit as 300, and 50 SI stores 500;
  // its SI format comes from the conversion, not from "%5d".
  EXPECT_EQ(100, bm.GetValueUnits());
  EXPECT_EQ(300, bm.GetMaxValueUnits());
  EXPECT_STREQ("%6.0f", bm.GetFormatSI());
  EXPECT_EQ(Shown("100.0000"), bm.GetFormattedString(24).str());
  EXPECT_EQ(1, bm.SetValueUnits(50, 0));
  EXPECT_EQ(500, bm.GetValue());

  CUDFRecord awg(104, "AWGS3", "", UDF_INTEGER, "%4d", 0, 40, 0, 24, 1);
  awg.SetUDF(&si.design);
  EXPECT_STREQ("%6.4f", awg.GetFormatSI());
  const double mm = awg.GetValueUnits();
  EXPECT_NEAR(8.3466 * std::exp(-0.1165 * 24), mm, 1e-12);
  // Stepping to mm+1 first makes the return to mm a real change, so the inverse must land back on
  // 24 within 1e-9.
  EXPECT_EQ(1, awg.SetValueUnits(mm + 1, 0));
  EXPECT_EQ(1, awg.SetValueUnits(mm, 0));
  EXPECT_NEAR(24, awg.GetValue(), 1e-9);

  CUDFRecord plain(5, "VO", "", UDF_FLOAT, "%6.2f", 0, 100, 0, 12, 0);
  plain.SetUDF(&si.design);
  // An ID without a conversion keeps the same value and format in SI as in US.
  EXPECT_EQ(12, plain.GetValueUnits());
  EXPECT_STREQ("%6.2f", plain.GetFormatSI());

  // The unit choice is read from the owner at each call, so switching the design back to US
  // restores the raw value and format.
  si.design.SetSIUnits(0);
  EXPECT_EQ(500, bm.GetValueUnits());
  EXPECT_STREQ("%5d", bm.GetFormat(0));
}

TEST(UdfRecordTest, ConversionIdZeroKeepsItsSiFormat) {
  CUDFRecord r;
  r.SetID(0);
  r.SetFormatSI("%7.3f");
  // InitConversion leaves the SI format untouched for ID 0, while for ID 85 it puts in that
  // variable's fixed format.
  r.InitConversion();
  EXPECT_STREQ("%7.3f", r.GetFormatSI());
  r.SetID(85);
  r.InitConversion();
  EXPECT_STREQ("%6.0f", r.GetFormatSI());
}

// Shown values carry the user's decimal separator; the trimmed modes trim and cut
// whichever separator that is, and under C give what they always gave.
TEST(UdfRecordTest, FormattedStringModes) {
  struct Case {
    int mode;
    double value;
    const char* text;
  } cases[] = {
      {-1, 3.14159, "typed"}, {0, 3.14159, "3"},      {0, -2.7, "-2"},        {1, 3.14159, "3.1"},
      {21, 3.14159, "3.1"},   {2, 3.14159, "3.14"},   {3, 3.14159, "3.141"},  {4, 3.14159, "3.1415"},
      {3, 2.0, "2.0"},        {2, 10, "10.0"},        {11, 3.14159, "3.1"},   {11, 1.29, "1.2"},
      {13, 2.5, "2.5"},       {13, 2.0, "2"},         {14, 3.14159, "3.1415"}, {22, 3.14159, "3.14"},
      {23, 3.14159, "3.142"}, {24, 3.14159, "3.1416"}, {101, 3.14159, "3.14"}, {102, 3.14159, "3.14159"},
      {5, 3.14159, "typed"},  {25, 3.14159, "typed"}, {13, 1.009, "1"},       {2, 12.34567, "12.34"},
      {12, 5.602241, "5.6"},  {14, 12.34567, "12.3456"}, {4, -0.5, "-0.5"},   {12, 1e-7, "0"},
  };
  // Modes here: -1 gives ValueText; 0 truncates to an integer; 1 to 4 cut to that many decimals
  // and keep at least one; 11 to 14 give at most that many and may drop the point (2.0 in mode 13
  // is "2"); 21 to 24 round to fixed decimals; 101 uses the record's format with spaces trimmed;
  // 102 keeps full precision; unknown modes give ValueText.
  InEachLocale([&](const char*) {
    CUDFRecord r = FloatRecord(0);
    r.SetStringValue("typed");
    for (const Case& c : cases) {
      EXPECT_EQ(Shown(c.text), r.GetFormattedString(c.value, c.mode).str()) << c.mode << " " << c.value;
    }
    // Mode 101 follows the kind: "%5.1f" prints 7.25 as 7.2, the integer kind truncates -3.9 to
    // "-3", and the text kind returns its ValueText whatever number is passed.
    CUDFRecord own = FloatRecord(7.25, "%5.1f");
    EXPECT_EQ(Shown("7.2"), own.GetFormattedString(101).str());
    CUDFRecord integer(4, "FS", "", UDF_INTEGER, "%6d", 0, 1, 0, 0, 0);
    EXPECT_STREQ("-3", integer.GetFormattedString(-3.9, 101));
    CUDFRecord text(148, "JAXNAME", "", UDF_TEXT, "%10s", 0, 0, 0, 0, 0);
    text.SetStringValue("KQ224");
    EXPECT_STREQ("KQ224", text.GetFormattedString(5, 101));
  });
}

TEST(UdfRecordTest, DisplayMasksAndDigitCounts) {
  struct Case {
    UDF_TYPE type;
    const char* format;
    const char* mask;
    const char* optionalMask;
    int fractional, decimal;
  } cases[] = {
      {UDF_FLOAT, "%6.2f", "0.00", "0.##", 2, 4}, {UDF_FLOAT, "%6f", "0.", "0.", 0, 6},
      {UDF_FLOAT, "%3.0f", "0.", "0.", 0, 3},    {UDF_INTEGER, "%4d", "0", "0", 0, 4},
      {UDF_TEXT, "%10s", "", "", 0, 10},
  };
  for (const Case& c : cases) {
    CUDFRecord r(5, "X", "", c.type, c.format, 0, 1, 0, 0, 0);
    // Precision 2 gives the mask "0.00", or "0.##" when digits are optional, and a float without
    // precision gives "0."; the decimal count is width minus precision (6.2 gives 4), the
    // fractional count the precision.
    EXPECT_STREQ(c.mask, r.GetFormatVB(0)) << c.format;
    EXPECT_STREQ(c.optionalMask, r.GetFormatVB(1)) << c.format;
    EXPECT_EQ(c.fractional, r.GetFractionalDigitCount()) << c.format;
    EXPECT_EQ(c.decimal, r.GetDecimalDigitCount()) << c.format;
  }
  CUDFRecord r = FloatRecord(1, "%6.2f");
  // The plain float format drops width and precision, while the integer format is kept.
  EXPECT_STREQ("%f", r.GetFormat(1));
  EXPECT_STREQ("%6.2f", r.GetFormat(0));
  CUDFRecord i(4, "FS", "", UDF_INTEGER, "%6d", 0, 1, 0, 0, 0);
  EXPECT_STREQ("%6d", i.GetFormat(1));
}

TEST(UdfRecordTest, FromIdCopiesTheTemplateRecord) {
  CUserRecDB& design = LoadedTemplate();
  // Building from ID 158 copies the loaded design's record but leaves the owner null, while the
  // design's own record keeps its owner.
  CUDFRecord family(158);
  EXPECT_TRUE(family.IsValid());
  EXPECT_STREQ("JAXFAMILY", family.GetName());
  EXPECT_EQ(14, family.GetValue());
  EXPECT_EQ(99, family.GetMaxValue());
  EXPECT_EQ(nullptr, family.GetUDF());
  EXPECT_EQ(&design, design.Find(158)->GetUDF());

  // An ID the design lacks yields an invalid record that still keeps the requested ID.
  CUDFRecord missing(4000);
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(4000u, missing.GetID());

  CUDFRecord copy(family);
  family.SetUDF(&design);
  CUDFRecord assigned;
  assigned = family;
  // Neither copy construction nor assignment carries the owner, even from an owned record.
  EXPECT_EQ(nullptr, copy.GetUDF());
  EXPECT_EQ(nullptr, assigned.GetUDF());
  EXPECT_STREQ("JAXFAMILY", assigned.GetName());
}

// The stored block, field by field, as a reader of the binary design sees it.
TEST(UdfRecordTest, BinaryBlockLayoutAndRoundTrip) {
  CUDFRecord r(79, "CMA", "Prm Crn Capacity, Cmils/A", UDF_FLOAT, "%6.2f", 200, 500, 350, 412.5, 1);
  r.m_bAuxFlag = 1;
  r.SetUserSet(1);
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    r.BinarySerialize(ar);
  }
  memory.Seek(0, CFile::begin);
  {
    CArchive ar(&memory, CArchive::load);
    uint32_t mark = 0, id = 0, aux = 0, frozen = 0;
    int32_t type = 0, output = 0;
    CString name, description, format, defaultText, valueText;
    double min = 0, max = 0, def = 0, value = 0;
    // Block order: mark, ID, name, description, type, format, min, max, default, DefaultText,
    // value, ValueText, output flag, aux flag, frozen flag; only the top 24 bits of the mark are
    // checked, and nothing follows the frozen flag.
    ar >> mark >> id >> name >> description >> type >> format >> min >> max >> def >> defaultText >> value >>
        valueText >> output >> aux >> frozen;
    EXPECT_EQ(0xBACDCD00u, mark & 0xFFFFFF00u);
    EXPECT_EQ(79u, id);
    EXPECT_STREQ("Prm Crn Capacity, Cmils/A", description);
    EXPECT_EQ(1, type);
    EXPECT_STREQ("%6.2f", format);
    EXPECT_EQ(500, max);
    EXPECT_STREQ("350.00", defaultText);
    EXPECT_EQ(412.5, value);
    EXPECT_STREQ("412.50", valueText);
    EXPECT_EQ(1, output);
    EXPECT_EQ(1u, aux);
    EXPECT_EQ(1u, frozen);
    EXPECT_EQ(0u, ar.BytesLeft());
  }
  memory.Seek(0, CFile::begin);
  CArchive ar(&memory, CArchive::load);
  CUDFRecord back;
  back.BinarySerialize(ar);
  EXPECT_EQ(79u, back.GetID());
  EXPECT_STREQ("CMA", back.GetName());
  EXPECT_EQ(UDF_FLOAT, back.m_eType);
  EXPECT_EQ(200, back.GetMinValue());
  EXPECT_EQ(350, back.GetDefaultValue());
  EXPECT_EQ(412.5, back.GetValue());
  EXPECT_EQ(1, back.m_bIsOutput);
  EXPECT_EQ(1, back.m_bAuxFlag);
  EXPECT_EQ(1, back.GetUserSet());
  // Loading rebuilds the conversion from the ID, so the SI read gives variable 79's
  // 10000/(412.5*5.1).
  SiOwner si;
  back.SetUDF(&si.design);
  EXPECT_NEAR(10000 / (412.5 * 5.1), back.GetValueUnits(), 1e-12);
}

TEST(UdfRecordTest, BinaryBlockWithoutMarkOrCutShortLeavesRecord) {
  const unsigned char noMark[] = {1, 2, 3, 4, 5, 6, 7, 8};
  CMemFile memory(noMark, sizeof noMark);
  CArchive ar(&memory, CArchive::load);
  CUDFRecord r = FloatRecord(1.5);
  // A block without the mark is not read: the record keeps its fields and the stream stays at
  // position 0.
  r.BinarySerialize(ar);
  EXPECT_EQ(5u, r.GetID());
  EXPECT_EQ(1.5, r.GetValue());
  EXPECT_EQ(0u, memory.GetPosition());

  CMemFile full;
  {
    CArchive store(&full, CArchive::store);
    CUDFRecord(77, "BP", "", UDF_INTEGER, "%5d", 0, 0, 0, 9, 1).BinarySerialize(store);
  }
  const std::vector<unsigned char>& bytes = full.Data();
  CMemFile cut(bytes.data(), bytes.size() - 3);
  CArchive load(&cut, CArchive::load);
  // The block is cut 3 bytes short, so the last field cannot be read; the archive throws
  // CArchiveException, and none of the fields read before it reach the record.
  EXPECT_THROW(r.BinarySerialize(load), CArchiveException);
  EXPECT_EQ(5u, r.GetID());
  EXPECT_STREQ("VO", r.GetName());
  EXPECT_EQ(1.5, r.GetValue());
}

// Formats come from files; none may read past its argument or print without bound.
TEST(UdfRecordTest, HostileFormatsPrintSafely) {
  const char* formats[] = {"%s%s%n", "%99999d", "%1.99999f", "%-2147483648.1f", "%.2147483649f", "%", "", "%n",
                           "%6.2f%s"};
  for (const char* format : formats) {
    CUDFRecord source(5, "VO", "", UDF_FLOAT, "%6.2f", 0, 100, 0, 1.5, 0);
    source.SetFormatUS(format);
    CMemFile memory;
    {
      CArchive ar(&memory, CArchive::store);
      source.BinarySerialize(ar);
    }
    memory.Seek(0, CFile::begin);
    CArchive ar(&memory, CArchive::load);
    CUDFRecord r;
    // Each format comes back unchanged from the binary block; then each formatter must give
    // bounded output: PrintWithFormat falls back to "%g" giving "1.5", CompareValue still finds
    // the same value equal, and MakeLine keeps 108 characters.
    r.BinarySerialize(ar);
    ASSERT_STREQ(format, r.GetFormatUS());
    SiOwner si;
    r.SetUDF(&si.design);
    for (int mode : {-1, 0, 1, 4, 13, 24, 101, 102}) EXPECT_LT(r.GetFormattedString(mode).GetLength(), 400) << format;
    EXPECT_LE(r.GetFormatVB(1).GetLength(), 66) << format;
    EXPECT_LT(r.GetDecimalDigitCount(), 2000000) << format;
    EXPECT_EQ(0, r.CompareValue(1.5)) << format;
    CString line;
    EXPECT_EQ(1, r.MakeLine(line, 0));
    EXPECT_EQ(108, line.GetLength()) << format;
    EXPECT_STREQ("1.5", r.PrintWithFormat(r.GetFormatUS(), 1.5)) << format;
  }
  CUDFRecord wide = FloatRecord(1.5, "%99999d");
  // The digit count reports the declared width 99999 without printing it, and the precision is
  // capped at 64: "1." plus 64 digits makes 66 characters.
  EXPECT_EQ(99999, wide.GetDecimalDigitCount());
  CUDFRecord precise = FloatRecord(1.5, "%1.99999f");
  EXPECT_EQ(2 + 64, precise.GetFormattedString(101).GetLength());
}

}  // namespace
