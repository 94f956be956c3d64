/*
 * Checks CWinApp's profile against a registry sandbox: numbers and texts round trip under
 * Software, the registry key, the profile name and the section; missing values and values of other
 * types give the default; GetProfileInt parses decimal text; the profile refuses to work without a
 * registry key and a profile name; names are copied; a failing store gives defaults; and AfxGetApp
 * returns the first application object. The fixture tests write through an object already set to
 * "QorTest" and "Zulmar". Store bypasses CWinApp, so a test can plant any value type.
 */
#include "platform/win_app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/registry.h"
#include "platform/registry_store.h"
#include "tests/support/registry_sandbox.h"

namespace {

// A registry of the test's own; an application object with registry key
// "QorTest" and profile name "Zulmar" is ready.
class WinAppTest : public ::testing::Test {
 protected:
  // The profile name comes from the constructor and the registry key from the setter, so both are
  // in place before any test body runs.
  WinAppTest() : m_app("Zulmar") { m_app.SetRegistryKey("QorTest"); }

  // Stores a value of any type straight into the section "Prefs".
  void Store(const char* entry, RegistryValueType type, const std::string& bytes) {
    HKEY key = nullptr;
    // Creating the whole path in one call also creates the parent keys. The path must match the
    // one CWinApp builds from "QorTest" and "Zulmar".
    ASSERT_EQ(qordata::RegistryCreateKey(HKEY_CURRENT_USER, "Software\\QorTest\\Zulmar\\Prefs", &key), 0);
    EXPECT_EQ(qordata::RegistrySetValue(key, entry, type, bytes.data(),
                               static_cast<std::uint32_t>(bytes.size())),
              0);
    qordata::RegistryCloseKey(key);
  }

