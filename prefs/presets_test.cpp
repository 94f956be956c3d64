/*
 * Checks the diode and bias preset tables through their lookups, constructors and named statics.
 * The rows fix which preset each value selects, including the small tolerance at the edges and the
 * fall back to the user-defined entry. One test changes the shared CPrefBiases::UserDefined and
 * then calls InitPresets to restore it.
 */
#include "prefs/presets.h"

#include <gtest/gtest.h>

namespace {

// A voltage slightly past a preset's VMax still selects that preset (3.0000005, 100.0000005). A
// voltage of 100.01 or more gives User defined, and a negative voltage gives the lowest preset.
TEST(DiodePresetsTest, LookupByOutputVoltage) {
  const struct {
    double outputVoltage;
    const char* name;
  } cases[] = {
      {3.0, "Low Drop Schottky"},   // VMax 3 within tolerance
      {3.0000005, "Low Drop Schottky"},
      {3.5, "Schottky"},
      {22, "Ultra Fast"},
      {100, "Normal PN"},
      {100.0000005, "Normal PN"},
      {100.01, "User defined"},
      {150, "User defined"},
      {-12, "Low Drop Schottky"},
  };
  for (const auto& c : cases) EXPECT_EQ(CDiodeRec::LookupByVO(c.outputVoltage).GetName(), c.name) << c.outputVoltage;
}

// The forward voltage must equal a preset's own value within a tiny tolerance: 0.3000005 matches
// 0.3, but 0.302 and 0.65 match nothing and give User defined.
TEST(DiodePresetsTest, LookupByForwardVoltage) {
  const struct {
    double forwardVoltage;
    const char* name;
  } cases[] = {
      {0.7, "Ultra Fast"},
      {0.65, "User defined"},
      {0.3000005, "Low Drop Schottky"},
      {0.302, "User defined"},
      {1.0, "Normal PN"},
      {0.1, "User defined"},  // the user-defined type's own value is not searched
  };
  for (const auto& c : cases) EXPECT_EQ(CDiodeRec::LookupByVD(c.forwardVoltage).GetName(), c.name) << c.forwardVoltage;
}

// Any type outside 1 to 4, including 0 and -1, yields the user-defined row with type 5.
// Constructing from the type gives the same name.
TEST(DiodePresetsTest, LookupByTypeGivesTheWholeRow) {
  const struct {
    int type;
    const char* name;
    int resultType;
    double voltage, piv, vmin, vmax;
  } cases[] = {
      {1, "Low Drop Schottky", 1, 0.3, 25, 0, 3},
      {2, "Schottky", 2, 0.5, 60, 3, 9},
      {3, "Ultra Fast", 3, 0.7, 400, 9, 22},
      {4, "Normal PN", 4, 1.0, 1000, 22, 100},
      {5, "User defined", 5, 0.1, 25, 0, 100},
      {0, "User defined", 5, 0.1, 25, 0, 100},
      {-1, "User defined", 5, 0.1, 25, 0, 100},
  };
  for (const auto& c : cases) {
    const CDiodeRec diode = CDiodeRec::LookupByType(static_cast<EDiodeType>(c.type));
    EXPECT_EQ(diode.GetName(), c.name) << c.type;
    EXPECT_EQ(diode.GetType(), c.resultType) << c.type;
    EXPECT_EQ(diode.GetVoltage(), c.voltage) << c.type;
    EXPECT_EQ(diode.GetPIV(), c.piv) << c.type;
    // Seeded with -1, which equals no row's bounds, so a GetRange that wrote nothing would fail.
    double vmin = -1, vmax = -1;
    diode.GetRange(vmin, vmax);
    EXPECT_EQ(vmin, c.vmin) << c.type;
    EXPECT_EQ(vmax, c.vmax) << c.type;
    EXPECT_EQ(CDiodeRec(static_cast<EDiodeType>(c.type)).GetName(), c.name) << c.type;
  }
  EXPECT_EQ(CDiodeRec::GetString(eDiodeSchottky), "Schottky");
  EXPECT_EQ(CDiodeRec::GetDiodeCount(), 5);
}

// The named statics are listed in type order, so named[type - 1] pairs each one with its table
// row. A default-built CDiodeRec is blank except for its user-defined type.
TEST(DiodePresetsTest, NamedPresetsAndTheUsersDiode) {
  const CDiodeRec* named[] = {&CPrefDiodes::LowDropSchottky, &CPrefDiodes::Schottky, &CPrefDiodes::UltraFast,
                              &CPrefDiodes::NormalPN};
  for (int type = 1; type <= 4; ++type) {
    const CDiodeRec& preset = *named[type - 1];
    EXPECT_EQ(preset.GetType(), type);
    EXPECT_EQ(preset.GetName(), CDiodeRec::GetString(static_cast<EDiodeType>(type)));
    EXPECT_EQ(preset.GetVMax(), CDiodeRec::LookupByType(static_cast<EDiodeType>(type)).GetVMax());
  }
  const CPrefDiodes prefs;
  EXPECT_EQ(prefs.m_Diode.GetType(), eDiodeUserDefined);
  EXPECT_EQ(prefs.m_Diode.GetName(), "User defined");
  EXPECT_EQ(prefs.m_Diode.GetPIV(), 25.0);

  const CDiodeRec empty;
  EXPECT_EQ(empty.GetType(), eDiodeUserDefined);
  EXPECT_EQ(empty.GetName(), "");
  EXPECT_EQ(empty.GetVoltage(), 0.0);
  EXPECT_EQ(empty.GetVMax(), 0.0);
}

// The full constructor clamps voltage into 0.1..1.2 and PIV into 25..1000 (2.0 becomes 1.2, -1
// becomes 0.1 and 25) but keeps VMin and VMax as given. The setters and reference accessors store
// values unclamped.
TEST(DiodePresetsTest, ConstructorKeepsVoltageAndPivWithinBoundsSettersDoNot) {
  const struct {
    double voltage, piv, expectedVoltage, expectedPiv;
  } cases[] = {
      {2.0, 5, 1.2, 25},
      {0.05, 2000, 0.1, 1000},
      {-1, -1, 0.1, 25},
      {0.5, 60, 0.5, 60},
      {1.2, 1000, 1.2, 1000},
  };
  for (const auto& c : cases) {
    CDiodeRec diode(eDiodeUserDefined, "Mine", c.voltage, c.piv, -3, 250);
    EXPECT_EQ(diode.GetVoltage(), c.expectedVoltage) << c.voltage;
    EXPECT_EQ(diode.GetPIV(), c.expectedPiv) << c.piv;
    EXPECT_EQ(diode.GetVMin(), -3.0);
    EXPECT_EQ(diode.GetVMax(), 250.0);
  }
  CDiodeRec diode(eDiodeUserDefined, "Mine", 2.0, 5, 0, 100);
  diode.SetVoltage(2.0);
  diode.SetPIV(5);
  EXPECT_EQ(diode.GetVoltage(), 2.0);
  EXPECT_EQ(diode.GetPIV(), 5.0);
  diode.GetVoltageRef() = 3.5;
  diode.GetPIVRef() += 1;
  EXPECT_EQ(diode.GetVoltage(), 3.5);
  EXPECT_EQ(diode.GetPIV(), 6.0);
}

// The match is exact, so 27.0000001 or a current of 0.0061 misses every row. Only the fixed rows
// are searched, so setting UserDefined to (1, 1) does not make that pair resolve.
TEST(BiasPresetsTest, LookupTypeMatchesTheFixedRowsExactly) {
  const struct {
    double voltage, current;
    EBiasFeedbackType type;
  } cases[] = {
      {15, 0.006, eBiasSecondaryZener},  // the first matching row
      {5.7, 0.0061, eBiasUserDefined},
      {5.7, 0.006, eBiasPrimaryResistor},
      {27, 0.006, eBiasPrimaryZener},
      {27.0000001, 0.006, eBiasUserDefined},
      {0, 0, eBiasUserDefined},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CBias::LookupType(c.voltage, c.current), c.type) << c.voltage << " " << c.current;
    EXPECT_EQ(CPrefBiases::GetType(c.voltage, c.current), c.type) << c.voltage << " " << c.current;
  }
  // The shared user-defined entry's values play no part.
  CPrefBiases::UserDefined.SetVoltage(1);
  CPrefBiases::UserDefined.SetCurrent(1);
  EXPECT_EQ(CBias::LookupType(1, 1), eBiasUserDefined);
  EXPECT_EQ(CBias::LookupType(15, 0.006), eBiasSecondaryZener);
  // Restores UserDefined to 15 and 0.006, which later tests and reads rely on.
  qordata::InitPresets();
  EXPECT_EQ(CPrefBiases::UserDefined.GetVoltage(), 15.0);
  EXPECT_EQ(CPrefBiases::UserDefined.GetCurrent(), 0.006);
}

