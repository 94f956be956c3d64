/*
 * Checks the enumeration look-ups against tables of expected results: the names of values, the
 * lists of related values, the values read back from text, the limits of each input type, and
 * which variables may be edited. Each row holds a pointer to a small adapter that takes plain
 * integers and casts them to the enumeration. This lets one loop per test run every function of a
 * kind. Rows for values outside an enumeration expect an empty name, an empty list, -1, false, or
 * outputs left as they were.
 */
#include "framework/enumeration_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Lets one table hold the look-ups of every enumeration, keyed by plain integers
// the way the host stores them.
template <typename E, CString (*F)(E)>
CString Name(int value) {
  // Every enumeration has a fixed underlying type of int, so casting any int to it is defined, -1
  // included. This is what lets rows pass unknown values to the look-up.
  return F(static_cast<E>(value));
}
// Adapter for look-ups that fill `list` with the values related to one key and return how many
// there are.
template <typename E, int (*F)(E, CDWordArray&)>
int Related(int key, CDWordArray& list) {
  return F(static_cast<E>(key), list);
}
// Adapter for look-ups that list every value of an enumeration. It ignores the key so that these
// look-ups can share ListCase with the keyed ones.
template <int (*F)(CDWordArray&)>
int All(int, CDWordArray& list) {
  return F(list);
}
// Adapter for readers from text. The enumeration result becomes an int, so the -1 that rows expect
// for no match compares directly.
template <typename E, E (*F)(const char*)>
int FromText(const char* text) {
  return F(text);
}

// One name look-up: the adapter, the integer to look up, and the exact text it must give.
struct NameCase {
  CString (*get)(int);
  int value;
  const char* expected;
};

// Each enumeration is probed at every defined value and just outside its range. For packages, the
// unions 3 (1|2) and 12 (4|8) have names of their own, while 5 (1|4) is a union with no name and
// gives empty text, and so does 0. The optimisation 768 (256|512) likewise has no name. The short
// forms differ from the long ones only for R, the combined packages, and "Eff.ILIM Red.".
const NameCase kNameCases[] = {
    {Name<ETopology, GetTopologyString>, 0, "Flyback"},
    {Name<ETopology, GetTopologyString>, 1, "Forward"},
    {Name<ETopology, GetTopologyString>, 2, ""},
    {Name<ETopology, GetTopologyString>, -1, ""},
    {Name<ECoreRegionType, GetRegionString>, 0, "Asia"},
    {Name<ECoreRegionType, GetRegionString>, 1, "Europe"},
    {Name<ECoreRegionType, GetRegionString>, 2, "Americas"},
    {Name<ECoreRegionType, GetRegionString>, 3, ""},
    {Name<EFamilyType, GetFamilyString>, 13, ""},
    {Name<EFamilyType, GetFamilyString>, 14, "JAXKQ 130 kHz"},
    {Name<EFamilyType, GetFamilyString>, 15, "JAXKQ 65 kHz"},
    {Name<EFamilyType, GetFamilyString>, 16, "JAXKW 130 kHz"},
    {Name<EFamilyType, GetFamilyString>, 17, "JAXKW 65 kHz"},
    {Name<EFamilyType, GetFamilyString>, 18, "JAX22X"},
    {Name<EFamilyType, GetFamilyString>, 19, "Mivofet II"},
    {Name<EFamilyType, GetFamilyString>, 20, "DCDC"},
    {Name<EFamilyType, GetFamilyString>, 21, ""},
    {Name<EPackageType, GetPackageString>, 1, "P"},
    {Name<EPackageType, GetPackageString>, 2, "G"},
    {Name<EPackageType, GetPackageString>, 4, "Y"},
    {Name<EPackageType, GetPackageString>, 8, "F"},
    {Name<EPackageType, GetPackageString>, 16, "R(TO-263)"},
    {Name<EPackageType, GetPackageString>, 3, "P(DIP-8) / G(SMD-8)"},
    {Name<EPackageType, GetPackageString>, 12, "Y(TO-220) / F(TO-262)"},
    {Name<EPackageType, GetPackageString>, 5, ""},
    {Name<EPackageType, GetPackageString>, 0, ""},
    {Name<EPackageType, GetPackageShortString>, 1, "P"},
    {Name<EPackageType, GetPackageShortString>, 2, "G"},
    {Name<EPackageType, GetPackageShortString>, 4, "Y"},
    {Name<EPackageType, GetPackageShortString>, 8, "F"},
    {Name<EPackageType, GetPackageShortString>, 16, "R"},
    {Name<EPackageType, GetPackageShortString>, 3, "P/G"},
    {Name<EPackageType, GetPackageShortString>, 12, "Y/F"},
    {Name<EPackageType, GetPackageShortString>, 5, ""},
    {Name<EOptimType, GetOptimString>, 0, "No Optimization"},
    {Name<EOptimType, GetOptimString>, 256, "Cost"},
    {Name<EOptimType, GetOptimString>, 512, "Efficiency"},
    {Name<EOptimType, GetOptimString>, 1280, "Cost ILIM Reduction"},
    {Name<EOptimType, GetOptimString>, 1536, "Efficiency ILIM Reduction"},
    {Name<EOptimType, GetOptimString>, 1, ""},
    {Name<EOptimType, GetOptimShortString>, 0, "No Optimization"},
    {Name<EOptimType, GetOptimShortString>, 256, "Cost"},
    {Name<EOptimType, GetOptimShortString>, 512, "Efficiency"},
    {Name<EOptimType, GetOptimShortString>, 1280, "Cost ILIM Reduction"},
    {Name<EOptimType, GetOptimShortString>, 1536, "Eff.ILIM Red."},
    {Name<EOptimType, GetOptimShortString>, 768, ""},
    {Name<EInvtType, GetInvtString>, 0, "Universal"},
    {Name<EInvtType, GetInvtString>, 1, "Single 100V"},
    {Name<EInvtType, GetInvtString>, 2, "Single 115V"},
    {Name<EInvtType, GetInvtString>, 3, "Single 230V"},
    {Name<EInvtType, GetInvtString>, 10, "DC LV"},
    {Name<EInvtType, GetInvtString>, 11, "DC HV"},
    {Name<EInvtType, GetInvtString>, 20, "User AC"},
    {Name<EInvtType, GetInvtString>, 21, "User DC"},
    {Name<EInvtType, GetInvtString>, 4, ""},
    {Name<EInvtType, GetInvtString>, -1, ""},
};

