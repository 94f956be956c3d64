/*
 * Checks CQorRegistry against a registry that each test gets to itself through the RegistrySandbox
 * member. The tests cover: round trips of numbers, texts, multi-texts and doubles; how reads cut
 * to the buffer and what they count; code 11 and the texts of the exceptions; moving between keys;
 * copies that share one handle; and stores that cannot be used. Off Windows the store is a file in
 * the sandbox folder, and the read-only case runs in a forked child that first gives up root.
 */
#include "framework/qor_registry.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "framework/last_error.h"
#include "platform/registry_store.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_dir.h"

namespace {

const char kKeyPath[] = "Software\\QorTest\\Registry";
// The registry's text for a missing key or value, which every failed look-up below expects.
const char kNoValue[] = "The registry key or value does not exist";

// Every test has a registry of its own.
class QorRegistryTest : public ::testing::Test {
 protected:

  // Stores raw bytes under the test key, past CQorRegistry's own setters.
  static void StoreRaw(const char* name, RegistryValueType type, const std::string& bytes) {
    HKEY key = nullptr;
    // ASSERT returns only from this helper, so a failed create ends the store but not the test.
    ASSERT_EQ(qordata::RegistryCreateKey(HKEY_CURRENT_USER, kKeyPath, &key), 0);
    EXPECT_EQ(qordata::RegistrySetValue(key, name, type, bytes.data(), static_cast<std::uint32_t>(bytes.size())), 0);
    qordata::RegistryCloseKey(key);
  }

  // The stored size of a value under the test key, as the registry reports it.
  static std::uint32_t StoredSize(const char* name) {
    HKEY key = nullptr;
    // Starts at a size that no value in these tests has, so a query that leaves it untouched shows
    // up as a mismatch.
    std::uint32_t size = 0xFFFFFFFF;
    EXPECT_EQ(qordata::RegistryOpenKey(HKEY_CURRENT_USER, kKeyPath, &key), 0);
    EXPECT_EQ(qordata::RegistryQueryValue(key, name, nullptr, &size), 0);
    qordata::RegistryCloseKey(key);
    return size;
  }

  // Built before each test body and destroyed after it, giving each test its own registry.
  RegistrySandbox m_sandbox;
};

// The exception `call` throws; fails the test when it throws none.
CQorException Thrown(const std::function<void()>& call) {
  // Only CQorException is caught; an exception of any other type escapes and fails the test.
  try {
    call();
  } catch (const CQorException& e) {
    return e;
  }
  ADD_FAILURE() << "no CQorException was thrown";
  // A placeholder, so that the caller can go on checking after the failure was recorded.
  return CQorException("<none>");
}

#ifndef _WIN32
// Runs `body` in a child process; its result is the child's exit status.
int RunInChild(const std::function<int()>& body) {
  // Flushed before the fork, so that output buffered in the parent is not written a second time by
  // the child.
  std::fflush(nullptr);
  pid_t pid = fork();
  // _exit ends the child without running the exit handlers or test framework teardown it
  // inherited.
  if (pid == 0) _exit(body());
  int status = 0;
  // A failed fork, a failed wait or a child killed by a signal all give -1, which no body here
  // returns.
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// File permissions do not bind root: a child running as root gives its rights up.
bool BecomeOrdinaryUser() {
  if (geteuid() != 0) return true;
  const uid_t nobody = 65534;
  // Groups and group id are dropped before the user id, because a process that is no longer root
  // cannot change them afterwards.
  return setgroups(0, nullptr) == 0 && setresgid(nobody, nobody, nobody) == 0 &&
         setresuid(nobody, nobody, nobody) == 0;
}
#endif

TEST_F(QorRegistryTest, IntValuesRoundTripAndMissingOnesThrowOrFallBack) {
  CQorRegistry registry(HKEY_CURRENT_USER, kKeyPath);
  registry.SetIntValue("Positive", 123456);
  registry.SetIntValue("Negative", -7);
  EXPECT_EQ(registry.GetIntValue("Positive"), 123456);
  EXPECT_EQ(registry.GetIntValue("Negative", 0), -7);
  EXPECT_EQ(StoredSize("Positive"), 4u);

  EXPECT_EQ(registry.GetIntValue("Absent", 42), 42);
  CQorException e = Thrown([&] { registry.GetIntValue("Absent"); });
  EXPECT_EQ(e.m_nCode, 11);
  EXPECT_STREQ(e.m_strMessage, kNoValue);
}

TEST_F(QorRegistryTest, IntValueOfAnotherSizeIsAFailure) {
  // The 2-byte and empty values read without error but with the wrong size, so they get the
  // fallback text. The 8-byte value fails in the read itself, which has a registry text of its
  // own.
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"Short", "12", "error in RegQueryValueEx"},
      {"Empty", "", "error in RegQueryValueEx"},
      {"Long", "12345678", "The buffer is too small for the registry value"},
  };
  CQorRegistry registry(HKEY_CURRENT_USER, kKeyPath);
  for (const Case& c : cases) {
    // Stored as text, since GetIntValue looks only at the bytes and never at the type.
    StoreRaw(c.name, kRegText, c.bytes);
    CQorException e = Thrown([&] { registry.GetIntValue(c.name); });
    EXPECT_EQ(e.m_nCode, 11) << c.name;
    EXPECT_STREQ(e.m_strMessage, c.message) << c.name;
    EXPECT_EQ(registry.GetIntValue(c.name, -3), -3) << c.name;
  }
}

