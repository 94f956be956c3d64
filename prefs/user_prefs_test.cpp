/*
 * Tests CUserPrefs and its groups against a sandboxed registry through a real application object.
 * The tests cover defaults, values of the wrong type, margin rules, colour and input fallbacks,
 * the custom transformer cap and numbering, and locale-independent numbers. They also cover a
 * save, load and copy round trip and concurrent saves from two processes. The fixture gives each
 * test its own store under the C locale and restores the shared user-defined bias afterwards.
 */
#include "prefs/user_prefs.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <memory>
#include <string>
#include <vector>

#include "prefs/presets.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_dir.h"

namespace {

const char kSection[] = "Preferences";

// A custom core with its own ID and name whose line survives a round trip.
CCustomTrfRecord MakeCustomCore(int id, const char* coreType) {
  // Every core made here has the same dimensions; only ID and core type differ, so the tests tell
  // cores apart by type.
  CCustomTrfRecord core(coreType, 52.5, 57.8, 2400, 10.4, 38.3, 1500, 0.25, 0.6);
  core.m_nID = id;
  return core;
}

CString LineOf(CTrfRecord core) {
  CString line;
  core.MakeLine(line, 0);
  return line;
}

// Adds a heap copy to `db`, which owns it on success.
template <typename Record>
bool AddCopy(CTrfDB& db, const Record& record) {
  // The unique_ptr frees the copy when AddRecord refuses it, for example for a duplicate ID;
  // ownership passes to the database only on success.
  auto owned = std::make_unique<Record>(record);
  if (!db.AddRecord(owned.get(), 1)) return false;
  owned.release();
  return true;
}

// Lists core types in the order the database yields them, which need not be insertion order: the
// held core added first comes after the loaded one.
std::vector<std::string> CoreTypes(const CTrfDB& db) {
  std::vector<std::string> types;
  CTrfDB::RecordIterator it;
  for (CTrfRecord* core = db.GetFirstRecord(it); core != nullptr;) {
    types.push_back(core->m_strCoreType.str());
    core = db.GetNextRecord(it);
    if (core != nullptr) ++it;
  }
  return types;
}

// A registry of its own, an application object whose profile lives in it, and
// the shared user-defined bias back at its preset afterwards.
class UserPrefsTest : public ::testing::Test {
 protected:
  // m_sandbox is declared before m_app, so the application is built over an empty store of its
  // own.
  UserPrefsTest() : m_app("Zulmar") { m_app.SetRegistryKey("QorTest"); }
  // Several tests set or load CPrefBiases::UserDefined; resetting it keeps the tests independent
  // of their order.
  ~UserPrefsTest() override { qordata::InitPresets(); }

  void StoreText(const char* entry, const std::string& text) {
    ASSERT_NE(m_app.WriteProfileString(kSection, entry, text.c_str()), 0) << entry;
  }
  void StoreNumber(const char* entry, int value) {
    ASSERT_NE(m_app.WriteProfileInt(kSection, entry, value), 0) << entry;
  }
  // The "<missing>" default tells an absent entry apart from a stored empty text.
  std::string StoredText(const char* entry, const char* section = kSection) {
    return m_app.GetProfileString(section, entry, "<missing>").str();
  }