TEST(EnumerationNamesTest, NamesOfEveryValueAndEmptyForUnknown) {
  for (const NameCase& c : kNameCases) {
    // The loop has no row index, so the value streamed after the check identifies the failing row.
    EXPECT_EQ(c.get(c.value).str(), c.expected) << "value " << c.value;
  }
}

// One list look-up: the adapter, its key, and the entries the list must hold afterwards, in order.
struct ListCase {
  int (*get)(int, CDWordArray&);
  int key;
  std::vector<uint32_t> expected;
};

// The All rows pass key 0, which their adapter ignores. Family packages come back as the combined
// values 3 and 12 or the single value 16, as listed. Family 20 has packages but no optimisations,
// topology 1 gives only families 14 and 15, and topology 2, topology -1 and family 13 give empty
// lists.
const ListCase kListCases[] = {
    {All<GetRegionList>, 0, {0, 1, 2}},
    {All<GetFamilyList>, 0, {14, 15, 16, 17, 18, 19, 20}},
    {All<GetOptimList>, 0, {0, 256, 512, 1280, 1536}},
    {Related<ETopology, GetTopologyFamilies>, 0, {14, 15, 16, 17, 18, 19}},
    {Related<ETopology, GetTopologyFamilies>, 1, {14, 15}},
    {Related<ETopology, GetTopologyFamilies>, 2, {}},
    {Related<ETopology, GetTopologyFamilies>, -1, {}},
    {Related<EFamilyType, GetFamilyPackages>, 14, {3, 12, 16}},
    {Related<EFamilyType, GetFamilyPackages>, 15, {12, 16}},
    {Related<EFamilyType, GetFamilyPackages>, 16, {3, 12}},
    {Related<EFamilyType, GetFamilyPackages>, 17, {12}},
    {Related<EFamilyType, GetFamilyPackages>, 18, {3, 12}},
    {Related<EFamilyType, GetFamilyPackages>, 19, {3}},
    {Related<EFamilyType, GetFamilyPackages>, 20, {3}},
    {Related<EFamilyType, GetFamilyPackages>, 13, {}},
    {Related<EFamilyType, GetFamilyOptims>, 14, {256, 512, 1536}},
    {Related<EFamilyType, GetFamilyOptims>, 15, {256, 512, 1536}},
    {Related<EFamilyType, GetFamilyOptims>, 16, {256, 512, 1536}},
    {Related<EFamilyType, GetFamilyOptims>, 17, {256, 512, 1536}},
    {Related<EFamilyType, GetFamilyOptims>, 18, {256, 512}},
    {Related<EFamilyType, GetFamilyOptims>, 19, {256}},
    {Related<EFamilyType, GetFamilyOptims>, 20, {}},
};