TEST_F(QorRegistryTest, StrValueFillsTheBufferAndCountsTheTerminator) {
  // Stored with its NUL, 4 bytes in all, so the count adds no terminator.
  StoreRaw("Terminated", kRegText, std::string("xyz\0", 4));
  struct Case {
    const char* name;
    unsigned int size;
    const char* def;
    const char* expected;
    unsigned int count;
  } cases[] = {
      {"Nine", 4, nullptr, "ABC", 10},        // cut to size - 1 and terminated
      {"Nine", 9, nullptr, "ABCDEFGH", 10},   // no room for the terminator: cut too
      {"Nine", 10, nullptr, "ABCDEFGHI", 10},
      {"Nine", 64, "def", "ABCDEFGHI", 10},   // a default does not replace a stored text
      {"Terminated", 4, nullptr, "xyz", 4},   // a stored terminator is not counted twice
      {"Absent", 16, "abc", "abc", 3},
      {"Absent", 4, "abcdef", "abc", 6},      // the default is cut, its length returned
      {"Absent", 16, "", "", 0},
  };
  CQorRegistry registry(HKEY_CURRENT_USER, kKeyPath);
  registry.SetStrValue("Nine", "ABCDEFGHI");
  for (const Case& c : cases) {
    // One byte more than the largest size, all '#', so a write at buffer[c.size] shows up as an
    // overrun.
    char buffer[65];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(registry.GetStrValue(c.name, buffer, c.size, c.def), c.count) << c.name << " " << c.size;
    EXPECT_STREQ(buffer, c.expected) << c.name << " " << c.size;
    EXPECT_EQ(buffer[c.size], '#') << "written past the buffer: " << c.name << " " << c.size;
  }
  // A buffer of no bytes is never written; the count still tells the size needed.
  EXPECT_EQ(registry.GetStrValue("Nine", nullptr, 0, nullptr), 10u);
  EXPECT_EQ(registry.GetStrValue("Absent", nullptr, 0, "abc"), 3u);

  char buffer[8];
  // No default is given, so the missing value throws rather than filling the buffer.
  CQorException e = Thrown([&] { registry.GetStrValue("Absent", buffer, sizeof buffer, nullptr); });
  EXPECT_EQ(e.m_nCode, 11);
  EXPECT_STREQ(e.m_strMessage, kNoValue);
}