  RegistrySandbox m_sandbox;
  ScopedLocale m_locale{"C"};
  CWinApp m_app;
};

// The scalars of a default CUserPrefs, which a load from an empty section must also give: the
// no-margin flag is set, so the stored margin is 0 but GetDefaultMargin gives 3.0.
void ExpectDefaultScalars(const CUserPrefs& prefs) {
  EXPECT_EQ(prefs.m_bShowSettings, 1);
  EXPECT_EQ(prefs.m_bUseCustomInput, 0);
  EXPECT_EQ(prefs.m_bUseCustomTransformers, 0);
  EXPECT_EQ(prefs.m_bDisableOptimization, 0);
  EXPECT_EQ(prefs.m_bManualOptStartPoint, 0);
  EXPECT_EQ(prefs.m_bSIUnits, 0);
  EXPECT_EQ(prefs.m_bNonMargin, 1);
  EXPECT_EQ(prefs.m_dDefaultMargin, 0.0);
  EXPECT_EQ(prefs.GetDefaultMargin(), 3.0);
  EXPECT_EQ(prefs.m_eCoreRegion, eRegionAmericas);
}

// The load overwrites every scalar and colour that was set beforehand with its default, for
// example m_crOutside goes from 0x123456 to 210.
TEST_F(UserPrefsTest, EmptySectionGivesTheDefaults) {
  CUserPrefs fresh;
  ExpectDefaultScalars(fresh);

  CUserPrefs prefs;
  prefs.m_bShowSettings = 0;
  prefs.m_bSIUnits = 1;
  prefs.m_bNonMargin = 0;
  prefs.m_dDefaultMargin = 7.5;
  prefs.m_eCoreRegion = eRegionAsia;
  prefs.m_Colors.m_crOutside = 0x123456;
  EXPECT_TRUE(prefs.LoadFromRegistry(&m_app, kSection));
  ExpectDefaultScalars(prefs);
  EXPECT_EQ(prefs.m_Colors.m_crAcceptable, 16711680u);
  EXPECT_EQ(prefs.m_Colors.m_crOutside, 210u);
  EXPECT_EQ(prefs.m_Colors.m_crExcessive, 30720u);
  EXPECT_EQ(prefs.m_Colors.m_crMarginal, 20620u);
  EXPECT_TRUE(prefs.m_CustomInput.IsEmpty());
  EXPECT_EQ(prefs.m_CustomTrans.GetCustomTrfDB().GetCount(), 0);
  EXPECT_EQ(prefs.m_UserDiode.m_Diode.GetName(), "User defined");
  EXPECT_EQ(CPrefBiases::UserDefined.GetVoltage(), 15.0);
  EXPECT_EQ(CPrefBiases::UserDefined.GetCurrent(), 0.006);
}

// With a null application, the save writes nothing and the load reads every entry as missing.
TEST_F(UserPrefsTest, WithoutAnApplicationObjectEverythingKeepsItsDefaults) {
  CUserPrefs prefs;
  EXPECT_TRUE(prefs.SaveToRegistry(nullptr, kSection));
  EXPECT_TRUE(prefs.LoadFromRegistry(nullptr, kSection));
  ExpectDefaultScalars(prefs);
  EXPECT_EQ(prefs.m_Colors.m_crAcceptable, CPrefColors::kDefaultAcceptable);
}

// "nan" and "1e999" read as 0, just like "abc" and "0", so with the flag at 0 each of them becomes
// the 3.0 fallback.
TEST_F(UserPrefsTest, MarginFollowsTheNoMarginFlag) {
  struct Case {
    int nonMarginFlag;     // -1: not stored
    const char* margin;    // null: not stored
    double expectedMargin;
    double expectedDefaultMargin;
  } cases[] = {
      {0, "0", 3.0, 3.0},
      {0, "1.5", 1.5, 1.5},
      {0, nullptr, 3.0, 3.0},
      {0, "abc", 3.0, 3.0},        // not a number
      {0, "2.5 %", 2.5, 2.5},      // the number the text begins with
      {0, "nan", 3.0, 3.0},
      {0, "1e999", 3.0, 3.0},      // beyond a double
      {1, "1.5", 0.0, 3.0},
      {7, "1.5", 0.0, 3.0},
      {-1, "1.5", 0.0, 3.0},       // the flag is set when missing
  };
  for (const Case& c : cases) {
    // A fresh sandbox for each case, so the entries stored for an earlier case are gone.
    RegistrySandbox fresh;
    if (c.nonMarginFlag >= 0) StoreNumber("NonMarginFlag", c.nonMarginFlag);
    if (c.margin) StoreText("DefaultMargin", c.margin);
    CUserPrefs prefs;
    prefs.LoadFromRegistry(&m_app, kSection);
    EXPECT_EQ(prefs.m_dDefaultMargin, c.expectedMargin) << c.nonMarginFlag << " " << (c.margin ? c.margin : "-");
    EXPECT_EQ(prefs.GetDefaultMargin(), c.expectedDefaultMargin)
        << c.nonMarginFlag << " " << (c.margin ? c.margin : "-");
  }
}

// A number where text belongs, or text where a number belongs, reads as missing, except text that
// is a whole integer. One hundred thousand nines overflow 32 bits, so CoreRegion falls back to
// Americas.
TEST_F(UserPrefsTest, ValuesOfTheWrongKindReadAsMissing) {
  StoreText("ShowSettings", "yes");
  StoreText("SIUnitsFlag", " 1 ");      // a whole integer as text counts
  StoreText("NonMarginFlag", "0");
  StoreNumber("DefaultMargin", 4);      // a number where a text belongs
  StoreText("CoreRegion", std::string(100000, '9'));
  CUserPrefs prefs;
  EXPECT_TRUE(prefs.LoadFromRegistry(&m_app, kSection));
  EXPECT_EQ(prefs.m_bShowSettings, 1);
  EXPECT_EQ(prefs.m_bSIUnits, 1);
  EXPECT_EQ(prefs.m_bNonMargin, 0);
  EXPECT_EQ(prefs.m_dDefaultMargin, 3.0);
  EXPECT_EQ(prefs.m_eCoreRegion, eRegionAmericas);
}

// A colour counts only as a nonzero number: 0 and "green" give their defaults, and the absent
// ColorMarginal replaces the 1 set earlier. LoadColor returns false for a stored 0 yet still
// writes 0.
TEST_F(UserPrefsTest, ColorStoredAsZeroOrMissingTakesItsDefault) {
  StoreNumber("ColorAcceptable", 0);
  StoreNumber("ColorOutside", 0x123456);
  StoreText("ColorExcessive", "green");
  CPrefColors colors;
  colors.m_crMarginal = 1;
  EXPECT_TRUE(colors.LoadFromRegistry(&m_app, kSection));
  EXPECT_EQ(colors.m_crAcceptable, CPrefColors::kDefaultAcceptable);
  EXPECT_EQ(colors.m_crOutside, 0x123456u);
  EXPECT_EQ(colors.m_crExcessive, CPrefColors::kDefaultExcessive);
  EXPECT_EQ(colors.m_crMarginal, CPrefColors::kDefaultMarginal);

  std::uint32_t color = 99;
  EXPECT_FALSE(CPrefColors::LoadColor(&m_app, kSection, "ColorAcceptable", color));
  EXPECT_EQ(color, 0u);
  EXPECT_TRUE(CPrefColors::LoadColor(&m_app, kSection, "ColorOutside", color));
  EXPECT_EQ(color, 0x123456u);
}

// Without InvtType nothing changes. With the type, FL and VacMin stored, those three load, VacMax
// keeps 130, and the result stays false until VacMax is stored as well.
TEST_F(UserPrefsTest, CustomInputLoadsWhatIsThereAndReportsAGap) {
  CPrefInput input;
  input.SetValues(eInvtSingle100, 60, 90, 130);
  EXPECT_FALSE(input.LoadFromRegistry(&m_app, kSection));  // no type: nothing changes
  EXPECT_EQ(input.m_eInvtType, eInvtSingle100);
  EXPECT_EQ(input.m_dFL, 60.0);

  StoreNumber("InvtType", eInvtSingle230);
  StoreText("FL", "50");
  StoreText("VacMin", "195.5");
  EXPECT_FALSE(input.LoadFromRegistry(&m_app, kSection));
  EXPECT_EQ(input.m_eInvtType, eInvtSingle230);
  EXPECT_EQ(input.m_dFL, 50.0);
  EXPECT_EQ(input.m_dVacMin, 195.5);
  EXPECT_EQ(input.m_dVacMax, 130.0);

  // CUserPrefs ignores the group's false result and returns true with the partial input loaded.
  CUserPrefs prefs;
  EXPECT_TRUE(prefs.LoadFromRegistry(&m_app, kSection));
  EXPECT_FALSE(prefs.m_CustomInput.IsEmpty());
  EXPECT_EQ(prefs.m_CustomInput.m_dVacMin, 195.5);

  StoreText("VacMax", "265");
  EXPECT_TRUE(input.LoadFromRegistry(&m_app, kSection));
  EXPECT_EQ(input.m_dVacMax, 265.0);

  // A stored -1 is no preset.
  StoreNumber("InvtType", -1);
  CPrefInput none;
  EXPECT_FALSE(none.LoadFromRegistry(&m_app, kSection));
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(none.m_dFL, 0.0);
}

// ReadDouble returns false and leaves the output alone both for an absent entry and for the text
// EMPTY. Other text gives its leading number, so an empty text gives 0 and "12.5abc" gives 12.5.
TEST_F(UserPrefsTest, ReadDoubleTellsMissingFromPresent) {
  StoreText("Text", "12.5abc");
  StoreText("Empty", "");
  StoreText("Literal", "EMPTY");
  double value = -1;
  EXPECT_FALSE(CPrefBase::ReadDouble(&m_app, kSection, "Absent", value));
  EXPECT_FALSE(CPrefBase::ReadDouble(&m_app, kSection, "Literal", value));
  EXPECT_EQ(value, -1.0);
  EXPECT_TRUE(CPrefBase::ReadDouble(&m_app, kSection, "Text", value));
  EXPECT_EQ(value, 12.5);
  EXPECT_TRUE(CPrefBase::ReadDouble(&m_app, kSection, "Empty", value));
  EXPECT_EQ(value, 0.0);
}

// Six significant digits as with %g: 1234567 takes exponent form and 0.123456789 rounds to
// 0.123457.
TEST_F(UserPrefsTest, WriteDoubleKeepsSixSignificantDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.123456789, "0.123457"}, {1234567, "1.23457e+06"}, {0.006, "0.006"}, {15, "15"}, {-2.5, "-2.5"}};
  for (const auto& c : cases) {
    CPrefBase::WriteDouble(&m_app, kSection, "Value", c.value);
    EXPECT_EQ(StoredText("Value"), c.text);
  }
}

