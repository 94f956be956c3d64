// Hostile preference stores: each row is what a profile section holds (values
// of any type, including ones the preferences never write) and the settings the
// load must make of it. The load never fails.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/trf_db.h"
#include "platform/registry.h"
#include "platform/registry_store.h"
#include "platform/win_app.h"
#include "prefs/presets.h"
#include "prefs/user_prefs.h"
#include "tests/support/temp_dir.h"

namespace {

// The key that section kSection resolves to for application Zulmar under registry key QorHostile,
// so values written here are what the load reads.
const char kSectionPath[] = "Software\\QorHostile\\Zulmar\\Preferences";
const char kSection[] = "Preferences";

// A raw registry value: its name, its stored type and its exact bytes, which may include NUL bytes
// or types the preferences never write.
struct Value {
  std::string name;
  RegistryValueType type;
  std::string bytes;
};

Value Text(const std::string& name, const std::string& bytes) { return {name, kRegText, bytes}; }
Value Multi(const std::string& name, const std::string& bytes) { return {name, kRegMultiText, bytes}; }
// Stores the four bytes of `n` in the machine's own byte order.
Value Number(const std::string& name, uint32_t n) {
  return {name, kRegNumber, std::string(reinterpret_cast<const char*>(&n), sizeof n)};
}

// The settings a row states.
struct Settings {
  int showSettings;
  int siUnits;
  double margin;  // GetDefaultMargin
  int customCores;
};

struct Row {
  std::string what;
  std::vector<Value> values;
  Settings expected;
};

// What an empty section loads to: the no-margin flag is set when missing, so GetDefaultMargin
// gives 3.0.
const Settings kDefaults = {1, 0, 3.0, 0};

// The record line of one custom core with ID 990, made by the same MakeLine a save uses.
std::string CoreLine(const char* coreType) {
  CCustomTrfRecord core(coreType, 52.5, 57.8, 2400, 10.4, 38.3, 1500, 0.25, 0.6);
  core.m_nID = 990;
  CString line;
  core.MakeLine(line, 0);
  return line.str();
}

// A count stored as 0xFFFFFFFF reads as -1, which the transformer load caps at five, so the one
// stored core loads. A line cut to 100 characters fails to parse, which leaves no cores.
std::vector<Row> Rows() {
  const std::string core = CoreLine("EE25 custom");
  // A count of ten thousand over the same core: the load reads no more than five
  // entries, so five are all a store needs to hold to show it.
  std::vector<Value> tenThousand = {Number("CustomTransCount", 10000)};
  // All five lines carry ID 990, so the first loads and the database refuses the other four as
  // duplicates.
  for (int i = 0; i < 5; ++i) tenThousand.push_back(Text("CustomTrans_" + std::to_string(i), core));
  return {
      {"empty section", {}, kDefaults},
      {"values the preferences do not know", {Text("Unknown", "1"), Number("Other", 7)}, kDefaults},
      {"numbers stored as whole decimal texts count", {Text("ShowSettings", " 0 "), Text("SIUnitsFlag", "1")},
       {0, 1, 3.0, 0}},
      {"texts that are no whole numbers read as missing", {Text("ShowSettings", "0x"), Text("SIUnitsFlag", "1.0")},
       kDefaults},
      {"a number beyond 32 bits reads as missing", {Text("SIUnitsFlag", "4294967296")}, kDefaults},
      {"multi-texts read as missing", {Multi("ShowSettings", std::string("0\0\0", 3))}, kDefaults},
      {"a margin as a number reads as missing", {Number("NonMarginFlag", 0), Number("DefaultMargin", 5)},
       {1, 0, 3.0, 0}},
      {"a margin cut after its point", {Number("NonMarginFlag", 0), Text("DefaultMargin", "1.")}, {1, 0, 1.0, 0}},
      {"a margin's leading number", {Number("NonMarginFlag", 0), Text("DefaultMargin", "1.5 %")}, {1, 0, 1.5, 0}},
      {"a NUL byte ends a text", {Number("NonMarginFlag", 0), Text("DefaultMargin", std::string("1.5\0" "9", 5))},
       {1, 0, 1.5, 0}},
      {"bytes of 128 and above are no number", {Number("NonMarginFlag", 0), Text("DefaultMargin", "\xE9\xFC")},
       {1, 0, 3.0, 0}},
      {"a margin text of a megabyte (the most a value holds)",
       {Number("NonMarginFlag", 0), Text("DefaultMargin", "2." + std::string(kRegMaxValueSize - 2, '0'))},
       {1, 0, 2.0, 0}},
      {"a count of custom cores beyond the five kept",
       {Number("CustomTransCount", 0xFFFFFFFF), Text("CustomTrans_0", core)},
       {1, 0, 3.0, 1}},
      {"a custom core cut short is dropped",
       {Number("CustomTransCount", 1), Text("CustomTrans_0", core.substr(0, 100))},
       kDefaults},
      {"a custom core with bytes of 128 and above",
       {Number("CustomTransCount", 1), Text("CustomTrans_0", "990\xE9\xFC" + core.substr(5))}, {1, 0, 3.0, 1}},
      {"ten thousand times the same custom core", tenThousand, {1, 0, 3.0, 1}},
  };
}

// Points the registry store at a file in a temporary directory through QORDATA_REGISTRY.
TEST(UserPrefsHostileTest, EveryRowLoadsItsSettings) {
  TempDir dir;
  ScopedEnv registry("QORDATA_REGISTRY", dir.File("registry.sqlite3").c_str());
  CWinApp app("Zulmar");
  app.SetRegistryKey("QorHostile");
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    // Each row starts from a deleted key, so no value from an earlier row reaches its load.
    qordata::RegistryDeleteKey(HKEY_CURRENT_USER, "Software\\QorHostile");
    HKEY key = nullptr;
    // Raw registry calls let a row store types and sizes that WriteProfileInt and
    // WriteProfileString never produce.
    ASSERT_EQ(0, qordata::RegistryCreateKey(HKEY_CURRENT_USER, kSectionPath, &key));
    for (const Value& v : row.values) {
      ASSERT_EQ(0, qordata::RegistrySetValue(key, v.name.c_str(), v.type, v.bytes.data(),
                                             static_cast<uint32_t>(v.bytes.size())))
          << v.name;
    }
    qordata::RegistryCloseKey(key);
    CUserPrefs prefs;
    EXPECT_TRUE(prefs.LoadFromRegistry(&app, kSection));
    EXPECT_EQ(row.expected.showSettings, prefs.m_bShowSettings);
    EXPECT_EQ(row.expected.siUnits, prefs.m_bSIUnits);
    EXPECT_EQ(row.expected.margin, prefs.GetDefaultMargin());
    EXPECT_EQ(row.expected.customCores, prefs.m_CustomTrans.GetCustomTrfDB().GetRecCount());
  }
  // The bias group's loads may have changed the shared UserDefined bias; this restores its preset
  // for later tests.
  qordata::InitPresets();
}

}  // namespace