TEST_F(QorRegistryTest, EmptyTextIsStoredWithSizeZero) {
  CQorRegistry registry(HKEY_CURRENT_USER, kKeyPath);
  registry.SetStrValue("Empty", "");
  registry.SetStrValue("Null", nullptr);
  EXPECT_EQ(StoredSize("Empty"), 0u);
  EXPECT_EQ(StoredSize("Null"), 0u);
  char buffer[4] = {'#', '#', '#', '#'};
  // The empty text is found, so the default is ignored; the count is 1, for the added terminator.
  EXPECT_EQ(registry.GetStrValue("Empty", buffer, sizeof buffer, "default"), 1u);
  EXPECT_STREQ(buffer, "");
}

TEST_F(QorRegistryTest, MultiValueReturnsTheStoredSizeAndCutsToTheBuffer) {
  // Two texts, each with its NUL, then the NUL that ends the list: 9 bytes.
  const std::string multi("one\0two\0\0", 9);
  CQorRegistry registry(HKEY_CURRENT_USER, kKeyPath);
  registry.SetMultiValue("Multi", multi.data(), static_cast<unsigned int>(multi.size()));
  EXPECT_EQ(StoredSize("Multi"), 9u);

  char buffer[32];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(registry.GetMultiValue("Multi", buffer, sizeof buffer), 9u);
  // The tenth byte must still be '#', because nothing is added after data that ends in NUL.
  EXPECT_EQ(std::string(buffer, 10), multi + "#");

  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(registry.GetMultiValue("Multi", buffer, 6), 9u);
  // Size 6 keeps the first 5 bytes, "one\0t", and writes a NUL at index 5.
  EXPECT_EQ(std::string(buffer, 7), std::string("one\0t\0#", 7));

  // Data stored without its final NUL gets one when there is room, else is cut.
  registry.SetMultiValue("Open", "ab", 2);
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(registry.GetMultiValue("Open", buffer, 3), 2u);
  // The 2 bytes and an added NUL fit in 3, while the count stays at the stored 2.
  EXPECT_EQ(std::string(buffer, 3), std::string("ab\0", 3));
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(registry.GetMultiValue("Open", buffer, 2), 2u);
  // With size 2 the NUL needs one of the bytes, so only "a" is kept.
  EXPECT_EQ(std::string(buffer, 3), std::string("a\0#", 3));

  CQorException e = Thrown([&] { registry.GetMultiValue("Absent", buffer, sizeof buffer); });
  EXPECT_EQ(e.m_nCode, 11);
  EXPECT_STREQ(e.m_strMessage, kNoValue);
}

TEST_F(QorRegistryTest, DoubleValuesWithAndWithoutDefault) {
  ScopedLocale c("C");
  CQorRegistry registry(HKEY_CURRENT_USER, kKeyPath);
  registry.SetStrValue("Number", "3.75");
  registry.SetStrValue("Word", "abc");
  // strtod skips the leading spaces and stops at " volts".
  registry.SetStrValue("Leading", "  -2.5e2 volts");
  // Only the first 127 characters are read: 1 and 126 zeros.
  registry.SetStrValue("Long", ("1" + std::string(200, '0')).c_str());

  EXPECT_EQ(registry.GetDoubleValue("Number"), 3.75);
  EXPECT_EQ(registry.GetDoubleValue("Number", 2.5), 3.75);
  EXPECT_EQ(registry.GetDoubleValue("Word"), 0.0);
  // A text that is not a number is still readable, so the default is not used and the result is 0.
  EXPECT_EQ(registry.GetDoubleValue("Word", 2.5), 0.0);
  EXPECT_EQ(registry.GetDoubleValue("Leading"), -250.0);
  // 127 characters are read, "1" and 126 zeros, which give the same double as the literal 1e126.
  EXPECT_EQ(registry.GetDoubleValue("Long"), 1e126);
  EXPECT_EQ(registry.GetDoubleValue("Absent", 2.5), 2.5);
  CQorException e = Thrown([&] { registry.GetDoubleValue("Absent"); });
  EXPECT_EQ(e.m_nCode, 11);
  EXPECT_STREQ(e.m_strMessage, kNoValue);
}