// Under a decimal-comma locale, CUserPrefs still writes "1.5" and a core line containing "52.5",
// because it switches to the C locale itself. CPrefBiases, saved and loaded directly under that
// locale, still uses a point.
TEST_F(UserPrefsTest, NumbersAreStoredWithAPointInADecimalCommaLocale) {
  ScopedLocale german("de_DE.UTF-8");
  // setlocale fails where the locale is not installed, so the test is skipped there.
  if (!german.Ok()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  CUserPrefs prefs;
  prefs.m_bNonMargin = 0;
  prefs.m_dDefaultMargin = 1.5;
  ASSERT_TRUE(AddCopy(prefs.m_CustomTrans.GetCustomTrfDB(), MakeCustomCore(990, "Comma")));
  prefs.SaveToRegistry(&m_app, kSection);
  EXPECT_EQ(StoredText("DefaultMargin"), "1.5");
  EXPECT_NE(StoredText("CustomTrans_0").find("52.5"), std::string::npos) << StoredText("CustomTrans_0");
  // A group saved and loaded on its own, outside CUserPrefs' C locale.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  CPrefBiases::UserDefined.SetCurrent(0.0125);
  CPrefBiases().SaveToRegistry(&m_app, kSection);
  EXPECT_EQ(StoredText("BiasCurrent"), "0.0125");
  CPrefBiases::UserDefined.SetCurrent(0);
  EXPECT_TRUE(CPrefBiases().LoadFromRegistry(&m_app, kSection));
  EXPECT_EQ(CPrefBiases::UserDefined.GetCurrent(), 0.0125);
}

// The count is read as unsigned and capped at five: 9 and -1 both load Core0 to Core4 of the seven
// stored entries, 2 loads two and 0 loads none.
TEST_F(UserPrefsTest, AtMostFiveCustomTransformersAreLoaded) {
  struct Case {
    int count;
    std::vector<std::string> expected;
  } cases[] = {
      {9, {"Core0", "Core1", "Core2", "Core3", "Core4"}},
      {-1, {"Core0", "Core1", "Core2", "Core3", "Core4"}},
      {2, {"Core0", "Core1"}},
      {0, {}},
  };
  for (const Case& c : cases) {
    RegistrySandbox fresh;
    // Seven entries exist, so the cap shows up as Core5 and Core6 missing.
    for (int i = 0; i < 7; ++i) {
      const std::string type = "Core" + std::to_string(i);
      StoreText(("CustomTrans_" + std::to_string(i)).c_str(), LineOf(MakeCustomCore(990 + i, type.c_str())).str());
    }
    StoreNumber("CustomTransCount", c.count);
    CPrefTrans trans;
    EXPECT_TRUE(trans.LoadFromRegistry(&m_app, kSection));
    EXPECT_EQ(CoreTypes(trans.GetCustomTrfDB()), c.expected) << c.count;
  }
}

// Of five counted entries only CustomTrans_0 loads. The unparsable, empty and missing texts are
// skipped, and CustomTrans_3 repeats ID 990 and is refused. The core already held stays, since
// loading adds cores rather than replacing them.
TEST_F(UserPrefsTest, BadCustomTransformerTextsAreDropped) {
  StoreNumber("CustomTransCount", 5);
  StoreText("CustomTrans_0", LineOf(MakeCustomCore(990, "Good")).str());
  StoreText("CustomTrans_1", "not a record line");
  StoreText("CustomTrans_2", "");
  StoreText("CustomTrans_3", LineOf(MakeCustomCore(990, "SameId")).str());
  // CustomTrans_4 is missing.
  CPrefTrans trans;
  ASSERT_TRUE(AddCopy(trans.GetCustomTrfDB(), MakeCustomCore(995, "Held")));
  EXPECT_TRUE(trans.LoadFromRegistry(&m_app, kSection));
  EXPECT_EQ(CoreTypes(trans.GetCustomTrfDB()), (std::vector<std::string>{"Good", "Held"}));
  CTrfRecord* loaded = trans.GetCustomTrfDB().Find(990);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsCustom());
  EXPECT_DOUBLE_EQ(loaded->m_dAE, 52.5);
}