  // Declared before m_app, so the sandbox is built before the application object and torn down
  // after it.
  RegistrySandbox m_sandbox;
  CWinApp m_app;
};

TEST_F(WinAppTest, ValuesRoundTripUnderTheProfileKey) {
  ASSERT_NE(m_app.WriteProfileInt("Prefs", "CoreRegion", 2), 0);
  // -1 is stored as a number value. It reads back as 0xFFFFFFFF, and the cast to int in the check
  // below turns that into -1 again.
  ASSERT_NE(m_app.WriteProfileInt("Prefs", "InvtType", -1), 0);
  ASSERT_NE(m_app.WriteProfileString("Prefs", "DefaultMargin", "0.123457"), 0);
  ASSERT_NE(m_app.WriteProfileString("Prefs", "Empty", ""), 0);

  EXPECT_EQ(m_app.GetProfileInt("Prefs", "CoreRegion", 7), 2u);
  EXPECT_EQ(static_cast<int>(m_app.GetProfileInt("Prefs", "InvtType", 0)), -1);
  EXPECT_EQ(m_app.GetProfileString("Prefs", "DefaultMargin"), "0.123457");
  EXPECT_EQ(m_app.GetProfileString("Prefs", "Empty", "EMPTY"), "");
  // Sections and entries match without case.
  EXPECT_EQ(m_app.GetProfileInt("PREFS", "coreregion", 7), 2u);

  // The values sit where the registry readers of the module look for them.
  HKEY key = nullptr;
  // Forward slashes reach the key that the writes made with the default separator, because either
  // separator splits a registry path.
  ASSERT_EQ(qordata::RegistryOpenKey(HKEY_CURRENT_USER, "Software/QorTest/Zulmar/Prefs", &key), 0);
  RegistryValueType type = kRegUnknown;
  std::uint32_t size = 0;
  EXPECT_EQ(qordata::RegistryQueryValue(key, "CoreRegion", &type, &size), 0);
  EXPECT_EQ(type, kRegNumber);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(qordata::RegistryQueryValue(key, "DefaultMargin", &type, &size), 0);
  EXPECT_EQ(type, kRegText);
  // Eight bytes for "0.123457": the text is stored without its terminating NUL.
  EXPECT_EQ(size, 8u);
  qordata::RegistryCloseKey(key);
}

TEST_F(WinAppTest, MissingValuesGiveDefaults) {
  EXPECT_EQ(m_app.GetProfileInt("Prefs", "ShowSettings", 1), 1u);
  EXPECT_EQ(static_cast<int>(m_app.GetProfileInt("Prefs", "InvtType", -1)), -1);
  EXPECT_EQ(m_app.GetProfileString("Prefs", "FL", "EMPTY"), "EMPTY");
  EXPECT_EQ(m_app.GetProfileString("Prefs", "FL"), "");
  // Reading made no keys.
  HKEY key = nullptr;
  // ENOENT even for the top key shows that reads with defaults created nothing.
  EXPECT_EQ(qordata::RegistryOpenKey(HKEY_CURRENT_USER, "Software\\QorTest", &key), ENOENT);
}

TEST_F(WinAppTest, ValuesOfOtherTypes) {
  std::uint32_t seven = 7;
  Store("Number", kRegNumber, std::string(reinterpret_cast<const char*>(&seven), 4));
  Store("Multi", kRegMultiText, std::string("1\0\0", 3));
  // The embedded NUL after "Zulmar" ends the text that GetProfileString returns, so "junk" is
  // never read.
  Store("Terminated", kRegText, std::string("Zulmar\0junk", 11));
  struct Case {
    const char* text;
    std::optional<unsigned> expected;  // none: the default
  } cases[] = {
      {"42", 42u},         {" -7 ", static_cast<unsigned>(-7)}, {"+5", 5u},
      {"4294967295", 4294967295u},    {"-2147483648", 2147483648u},
      {"4294967296", {}},  {"-2147483649", {}},                   {"12abc", {}},
      {"abc", {}},         {"", {}},                               {"99999999999999999999", {}},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same "Text" entry. "-2147483648" reads as 2147483648u, the unsigned
    // form of the lowest int. "4294967296" and "-2147483649" fall outside 32 bits and give the
    // default.
    Store("Text", kRegText, c.text);
    EXPECT_EQ(m_app.GetProfileInt("Prefs", "Text", 1234), c.expected.value_or(1234u)) << c.text;
  }
  EXPECT_EQ(m_app.GetProfileInt("Prefs", "Multi", 1234), 1234u);
  EXPECT_EQ(m_app.GetProfileInt("Prefs", "Number", 1234), 7u);
  EXPECT_EQ(m_app.GetProfileString("Prefs", "Number", "dflt"), "dflt");
  EXPECT_EQ(m_app.GetProfileString("Prefs", "Multi", "dflt"), "dflt");
  EXPECT_EQ(m_app.GetProfileString("Prefs", "Terminated", "dflt"), "Zulmar");
}

TEST_F(WinAppTest, ProfileNeedsARegistryKeyAndAProfileName) {
  // noKey has a profile name but no registry key, and noName has the opposite, so each lacks
  // exactly one of the two parts.
  CWinApp noKey("Zulmar");
  CWinApp noName;
  noName.SetRegistryKey("QorTest");
  for (CWinApp* app : {&noKey, &noName}) {
    EXPECT_EQ(app->WriteProfileInt("Prefs", "X", 1), 0);
    EXPECT_EQ(app->WriteProfileString("Prefs", "Y", "y"), 0);
    EXPECT_EQ(app->GetProfileInt("Prefs", "X", 5), 5u);
    EXPECT_EQ(app->GetProfileString("Prefs", "Y", "d"), "d");
  }
  EXPECT_EQ(m_app.WriteProfileString(nullptr, "Y", "y"), 0);
  EXPECT_EQ(m_app.WriteProfileString("Prefs", nullptr, "y"), 0);
  EXPECT_EQ(m_app.WriteProfileString("Prefs", "Y", nullptr), 0);
  EXPECT_EQ(m_app.GetProfileInt("Prefs", nullptr, 5), 5u);
}

TEST_F(WinAppTest, NamesAreCopiedOrReadThroughThePointers) {
  std::string name = "Zulmar";
  CWinApp app(name.c_str());
  app.SetRegistryKey("QorTest");
  // Changing the caller's string after construction does not reach the object, which keeps its own
  // copy.
  name = "Changed";
  EXPECT_STREQ(app.m_pszProfileName, "Zulmar");
  EXPECT_STREQ(app.m_pszRegistryKey, "QorTest");
  ASSERT_NE(app.WriteProfileInt("Prefs", "Shared", 3), 0);
  // A second object with the same key and name reads the same registry place.
  EXPECT_EQ(m_app.GetProfileInt("Prefs", "Shared", 0), 3u);

  // A host may point the profile name elsewhere itself.
  const char* other = "Other";
  // Assigning the pointer directly moves the profile to "Other", which holds no "Shared" value.
  app.m_pszProfileName = other;
  EXPECT_EQ(app.GetProfileInt("Prefs", "Shared", 0), 0u);
  app.SetProfileName(nullptr);
  EXPECT_EQ(app.m_pszProfileName, nullptr);
}

TEST_F(WinAppTest, StoreFailureGivesDefaultsAndRefusedWrites) {
#ifdef _WIN32
  // The section's key may be read but not changed.
  {
    HKEY key = nullptr;
    ASSERT_EQ(qordata::RegistryCreateKey(HKEY_CURRENT_USER, "Software\\QorTest\\Zulmar\\Prefs", &key), 0);
    qordata::RegistryCloseKey(key);
  }
  ASSERT_EQ(DenyChanges(HKEY_CURRENT_USER, "Software\\QorTest\\Zulmar\\Prefs"), 0);
#else
  // Outside Windows the store's file is replaced with text that is not a database, so every store
  // call fails.
  m_sandbox.Folder().Write("registry.sqlite3", "this file is not a database, and it is long enough to show that\n");
#endif
  EXPECT_EQ(m_app.WriteProfileInt("Prefs", "X", 1), 0);
  EXPECT_EQ(m_app.GetProfileInt("Prefs", "X", 9), 9u);
  EXPECT_EQ(m_app.GetProfileString("Prefs", "X", "d"), "d");
}

TEST(AfxGetAppTest, FirstApplicationObjectIsTheApplication) {
  CWinApp* before = AfxGetApp();
  {
    CWinApp first("First");
    // Some other application object may already exist. If so it stays the application, and `first`
    // never replaces it.
    CWinApp* expected = before ? before : &first;
    EXPECT_EQ(AfxGetApp(), expected);
    {
      CWinApp second("Second");
      EXPECT_EQ(AfxGetApp(), expected);
    }
    EXPECT_EQ(AfxGetApp(), expected);
  }
  // Once both objects are destroyed, AfxGetApp returns whatever object existed before the test.
  EXPECT_EQ(AfxGetApp(), before);
}

}  // namespace