TEST(EnumerationNamesTest, ListsAreEmptiedFirstAndKeepTheirOrder) {
  for (const ListCase& c : kListCases) {
    CDWordArray list;
    list.Add(99);  // stale content from an earlier call must go
    // The return must equal the number of entries, so a look-up that appended after the stale 99
    // fails on both the count and the content.
    EXPECT_EQ(c.get(c.key, list), static_cast<int>(c.expected.size())) << "key " << c.key;
    // The whole list is compared, so order matters as well as membership.
    EXPECT_EQ(list.Items(), c.expected) << "key " << c.key;
  }
}

// One reading from text: the adapter, the text (null allowed), and the value expected, or -1.
struct FromStringCase {
  int (*get)(const char*);
  const char* text;
  int expected;
};

// Family text is accepted as a number when, read the way the rows show (leading blanks and sign
// skipped, trailing text ignored), it gives a family, yet "20" gives -1 while the name "DCDC"
// gives 20. Names must match exactly, case and trailing blanks included. Packages are read only by
// their long names, not by short names or numbers. Optimisations by number are the ordinals 1 to
// 4, not the stored values, so "256" and "0" give -1. Overflowing digits, empty text and null give
// -1.
const FromStringCase kFromStringCases[] = {
    {FromText<EFamilyType, GetFamilyFromString>, "14", 14},
    {FromText<EFamilyType, GetFamilyFromString>, "19", 19},
    {FromText<EFamilyType, GetFamilyFromString>, " +17 kHz", 17},  // read as atoi reads it
    {FromText<EFamilyType, GetFamilyFromString>, "13", -1},
    {FromText<EFamilyType, GetFamilyFromString>, "20", -1},
    {FromText<EFamilyType, GetFamilyFromString>, "DCDC", 20},
    {FromText<EFamilyType, GetFamilyFromString>, "dcdc", -1},
    {FromText<EFamilyType, GetFamilyFromString>, "JAXKQ 65 kHz", 15},
    {FromText<EFamilyType, GetFamilyFromString>, "Mivofet II ", -1},
    {FromText<EFamilyType, GetFamilyFromString>, "99999999999999999999999", -1},
    {FromText<EFamilyType, GetFamilyFromString>, "", -1},
    {FromText<EFamilyType, GetFamilyFromString>, nullptr, -1},
    {FromText<EPackageType, GetPackageFromString>, "P", 1},
    {FromText<EPackageType, GetPackageFromString>, "R(TO-263)", 16},
    {FromText<EPackageType, GetPackageFromString>, "Y(TO-220) / F(TO-262)", 12},
    {FromText<EPackageType, GetPackageFromString>, "R", -1},  // short names do not count
    {FromText<EPackageType, GetPackageFromString>, "p", -1},
    {FromText<EPackageType, GetPackageFromString>, "16", -1},
    {FromText<EPackageType, GetPackageFromString>, nullptr, -1},
    {FromText<EOptimType, GetOptimFromString>, "1", 256},
    {FromText<EOptimType, GetOptimFromString>, "2", 512},
    {FromText<EOptimType, GetOptimFromString>, "3", 1280},
    {FromText<EOptimType, GetOptimFromString>, "4", 1536},
    {FromText<EOptimType, GetOptimFromString>, "5", -1},
    {FromText<EOptimType, GetOptimFromString>, "0", -1},
    {FromText<EOptimType, GetOptimFromString>, "256", -1},
    {FromText<EOptimType, GetOptimFromString>, "-99999999999999999999", -1},
    {FromText<EOptimType, GetOptimFromString>, "Cost", 256},
    {FromText<EOptimType, GetOptimFromString>, "No Optimization", 0},
    {FromText<EOptimType, GetOptimFromString>, "Efficiency ILIM Reduction", 1536},
    {FromText<EOptimType, GetOptimFromString>, "Eff.ILIM Red.", -1},
    {FromText<EOptimType, GetOptimFromString>, "cost", -1},
    {FromText<EOptimType, GetOptimFromString>, nullptr, -1},
};

TEST(EnumerationNamesTest, ValuesFromTexts) {
  for (const FromStringCase& c : kFromStringCases) {
    // A null text is printed as (null) because streaming a null char pointer is undefined.
    EXPECT_EQ(c.get(c.text), c.expected) << "text \"" << (c.text ? c.text : "(null)") << "\"";
  }
}