// The plain records 2 and 5 are skipped and record 6 lies beyond the first five, so cores 1, 3 and
// 4 become entries 0 to 2 with a count of 3. The stale CustomTrans_3 is past the count, so the
// load never reads it.
TEST_F(UserPrefsTest, SavingNumbersCustomCoresWithoutGapsAndLeavesOldTextsAlone) {
  StoreText("CustomTrans_3", "left from an earlier save");
  CPrefTrans trans;
  CTrfDB& db = trans.GetCustomTrfDB();
  ASSERT_TRUE(AddCopy(db, MakeCustomCore(1, "CustomA")));
  // Copied into a CTrfRecord, this record is not saved as a custom core, as the expected count of
  // 3 shows.
  CTrfRecord plain(MakeCustomCore(2, "Plain"));
  ASSERT_TRUE(AddCopy(db, plain));
  ASSERT_TRUE(AddCopy(db, MakeCustomCore(3, "CustomB")));
  ASSERT_TRUE(AddCopy(db, MakeCustomCore(4, "CustomC")));
  plain.m_nID = 5;
  plain.m_strCoreType = "Plain2";
  ASSERT_TRUE(AddCopy(db, plain));
  ASSERT_TRUE(AddCopy(db, MakeCustomCore(6, "SixthRecord")));  // beyond the first five
  EXPECT_TRUE(trans.SaveToRegistry(&m_app, kSection));

  EXPECT_EQ(m_app.GetProfileInt(kSection, "CustomTransCount", -1), 3u);
  EXPECT_EQ(StoredText("CustomTrans_0"), LineOf(*db.Find(1)).str());
  EXPECT_EQ(StoredText("CustomTrans_1"), LineOf(*db.Find(3)).str());
  EXPECT_EQ(StoredText("CustomTrans_2"), LineOf(*db.Find(4)).str());
  EXPECT_EQ(StoredText("CustomTrans_3"), "left from an earlier save");

  CPrefTrans loaded;
  loaded.LoadFromRegistry(&m_app, kSection);
  EXPECT_EQ(CoreTypes(loaded.GetCustomTrfDB()), (std::vector<std::string>{"CustomA", "CustomB", "CustomC"}));
}

