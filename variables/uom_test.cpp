/*
 * Checks the process-wide unit registry against the expected 19 units, their descriptions, kinds
 * and SI partners. It also checks that lookup matches IDs exactly. Conversions are checked for
 * doubles, including infinity at 0 Cmils/A, and for ints, which truncate toward zero and saturate.
 * Fresh registries show that Clear leaves a registry empty and that copies own units separate from
 * their source and from the global registry.
 */
#include "variables/uom.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

struct UnitRow {
  const char* id;
  const char* descr;
  EConvertableUom kind;
  const char* pair;  // null: no SI partner
};

// The expected registry in table order; the last column is the partner ID, or null for units that
// do not convert.
const UnitRow kUnits[] = {
    {"%", "%", eUomNotConvertable, nullptr},
    {"A", "Amps", eUomNotConvertable, nullptr},
    {"AWG", "AWG", eUomAWG, "mm"},
    {"Cmils", "Cmils", eUomNotConvertable, nullptr},
    {"Cmils/A", "Cmils/A", eUomCmilsPerAmp, "A/mm^2"},
    {"Gauss", "Gauss", eUomGauss, "mTesla"},
    {"Hz", "Hertz", eUomNotConvertable, nullptr},
    {"mm", "mm", eUomNotConvertable, nullptr},
    {"mm^2", "mm^2", eUomNotConvertable, nullptr},
    {"cm^2", "cm^2", eUomNotConvertable, nullptr},
    {"ms", "mSeconds", eUomNotConvertable, nullptr},
    {"nH", "nHenries", eUomNotConvertable, nullptr},
    {"uF", "uFarads", eUomNotConvertable, nullptr},
    {"uH", "uHenries", eUomNotConvertable, nullptr},
    {"V", "Volts", eUomNotConvertable, nullptr},
    {"W", "Watts", eUomNotConvertable, nullptr},
    {"nH/T^2", "nH/T^2", eUomNotConvertable, nullptr},
    {"mTesla", "mTesla", eUomNotConvertable, nullptr},
    {"A/mm^2", "A/mm^2", eUomNotConvertable, nullptr},
};

// A missing unit throws rather than returning a null reference, so the test fails with an uncaught
// exception instead of crashing.
const CQorUom& Unit(const char* id) {
  const CQorUom* uom = GetUomFactory().GetUom(id);
  if (uom == nullptr) throw std::string("no unit ") + id;
  return *uom;
}

TEST(UomFactoryTest, HoldsTheNineteenUnitsWithTheirPartners) {
  const CQorUomFactory& units = GetUomFactory();
  EXPECT_EQ(CString("UomFactory"), units.GetElementName());
  for (const UnitRow& row : kUnits) {
    SCOPED_TRACE(row.id);
    const CQorUom* uom = units.GetUom(row.id);
    ASSERT_NE(nullptr, uom);
    EXPECT_EQ(CString(row.id), uom->GetID());
    EXPECT_EQ(CString(row.descr), uom->GetDescr());
    EXPECT_EQ(row.kind, uom->GetConvertable());
    EXPECT_EQ(CString("UOM"), uom->GetElementName());
    if (row.pair == nullptr) {
      EXPECT_EQ(nullptr, uom->GetPairID());
      EXPECT_EQ(nullptr, units.GetUomSI(uom));
    } else {
      EXPECT_STREQ(row.pair, uom->GetPairID());
      ASSERT_NE(nullptr, units.GetUomSI(uom));
      EXPECT_EQ(units.GetUom(row.pair), units.GetUomSI(uom));
    }
  }
  EXPECT_EQ(nullptr, units.GetUomSI(nullptr));
}

TEST(UomFactoryTest, LooksUpExactIDsOnly) {
  EXPECT_EQ(CString("Amps"), Unit("A").GetDescr());
  // Lookup is by ID, not description, so "Volts" misses. Case and surrounding spaces matter, and
  // the empty ID matches nothing.
  for (const char* id : {"a", "", " A", "A ", "gauss", "MM", "Volts"}) {
    EXPECT_EQ(nullptr, GetUomFactory().GetUom(id)) << '"' << id << '"';
  }
  EXPECT_EQ(nullptr, GetUomFactory().GetUom(nullptr));
}

TEST(UomTest, ConvertsDoublesIntoTheSIPartner) {
  EXPECT_DOUBLE_EQ(100.0, Unit("Gauss").ConvertToSI(1000.0));
  EXPECT_DOUBLE_EQ(10000.0 / 2040.0, Unit("Cmils/A").ConvertToSI(400.0));
  // e^0 is 1, so gauge 0 gives exactly 8.3466 and an exact comparison holds.
  EXPECT_EQ(8.3466, Unit("AWG").ConvertToSI(0.0));
  EXPECT_NEAR(0.8120, Unit("AWG").ConvertToSI(20.0), 1e-4);
  EXPECT_EQ(230.5, Unit("V").ConvertToSI(230.5));
  EXPECT_EQ(-3.25, Unit("mTesla").ConvertToSI(-3.25));
  const double infinite = Unit("Cmils/A").ConvertToSI(0.0);
  EXPECT_TRUE(std::isinf(infinite) && infinite > 0);
}

TEST(UomTest, ConvertsIntegersTruncatingTowardZero) {
  struct Case {
    const char* unit;
    int x;
    int expected;
  };
  // Gauss -1009 gives -100.9, truncated toward zero to -100. AWG 20 gives 0.81, which becomes 0. V
  // returns INT_MIN unchanged because non-convertible units skip the double path.
  const Case cases[] = {
      {"Gauss", 1000, 100}, {"Gauss", 1009, 100}, {"Gauss", -1009, -100}, {"AWG", 0, 8},
      {"AWG", 20, 0},       {"Cmils/A", 400, 4},  {"V", 7, 7},            {"V", INT_MIN, INT_MIN},
      // An infinity saturates instead of being undefined.
      {"Cmils/A", 0, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, Unit(c.unit).ConvertToSI(c.x)) << c.unit << " " << c.x;
  }
}

TEST(UomFactoryTest, ClearedRegistryStaysEmpty) {
  // A local registry, so clearing it leaves the global one intact for other tests.
  CQorUomFactory units;
  ASSERT_NE(nullptr, units.GetUom("V"));
  units.Clear();
  for (const UnitRow& row : kUnits) EXPECT_EQ(nullptr, units.GetUom(row.id));
  EXPECT_EQ(nullptr, units.GetUom("V"));
}

TEST(UomFactoryTest, CopiesOwnTheirUnits) {
  CQorUomFactory original;
  CQorUomFactory copy(original);
  CQorUomFactory assigned;
  assigned.Clear();
  assigned = original;
  // Clearing the source after copying proves that each copy owns its own units, partners included.
  original.Clear();
  for (const CQorUomFactory* units : {&copy, &assigned}) {
    const CQorUom* gauss = units->GetUom("Gauss");
    ASSERT_NE(nullptr, gauss);
    EXPECT_EQ(CString("UomFactory"), units->GetElementName());
    EXPECT_EQ(units->GetUom("mTesla"), units->GetUomSI(gauss));
    // The copied unit is a distinct object from the global registry's "Gauss".
    EXPECT_NE(gauss, GetUomFactory().GetUom("Gauss"));
  }
}

}  // namespace