// The three numbers GetInvtLimits must write for one input type.
struct LimitsCase {
  int invt;
  int frequency, vMin, vMax;
};

// User AC has the same numbers as Universal, and User DC the same as DC HV.
const LimitsCase kLimitsCases[] = {
    {0, 50, 85, 265},  {1, 50, 85, 115}, {2, 60, 98, 135},   {3, 50, 195, 265},
    {10, 0, 36, 72},   {11, 0, 200, 375}, {20, 50, 85, 265}, {21, 0, 200, 375},
};

TEST(EnumerationNamesTest, LimitsOfEachInputType) {
  for (const LimitsCase& c : kLimitsCases) {
    // The outputs start at -7, a value no row expects, so an output left unwritten shows as a
    // mismatch.
    int frequency = -7, vMin = -7, vMax = -7;
    EXPECT_TRUE(GetInvtLimits(static_cast<EInvtType>(c.invt), frequency, vMin, vMax)) << c.invt;
    EXPECT_EQ(frequency, c.frequency) << c.invt;
    EXPECT_EQ(vMin, c.vMin) << c.invt;
    EXPECT_EQ(vMax, c.vMax) << c.invt;
  }
}

TEST(EnumerationNamesTest, UnknownInputTypeLeavesLimitsUntouched) {
  // 4 lies in the gap between the single-phase and DC values, -1 lies below the first value, and
  // 22 lies above the last.
  for (int invt : {4, -1, 22}) {
    // Three distinct starting values catch an output written to the wrong parameter as well as any
    // write at all.
    int frequency = -7, vMin = -8, vMax = -9;
    EXPECT_FALSE(GetInvtLimits(static_cast<EInvtType>(invt), frequency, vMin, vMax)) << invt;
    EXPECT_EQ(frequency, -7);
    EXPECT_EQ(vMin, -8);
    EXPECT_EQ(vMax, -9);
  }
}

// The reverse look-up must prefer the preset over the user type when the numbers match exactly.
// Other numbers fall to a user type: in these rows frequencies 60 and -50 give User AC, and
// frequency 0 gives User DC, even with Universal's voltages 85 and 265.
const LimitsCase kByLimitsCases[] = {
    {0, 50, 85, 265},    // preset before User AC with the same numbers
    {1, 50, 85, 115},    {2, 60, 98, 135},   {3, 50, 195, 265}, {10, 0, 36, 72},
    {11, 0, 200, 375},   // preset before User DC with the same numbers
    {20, 60, 90, 264},   {20, 60, 85, 265},  {20, -50, 85, 265}, {21, 0, 48, 60},
    {21, 0, 85, 265},
};

TEST(EnumerationNamesTest, InputTypeByLimits) {
  for (const LimitsCase& c : kByLimitsCases) {
    EXPECT_EQ(GetInvtByLimits(c.frequency, c.vMin, c.vMax), c.invt)
        << c.frequency << "/" << c.vMin << "/" << c.vMax;
  }
}

// One editability check: topology, variable ID, family, and the expected 1 or 0.
struct EditableCase {
  int topology;
  int varID;
  int family;
  int expected;
};

// Under topology 0 with family 14, IDs 25, 26, 30, 32, 49, 68, 147, 160 and 205 are editable,
// while 27 and -1 are not. Family 19 keeps 26 and 147 but loses 49, which families 18 and 20 keep.
// No row under topology 1 or -1 is editable.
const EditableCase kEditableCases[] = {
    {0, 26, 14, 1},  {0, 25, 14, 1},  {0, 49, 14, 1},  {0, 160, 14, 1}, {0, 30, 14, 1},
    {0, 205, 14, 1}, {0, 32, 14, 1},  {0, 68, 14, 1},  {0, 147, 14, 1}, {0, 49, 18, 1},
    {0, 49, 20, 1},  {0, 26, 19, 1},  {0, 147, 19, 1}, {0, 49, 19, 0},  {0, 27, 14, 0},
    {0, -1, 14, 0},  {1, 26, 14, 0},  {1, 49, 15, 0},  {1, 147, 19, 0}, {-1, -1, 14, 0},
};

TEST(EnumerationNamesTest, DirectlyEditableVariables) {
  for (const EditableCase& c : kEditableCases) {
    EXPECT_EQ(IsQorVarEditable(static_cast<ETopology>(c.topology), c.varID, static_cast<EFamilyType>(c.family)),
              c.expected)
        << c.topology << "/" << c.varID << "/" << c.family;
  }
}

}  // namespace