TEST_F(UserPrefsTest, PresetGroupsReportAGapAndKeepWhatTheyRead) {
  StoreText("BiasVoltage", "12");
  EXPECT_FALSE(CPrefBiases().LoadFromRegistry(&m_app, kSection));
  EXPECT_EQ(CPrefBiases::UserDefined.GetVoltage(), 12.0);
  EXPECT_EQ(CPrefBiases::UserDefined.GetCurrent(), 0.006);
  StoreText("BiasCurrent", "0.01");
  EXPECT_TRUE(CPrefBiases().LoadFromRegistry(&m_app, kSection));
  EXPECT_EQ(CPrefBiases::UserDefined.GetCurrent(), 0.01);

  StoreText("DiodeVoltage", "2.0");  // taken as it is, beyond the constructor's bounds
  StoreText("DiodePIV", "5");
  StoreText("DiodeVmax", "50");      // after the missing DiodeVmin: not read
  CPrefDiodes diodes;
  EXPECT_FALSE(diodes.LoadFromRegistry(&m_app, kSection));
  EXPECT_EQ(diodes.m_Diode.GetVoltage(), 2.0);
  EXPECT_EQ(diodes.m_Diode.GetPIV(), 5.0);
  EXPECT_EQ(diodes.m_Diode.GetVMin(), 0.0);
  EXPECT_EQ(diodes.m_Diode.GetVMax(), 100.0);
  StoreText("DiodeVmin", "5");
  EXPECT_TRUE(diodes.LoadFromRegistry(&m_app, kSection));
  EXPECT_EQ(diodes.m_Diode.GetVMin(), 5.0);
  EXPECT_EQ(diodes.m_Diode.GetVMax(), 50.0);
}