// A type above 4 or below 0 falls to User Defined, type 4. Every built bias has current 0.006, and
// a default CBias is the empty eBiasNone entry.
TEST(BiasPresetsTest, BiasFromATypeCopiesItsPreset) {
  const struct {
    int type;
    const char* name;
    int resultType;
    double voltage;
  } cases[] = {
      {0, "Primary Resistor", 0, 5.7}, {1, "Primary Zener", 1, 27},     {2, "Secondary Zener", 2, 15},
      {3, "Secondary TL431", 3, 15},   {4, "User Defined", 4, 15},      {9, "User Defined", 4, 15},
      {-1, "User Defined", 4, 15},
  };
  for (const auto& c : cases) {
    const CBias bias(static_cast<EBiasFeedbackType>(c.type));
    EXPECT_EQ(bias.GetName(), c.name) << c.type;
    EXPECT_EQ(bias.GetType(), c.resultType) << c.type;
    EXPECT_EQ(bias.GetVoltage(), c.voltage) << c.type;
    EXPECT_EQ(bias.GetCurrent(), 0.006) << c.type;
    EXPECT_FALSE(bias.IsEmpty());
  }
  const CBias empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.GetType(), eBiasNone);
  EXPECT_EQ(empty.GetName(), "");
  EXPECT_EQ(empty.GetVoltage(), 0.0);

  EXPECT_EQ(CPrefBiases::PrimaryResistor.GetName(), "Primary Resistor");
  EXPECT_EQ(CPrefBiases::PrimaryZener.GetVoltage(), 27.0);
  EXPECT_EQ(CPrefBiases::SecondaryZener.GetType(), eBiasSecondaryZener);
  EXPECT_EQ(CPrefBiases::SecondaryTL431.GetName(), "Secondary TL431");
  EXPECT_EQ(CPrefBiases::UserDefined.GetName(), "User Defined");
}

}  // namespace