TEST_F(QorRegistryTest, OpenKeyDescendsAndSetKeyClimbsBack) {
  CQorRegistry registry(HKEY_CURRENT_USER, kKeyPath);
  registry.SetIntValue("Level", 0);
  HKEY previous = nullptr;

  // Without create the missing child cannot be opened; the throw leaves previous null and the
  // parent current.
  CQorException e = Thrown([&] { registry.OpenKey("Child", previous, 0); });
  EXPECT_EQ(e.m_nCode, 11);
  EXPECT_STREQ(e.m_strMessage, kNoValue);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(registry.GetIntValue("Level"), 0);  // still at the parent

  // With create, both missing levels are made in one call.
  ASSERT_EQ(registry.OpenKey("Child\\Grandchild", previous, 1), 1);
  registry.SetIntValue("Level", 2);
  // Closes the grandchild's handle and makes the parent current again.
  registry.SetKey(previous);
  EXPECT_EQ(registry.GetIntValue("Level"), 0);

  // Names of keys match without regard to case.
  ASSERT_EQ(registry.OpenKey("CHILD\\grandchild", previous, 0), 1);
  EXPECT_EQ(registry.GetIntValue("Level"), 2);
  // Copies the grandchild's handle, which the next SetKey closes.
  const CQorRegistry atGrandchild(registry);
  registry.SetKey(previous);
  EXPECT_EQ(registry.GetIntValue("Level"), 0);

  // SetKey closed the key it left, which the copy shares.
  e = Thrown([&] { atGrandchild.GetIntValue("Level"); });
  EXPECT_STREQ(e.m_strMessage, "The registry key is not open");
}

TEST_F(QorRegistryTest, NamesMatchWithoutCase) {
  {
    CQorRegistry writer(HKEY_CURRENT_USER, kKeyPath);
    writer.SetIntValue("ShowSettings", 5);
    writer.SetStrValue("DefaultMargin", "1.5");
  }
  // The same path in other letter case, as are the value names below.
  CQorRegistry reader(HKEY_CURRENT_USER, "SOFTWARE\\qortest\\REGISTRY");
  EXPECT_EQ(reader.GetIntValue("showsettings"), 5);
  EXPECT_EQ(reader.GetDoubleValue("DEFAULTMARGIN"), 1.5);
}

TEST_F(QorRegistryTest, RootsAreSeparateAndTheDefaultRootIsTheMachine) {
  {
    // With no root given, the key is created below HKEY_LOCAL_MACHINE.
    CQorRegistry machine(kKeyPath);
    machine.SetIntValue("Root", 1);
  }
  CQorRegistry user(HKEY_CURRENT_USER, kKeyPath);
  // The same path under the user root does not hold the value.
  EXPECT_EQ(user.GetIntValue("Root", -1), -1);
  CQorRegistry machine(HKEY_LOCAL_MACHINE, kKeyPath);
  EXPECT_EQ(machine.GetIntValue("Root"), 1);
}

TEST_F(QorRegistryTest, CopiesShareTheKey) {
  CQorRegistry original(HKEY_CURRENT_USER, kKeyPath);
  original.SetIntValue("Shared", 9);
  {
    // The copy's destructor at the end of this block closes the handle both hold.
    CQorRegistry copy(original);
    EXPECT_EQ(copy.GetIntValue("Shared"), 9);
    copy.SetIntValue("FromCopy", 10);
    EXPECT_EQ(original.GetIntValue("FromCopy"), 10);
  }
  // The copy closed the key they shared.
  CQorException e = Thrown([&] { original.GetIntValue("Shared"); });
  EXPECT_EQ(e.m_nCode, 11);
  EXPECT_STREQ(e.m_strMessage, "The registry key is not open");

  // Assignment gives up the key it held for the other's.
  CQorRegistry other(HKEY_CURRENT_USER, "Software\\QorTest\\Other");
  other.SetIntValue("Where", 1);
  // original's handle differs from other's, so assignment closes it once more, ignoring the
  // failure, then takes other's handle.
  original = other;
  EXPECT_EQ(original.GetIntValue("Where"), 1);
}