// Every setting away from its default.
CUserPrefs SamplePrefs(int variant) {
  // `variant` changes SI units, margin, marginal colour, VacMin, PIV and core names, so each
  // writer in the two-process test saves values of its own. Variant 0 gives a margin of 0.1234567,
  // which the save must round.
  CUserPrefs prefs;
  prefs.m_bShowSettings = 0;
  prefs.m_bUseCustomInput = 1;
  prefs.m_bUseCustomTransformers = 1;
  prefs.m_bDisableOptimization = 1;
  prefs.m_bManualOptStartPoint = 1;
  prefs.m_bSIUnits = variant;
  prefs.m_bNonMargin = 0;
  prefs.m_dDefaultMargin = variant == 0 ? 0.1234567 : 1.25 * variant;
  prefs.m_eCoreRegion = eRegionEurope;
  prefs.m_Colors.m_crAcceptable = 0x010203;
  prefs.m_Colors.m_crOutside = 0x040506;
  prefs.m_Colors.m_crExcessive = 0x070809;
  prefs.m_Colors.m_crMarginal = 0x0A0B0C + static_cast<std::uint32_t>(variant);
  prefs.m_CustomInput.SetValues(eInvtUserAc, 47.5, 85 + variant, 265);
  for (int i = 0; i < 3; ++i) {
    const std::string type = "V" + std::to_string(variant) + "Core" + std::to_string(i);
    AddCopy(prefs.m_CustomTrans.GetCustomTrfDB(), MakeCustomCore(990 + i, type.c_str()));
  }
  prefs.m_UserDiode.m_Diode.SetVoltage(0.45);
  prefs.m_UserDiode.m_Diode.SetPIV(150 + variant);
  prefs.m_UserDiode.m_Diode.SetVMin(5);
  prefs.m_UserDiode.m_Diode.SetVMax(12);
  return prefs;
}

// The margin is compared within 1e-6 because %g keeps six significant digits. The static
// UserDefined bias is not compared here.
void ExpectSamePrefs(const CUserPrefs& a, const CUserPrefs& b) {
  EXPECT_EQ(a.m_bShowSettings, b.m_bShowSettings);
  EXPECT_EQ(a.m_bUseCustomInput, b.m_bUseCustomInput);
  EXPECT_EQ(a.m_bUseCustomTransformers, b.m_bUseCustomTransformers);
  EXPECT_EQ(a.m_bDisableOptimization, b.m_bDisableOptimization);
  EXPECT_EQ(a.m_bManualOptStartPoint, b.m_bManualOptStartPoint);
  EXPECT_EQ(a.m_bSIUnits, b.m_bSIUnits);
  EXPECT_EQ(a.m_bNonMargin, b.m_bNonMargin);
  EXPECT_NEAR(a.m_dDefaultMargin, b.m_dDefaultMargin, 1e-6);
  EXPECT_EQ(a.m_eCoreRegion, b.m_eCoreRegion);
  EXPECT_EQ(a.m_Colors.m_crAcceptable, b.m_Colors.m_crAcceptable);
  EXPECT_EQ(a.m_Colors.m_crOutside, b.m_Colors.m_crOutside);
  EXPECT_EQ(a.m_Colors.m_crExcessive, b.m_Colors.m_crExcessive);
  EXPECT_EQ(a.m_Colors.m_crMarginal, b.m_Colors.m_crMarginal);
  EXPECT_EQ(a.m_CustomInput.m_eInvtType, b.m_CustomInput.m_eInvtType);
  EXPECT_EQ(a.m_CustomInput.m_dFL, b.m_CustomInput.m_dFL);
  EXPECT_EQ(a.m_CustomInput.m_dVacMin, b.m_CustomInput.m_dVacMin);
  EXPECT_EQ(a.m_CustomInput.m_dVacMax, b.m_CustomInput.m_dVacMax);
  EXPECT_EQ(CoreTypes(a.m_CustomTrans.GetCustomTrfDB()), CoreTypes(b.m_CustomTrans.GetCustomTrfDB()));
  EXPECT_EQ(a.m_UserDiode.m_Diode.GetVoltage(), b.m_UserDiode.m_Diode.GetVoltage());
  EXPECT_EQ(a.m_UserDiode.m_Diode.GetPIV(), b.m_UserDiode.m_Diode.GetPIV());
  EXPECT_EQ(a.m_UserDiode.m_Diode.GetVMin(), b.m_UserDiode.m_Diode.GetVMin());
  EXPECT_EQ(a.m_UserDiode.m_Diode.GetVMax(), b.m_UserDiode.m_Diode.GetVMax());
}

// InitPresets before the load shows that 13.5 and 0.0045 come back from the profile and not from
// the static set earlier.
TEST_F(UserPrefsTest, SaveAndLoadRoundTrip) {
  CUserPrefs saved = SamplePrefs(0);
  CPrefBiases::UserDefined.SetVoltage(13.5);
  CPrefBiases::UserDefined.SetCurrent(0.0045);
  EXPECT_TRUE(saved.SaveToRegistry(&m_app, kSection));
  EXPECT_EQ(StoredText("DefaultMargin"), "0.123457");
  EXPECT_EQ(m_app.GetProfileInt(kSection, "CustomTransCount", -1), 3u);

  qordata::InitPresets();
  CUserPrefs loaded;
  EXPECT_TRUE(loaded.LoadFromRegistry(&m_app, kSection));
  ExpectSamePrefs(loaded, saved);
  EXPECT_EQ(loaded.m_dDefaultMargin, 0.123457);
  EXPECT_EQ(loaded.GetDefaultMargin(), 0.123457);
  EXPECT_EQ(CPrefBiases::UserDefined.GetVoltage(), 13.5);
  EXPECT_EQ(CPrefBiases::UserDefined.GetCurrent(), 0.0045);

  // Copies carry every setting and the custom cores.
  CUserPrefs copy(loaded);
  ExpectSamePrefs(copy, loaded);
  CUserPrefs assigned;
  assigned = loaded;
  ExpectSamePrefs(assigned, loaded);
  // The copied custom cores keep their custom kind.
  EXPECT_TRUE(assigned.m_CustomTrans.GetCustomTrfDB().GetRecord(0)->IsCustom());
}

// Two forked processes each save five times to their own section of one store. The parent then
// checks that each section holds its writer's values, so no writer lost the other's saves.
TEST_F(UserPrefsTest, TwoProcessesSavingAtOnceBothKeepTheirValues) {
#ifdef _WIN32
  GTEST_SKIP() << "the system's registry serialises its writers itself; this is the Linux store file's "
                  "locking between processes";
#else
  constexpr int kWriters = 2, kSaves = 5;
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    // Flushes stdio buffers, so output pending in the parent is not written again by a child.
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child must close its copy of the write end, or its read of the gate would never reach
      // end of file.
      close(gate[1]);
      char go;
      // A byte or a read error exits with 20, which the parent's exit-status check reports.
      if (read(gate[0], &go, 1) != 0) _exit(20);  // all start when the gate closes
      CUserPrefs prefs = SamplePrefs(writer + 1);
      const std::string section = "Writer" + std::to_string(writer);
      for (int i = 0; i < kSaves; ++i) prefs.SaveToRegistry(&m_app, section.c_str());
      _exit(0);
    }
    writers.push_back(pid);
  }
  // With every write end closed, each child's read returns 0 and all the writers start.
  close(gate[0]);
  close(gate[1]);
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Core names carry the variant, so a section overwritten by the other writer would fail the
  // comparison.
  for (int writer = 0; writer < kWriters; ++writer) {
    const std::string section = "Writer" + std::to_string(writer);
    CUserPrefs loaded;
    loaded.LoadFromRegistry(&m_app, section.c_str());
    ExpectSamePrefs(loaded, SamplePrefs(writer + 1));
  }
#endif
}

}  // namespace