TEST_F(QorRegistryTest, FailureToCloseNeverReplacesTheExceptionInFlight) {
  // The copy closes the key first, so the original's destructor fails to close
  // it while the exception of the read unwinds through it.
  try {
    CQorRegistry original(HKEY_CURRENT_USER, kKeyPath);
    { CQorRegistry copy(original); }
    // Throws. original's destructor then fails to close the handle while this exception unwinds;
    // had the destructor thrown, the program would have ended in std::terminate.
    original.GetIntValue("Anything");
    FAIL() << "the read of a closed key did not throw";
  } catch (const CQorException& e) {
    EXPECT_STREQ(e.m_strMessage, "The registry key is not open");
  }
  // The same while an exception of another kind is in flight.
  try {
    CQorRegistry original(HKEY_CURRENT_USER, kKeyPath);
    { CQorRegistry copy(original); }
    throw std::runtime_error("unrelated");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "unrelated");
  }
}

TEST_F(QorRegistryTest, StoreThatIsNotADatabaseGivesAClearException) {
#ifdef _WIN32
  GTEST_SKIP() << "the system keeps the registry: there is no store file of the module's own";
#else
  // The store file is overwritten with bytes that are no database before any key is opened.
  m_sandbox.Folder().Write("registry.sqlite3", "these are not the bytes of a database, not even close");
  CQorException e = Thrown([] { CQorRegistry registry(HKEY_CURRENT_USER, kKeyPath); });
  EXPECT_EQ(e.m_nCode, 11);
  EXPECT_STREQ(e.m_strMessage, "The registry store is not a database");
  // The failed open leaves the file's bytes as they were.
  EXPECT_EQ(TempDir::ReadFile(m_sandbox.StorePath()), "these are not the bytes of a database, not even close");
#endif
}

TEST_F(QorRegistryTest, ReadOnlyStoreGivesAClearException) {
  {
    CQorRegistry registry(HKEY_CURRENT_USER, kKeyPath);
    registry.SetIntValue("Kept", 1);
  }
#ifdef _WIN32
  // A key the user may read but not change: the system's "access denied".
  ASSERT_EQ(DenyChanges(HKEY_CURRENT_USER, kKeyPath), 0);
  CQorRegistry registry(HKEY_CURRENT_USER, kKeyPath);
  // Reading still works on the key that may not be changed.
  EXPECT_EQ(registry.GetIntValue("Kept"), 1);
  CQorException e = Thrown([&] { registry.SetIntValue("New", 2); });
  EXPECT_EQ(e.m_nCode, 11);
  EXPECT_STREQ(e.m_strMessage, qordata::RegistryErrorText(EACCES));
  // The refused write left no value behind.
  EXPECT_EQ(registry.GetIntValue("New", -1), -1);
#else
  // The folder stays readable, and the store file becomes read-only for every user.
  ASSERT_EQ(chmod(m_sandbox.Folder().path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(m_sandbox.StorePath().c_str(), 0444), 0);
  // Each non-zero exit names the step that went wrong: 10 rights not given up, 11 wrong read, 12 a
  // write that did not throw, 13 wrong code, 14 wrong text.
  int status = RunInChild([] {
    if (!BecomeOrdinaryUser()) return 10;
    try {
      CQorRegistry registry(HKEY_CURRENT_USER, kKeyPath);
      if (registry.GetIntValue("Kept") != 1) return 11;
      registry.SetIntValue("New", 2);
      return 12;
    } catch (const CQorException& e) {
      if (e.m_nCode != 11) return 13;
      if (std::strcmp(e.m_strMessage, "The registry store cannot be written") != 0) {
        std::fprintf(stderr, "unexpected text: %s\n", e.m_strMessage.c_str());
        return 14;
      }
    }
    return 0;
  });
  EXPECT_EQ(status, 0);
  // Makes the store writable again, so it can be written after the test.
  ASSERT_EQ(chmod(m_sandbox.StorePath().c_str(), 0600), 0);
#endif
}

}  // namespace
