/*
 * Tests the registry store of registry_store.h through a gtest fixture that gives each test a
 * sandbox and closes every handle the test opened through Create or Open. The tests that run on
 * every system cover key paths, name case, typed values, sizes, argument checks, separate roots,
 * deletion, stale and invalid handles, threads and the error texts. On POSIX, further tests work
 * on the store's SQLite file directly: RawSql and RawNames bypass the registry, and RunInChild
 * with BecomeOrdinaryUser runs permission checks in a forked child. On Windows the tests of the
 * store file are skipped, and some tests run a variant against the system registry instead.
 */
#include "platform/registry.h"
#include "platform/registry_store.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The tests of the Linux store's file: on Windows the system keeps the registry.
constexpr const char kNoStoreFile[] = "the system keeps the registry: there is no store file of the module's own";
#else
// Runs `body` in a child process; its return value is the exit status (-1 when the
// child did not exit normally).
int RunInChild(const std::function<int()>& body) {
  // Flushing every stdio stream before fork keeps output that is still buffered from being written
  // twice, once by each process.
  std::fflush(nullptr);
  pid_t pid = fork();
  // The child leaves through _exit with body's result, so it runs no atexit handlers and does not
  // flush the stdio buffers it shares with the parent; the exit status keeps only the low 8 bits
  // of that result.
  if (pid == 0) _exit(body());
  int status = 0;
  // A failed fork, a failed waitpid and a child ended by a signal (WIFEXITED false) all give -1,
  // which no test expects as a status.
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// File permissions do not bind root, so a child running as root gives up its
// rights to meet them as an ordinary user would.
bool BecomeOrdinaryUser() {
  // A process that is not root is already bound by file permissions, so nothing needs to change.
  if (geteuid() != 0) return true;
  const uid_t nobody = 65534;
  // The order is needed: groups and gid are dropped before the uid, because once the uid is no
  // longer root the process may no longer change its groups or gid.
  return setgroups(0, nullptr) == 0 && setresgid(nobody, nobody, nobody) == 0 &&
         setresuid(nobody, nobody, nobody) == 0;
}
#endif

// Reads a value into a 256-byte buffer. Any nonzero status, including ERANGE for a value over 256
// bytes, gives "<unreadable>", so a comparison fails visibly instead of ending the test. On
// success, size is the stored size, so embedded NULs are kept.
std::string ReadText(HKEY key, const char* name) {
  char buffer[256];
  std::uint32_t size = sizeof buffer;
  if (qordata::RegistryReadValue(key, name, nullptr, buffer, &size) != 0) return "<unreadable>";
  return std::string(buffer, size);
}

long SetText(HKEY key, const char* name, const std::string& text) {
  // The text is stored without a terminating NUL, as text.size() bytes of kRegText; "deep" is
  // stored as 4 bytes.
  return qordata::RegistrySetValue(key, name, kRegText, text.data(), static_cast<std::uint32_t>(text.size()));
}

#ifndef _WIN32
unsigned ModeOf(const fs::path& path) {
  struct stat info;
  // Masking with 07777 keeps the permission bits and the setuid, setgid and sticky bits. A failed
  // stat gives 0, so a file or folder that was not made fails the 0600 and 0700 checks.
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}
#endif

// The member order matters: m_sandbox is built before m_keys and m_dir, since m_dir is initialised
// from it. The destructor body runs while m_sandbox still exists, and m_sandbox is destroyed after
// it.
class RegistryTest : public ::testing::Test {
 protected:
  ~RegistryTest() override {
    // Closes each handle recorded by Create and Open; the statuses are ignored.
    for (HKEY key : m_keys) qordata::RegistryCloseKey(key);
#ifndef _WIN32
    std::error_code ignored;
    // Gives the owner rwx on the test folder again, since some tests narrow its permissions. The
    // error_code overload reports failure through `ignored` and never throws inside the
    // destructor.
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
#endif
  }

  // Creates (or opens) a key; closed when the test ends.
  HKEY Create(HKEY parent, const char* path) {
    HKEY key = nullptr;
    // EXPECT rather than ASSERT lets the test go on and name the failing path in the message.
    EXPECT_EQ(qordata::RegistryCreateKey(parent, path, &key), 0) << path;
    m_keys.push_back(key);
    return key;
  }

  // The status of opening an existing key; the key is closed when the test ends.
  long Open(HKEY parent, const char* path, HKEY* key) {
    long rc = qordata::RegistryOpenKey(parent, path, key);
    // Only a successful open yields a handle that the destructor must close.
    if (rc == 0) m_keys.push_back(*key);
    return rc;
  }

  RegistrySandbox m_sandbox;
  std::vector<HKEY> m_keys;
#ifndef _WIN32
  fs::path StorePath() const { return m_sandbox.StorePath(); }

  // Runs one statement directly on the store file, outside the registry.
  void RawSql(const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT inside a void helper returns from RawSql only, not from the calling test.
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs every statement in the string in turn, so one call can take several
    // statements separated by semicolons, as the doctored-store test passes.
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // Returns every `name` column of `table`, in SQL ORDER BY order. The table name is pasted into
  // the SQL, so it is only ever given a fixed table name.
  std::vector<std::string> RawNames(const char* table) {
    std::vector<std::string> names;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    std::string sql = std::string("SELECT name FROM ") + table + " ORDER BY name";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return names;
  }

  // This is declared after m_sandbox, so m_sandbox is already built when Folder() is called.
  const fs::path m_dir = m_sandbox.Folder().path();
#endif
};

// Both separators may be mixed, doubled, leading or trailing. "Software\\Acme/Tool\\\\Prefs/"
// reaches the same four keys, Software, Acme, Tool and Prefs, as "/Software/Acme/Tool/Prefs".
TEST_F(RegistryTest, NestedKeysWithEitherSeparator) {
  HKEY deep = Create(HKEY_CURRENT_USER, "Software\\Acme/Tool\\\\Prefs/");
  ASSERT_EQ(SetText(deep, "Where", "deep"), 0);

  HKEY viaSlashes = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "/Software/Acme/Tool/Prefs", &viaSlashes), 0);
  EXPECT_EQ(ReadText(viaSlashes, "Where"), "deep");

  // Step by step from an opened middle key reaches the same key.
  HKEY middle = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Acme", &middle), 0);
  HKEY stepped = nullptr;
  ASSERT_EQ(Open(middle, "Tool\\Prefs", &stepped), 0);
  EXPECT_EQ(ReadText(stepped, "Where"), "deep");

  // An empty path opens the same key again under a handle of its own.
  HKEY again = nullptr;
  ASSERT_EQ(Open(stepped, "", &again), 0);
  // The same key opened twice gives two distinct handles, and each is closed on its own.
  EXPECT_NE(again, stepped);
  EXPECT_EQ(ReadText(again, "Where"), "deep");
}

// Key and value names match regardless of case. The second Create opens the existing key, and the
// second SetText replaces the value's data, yet the stored names keep the case they were first
// made with.
TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheirFirstCase) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\MixedCase");
  Create(HKEY_CURRENT_USER, "SOFTWARE\\MIXEDCASE");
  ASSERT_EQ(SetText(key, "ShowSettings", "first"), 0);
  ASSERT_EQ(SetText(key, "SHOWSETTINGS", "second"), 0);

  HKEY other = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "software\\mixedcase", &other), 0);
  // Lower-case names reach the same key and value, and the data is that of the later write.
  EXPECT_EQ(ReadText(other, "showsettings"), "second");

#ifdef _WIN32
  // The same check is made against the names the system registry keeps; the user root's Software
  // key is reached by opening it in lower case.
  EXPECT_EQ(StoredValueNames(key), std::vector<std::string>({"ShowSettings"}));
  EXPECT_EQ(StoredKeyNames(HKEY_CURRENT_USER), std::vector<std::string>({"Software"}));
  HKEY software = Create(HKEY_CURRENT_USER, "software");
  EXPECT_EQ(StoredKeyNames(software), std::vector<std::string>({"MixedCase"}));
#else
  // There is one value row, with the first-case name. The key rows are the two roots, CurrentUser
  // and LocalMachine, plus a single Software and a single MixedCase, so the upper-case Create
  // added no rows.
  EXPECT_EQ(RawNames("reg_values"), std::vector<std::string>({"ShowSettings"}));
  EXPECT_EQ(RawNames("reg_keys"),
            std::vector<std::string>({"CurrentUser", "LocalMachine", "MixedCase", "Software"}));
#endif
}

TEST_F(RegistryTest, TypedValuesRoundTrip) {
  // The number is stored as its 4 in-memory bytes, and the round trip compares those bytes.
  const std::uint32_t number = 0xDEADBEEF;
  // The explicit length 9 keeps the embedded and trailing NULs; building the string from the char
  // pointer alone would stop at "one".
  const std::string multi("one\0two\0\0", 9);
  const std::string withNul("a\0b", 3);
  struct Case {
    const char* name;
    RegistryValueType type;
    std::string bytes;
  } cases[] = {
      {"Number", kRegNumber, std::string(reinterpret_cast<const char*>(&number), 4)},
      {"Text", kRegText, "3.75"},
      {"Empty", kRegText, ""},
      {"TextWithNul", kRegText, withNul},
      {"Multi", kRegMultiText, multi},
      {"", kRegText, "the unnamed value"},
  };
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Types");
  for (const Case& c : cases) {
    ASSERT_EQ(qordata::RegistrySetValue(key, c.name, c.type, c.bytes.data(),
                               static_cast<std::uint32_t>(c.bytes.size())),
              0)
        << c.name;
  }
  for (const Case& c : cases) {
    RegistryValueType type = kRegUnknown;
    // Preset values show that QueryValue overwrites both out-parameters.
    std::uint32_t size = 12345;
    ASSERT_EQ(qordata::RegistryQueryValue(key, c.name, &type, &size), 0) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(size, c.bytes.size()) << c.name;
    // The buffer is 8 bytes too large and filled with '#', so the size that comes back must be the
    // stored size, not the capacity. For "3.75", the capacity goes in as 12 and comes out as 4.
    std::vector<char> buffer(c.bytes.size() + 8, '#');
    std::uint32_t capacity = static_cast<std::uint32_t>(buffer.size());
    type = kRegUnknown;
    ASSERT_EQ(qordata::RegistryReadValue(key, c.name, &type, buffer.data(), &capacity), 0) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(std::string(buffer.data(), capacity), c.bytes) << c.name;
  }
  // The null name is the unnamed value.
  EXPECT_EQ(ReadText(key, nullptr), "the unnamed value");

  // A new value of another type replaces the old one.
  ASSERT_EQ(SetText(key, "Number", "now text"), 0);
  RegistryValueType type = kRegUnknown;
  // A null size pointer is accepted when only the type is wanted.
  ASSERT_EQ(qordata::RegistryQueryValue(key, "Number", &type, nullptr), 0);
  EXPECT_EQ(type, kRegText);
}

TEST_F(RegistryTest, ShortBufferGivesStoredSizeAndKeepsBuffer) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Short");
  ASSERT_EQ(SetText(key, "Long", "123456789"), 0);
  char buffer[4] = {'x', 'x', 'x', 'x'};
  std::uint32_t size = sizeof buffer;
  // The stored value has 9 bytes and the capacity is 4, so the call gives ERANGE, sets size to 9
  // and leaves all four 'x' in place.
  EXPECT_EQ(qordata::RegistryReadValue(key, "Long", nullptr, buffer, &size), ERANGE);
  EXPECT_EQ(size, 9u);
  EXPECT_EQ(std::string(buffer, 4), "xxxx");
}

TEST_F(RegistryTest, BadArgumentsAreRefused) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Args");
  const char four[4] = {1, 2, 3, 4};
  // kRegNumber needs exactly 4 bytes, so 3 is refused even though the data pointer is valid.
  EXPECT_EQ(qordata::RegistrySetValue(key, "N", kRegNumber, four, 3), EINVAL);
  EXPECT_EQ(qordata::RegistrySetValue(key, "N", kRegUnknown, four, 4), EINVAL);
  EXPECT_EQ(qordata::RegistrySetValue(key, "N", static_cast<RegistryValueType>(99), four, 4), EINVAL);
  // Null data is refused with a nonzero size, but with size 0 it stores empty text.
  EXPECT_EQ(qordata::RegistrySetValue(key, "N", kRegText, nullptr, 4), EINVAL);
  EXPECT_EQ(qordata::RegistrySetValue(key, "N", kRegText, nullptr, 0), 0);
  // Null out-pointers are refused, here the key result and the read size.
  EXPECT_EQ(qordata::RegistryCreateKey(key, "X", nullptr), EINVAL);
  EXPECT_EQ(qordata::RegistryReadValue(key, "N", nullptr, nullptr, nullptr), EINVAL);

  // kRegMaxKeyName limits each key name, not the whole path. The longest name is accepted, and one
  // character more is refused even as the second part of "a\\...", so every part of the path is
  // checked.
  std::string longest(kRegMaxKeyName, 'k');
  std::string tooLong(kRegMaxKeyName + 1, 'k');
  Create(key, longest.c_str());
  HKEY unused = nullptr;
  EXPECT_EQ(qordata::RegistryCreateKey(key, ("a\\" + tooLong).c_str(), &unused), ENAMETOOLONG);
  std::string longName(kRegMaxValueName + 1, 'v');
  // A value name one character over kRegMaxValueName is refused on write and on query alike.
  EXPECT_EQ(SetText(key, longName.c_str(), "x"), ENAMETOOLONG);
  EXPECT_EQ(qordata::RegistryQueryValue(key, longName.c_str(), nullptr, nullptr), ENAMETOOLONG);

  // Exactly kRegMaxValueSize bytes are stored. One byte more gives kRegErrTooLarge, and the query
  // afterwards shows that the earlier value of full size is still there.
  std::string biggest(kRegMaxValueSize, 'b');
  EXPECT_EQ(SetText(key, "Big", biggest), 0);
  EXPECT_EQ(SetText(key, "Big", biggest + "b"), kRegErrTooLarge);
  std::uint32_t size = 0;
  ASSERT_EQ(qordata::RegistryQueryValue(key, "Big", nullptr, &size), 0);
  EXPECT_EQ(size, kRegMaxValueSize);
}

// The same path under the two roots names two separate keys with separate values, and values
// stored on a root itself are not seen from the other root.
TEST_F(RegistryTest, RootsAreSeparateTrees) {
  HKEY machine = Create(HKEY_LOCAL_MACHINE, "Software\\Shared");
  ASSERT_EQ(SetText(machine, "Owner", "machine"), 0);
  HKEY missing = nullptr;
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Shared", &missing), ENOENT);

  HKEY user = Create(HKEY_CURRENT_USER, "Software\\Shared");
  EXPECT_EQ(qordata::RegistryQueryValue(user, "Owner", nullptr, nullptr), ENOENT);
  ASSERT_EQ(SetText(user, "Owner", "user"), 0);
  EXPECT_EQ(ReadText(machine, "Owner"), "machine");
  EXPECT_EQ(ReadText(user, "Owner"), "user");

  // A root handle takes values directly, without any key below it.
  ASSERT_EQ(SetText(HKEY_CURRENT_USER, "AtRoot", "r"), 0);
  EXPECT_EQ(qordata::RegistryQueryValue(HKEY_LOCAL_MACHINE, "AtRoot", nullptr, nullptr), ENOENT);
}

TEST_F(RegistryTest, MissingKeysAndValues) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Missing");
  HKEY unused = nullptr;
  // Opening fails with ENOENT whether only the last part is missing or the first.
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Missing\\Deeper", &unused), ENOENT);
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Nowhere\\Missing", &unused), ENOENT);
  EXPECT_EQ(qordata::RegistryQueryValue(key, "Absent", nullptr, nullptr), ENOENT);
  char buffer[8];
  std::uint32_t size = sizeof buffer;
  EXPECT_EQ(qordata::RegistryReadValue(key, "Absent", nullptr, buffer, &size), ENOENT);
  EXPECT_EQ(qordata::RegistryDeleteValue(key, "Absent"), ENOENT);
  EXPECT_EQ(qordata::RegistryDeleteKey(HKEY_CURRENT_USER, "Software\\Missing\\Deeper"), ENOENT);

  ASSERT_EQ(SetText(key, "Present", "1"), 0);
  // Deleting a value also matches its name without regard to case.
  EXPECT_EQ(qordata::RegistryDeleteValue(key, "PRESENT"), 0);
  EXPECT_EQ(qordata::RegistryQueryValue(key, "Present", nullptr, nullptr), ENOENT);
}

TEST_F(RegistryTest, DeleteKeyRemovesTheSubtree) {
  HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Tree");
  HKEY leaf = Create(parent, "Branch\\Leaf");
  ASSERT_EQ(SetText(leaf, "V", "leaf"), 0);
  ASSERT_EQ(SetText(parent, "V", "parent"), 0);

  // A delete must name at least one key below the parent, so an empty or null path gives EINVAL
  // rather than removing the parent or a root.
  EXPECT_EQ(qordata::RegistryDeleteKey(parent, ""), EINVAL);
  EXPECT_EQ(qordata::RegistryDeleteKey(HKEY_CURRENT_USER, nullptr), EINVAL);
  // "branch" matches the key made as "Branch", and removing it also removes Leaf and Leaf's value.
  ASSERT_EQ(qordata::RegistryDeleteKey(parent, "branch"), 0);

  HKEY unused = nullptr;
  EXPECT_EQ(Open(parent, "Branch", &unused), ENOENT);
  EXPECT_EQ(ReadText(parent, "V"), "parent");
  // The handle on the deleted key stays open but reaches nothing, even after a
  // key of the same name is made again.
  HKEY remade = Create(parent, "Branch\\Leaf");
  // The old leaf handle keeps pointing at the removed key, not at the new Leaf of the same name,
  // so queries, writes and child creation through it give ENOENT, and the new key has no value V.
  EXPECT_EQ(qordata::RegistryQueryValue(leaf, "V", nullptr, nullptr), ENOENT);
  EXPECT_EQ(SetText(leaf, "V", "lost"), ENOENT);
  EXPECT_EQ(qordata::RegistryQueryValue(remade, "V", nullptr, nullptr), ENOENT);
  HKEY beneath = nullptr;
  EXPECT_EQ(qordata::RegistryCreateKey(leaf, "Child", &beneath), ENOENT);
}

TEST_F(RegistryTest, InvalidHandlesGiveEbadf) {
  HKEY closed = nullptr;
  ASSERT_EQ(qordata::RegistryCreateKey(HKEY_CURRENT_USER, "Software\\Handles", &closed), 0);
  ASSERT_EQ(qordata::RegistryCloseKey(closed), 0);
  // There are three kinds of invalid handle: null, one that was closed, and a number never handed
  // out. Each call taking a handle must give EBADF for each of them.
  HKEY invalid[] = {nullptr, closed, reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0xBADBAD))};
  for (HKEY key : invalid) {
    HKEY unused = nullptr;
    std::uint32_t size = 0;
    EXPECT_EQ(qordata::RegistryCloseKey(key), EBADF);
    EXPECT_EQ(qordata::RegistryCreateKey(key, "X", &unused), EBADF);
    EXPECT_EQ(qordata::RegistryOpenKey(key, "X", &unused), EBADF);
    EXPECT_EQ(qordata::RegistryQueryValue(key, "V", nullptr, &size), EBADF);
    EXPECT_EQ(qordata::RegistryReadValue(key, "V", nullptr, nullptr, &size), EBADF);
    EXPECT_EQ(SetText(key, "V", "x"), EBADF);
    EXPECT_EQ(qordata::RegistryDeleteValue(key, "V"), EBADF);
    EXPECT_EQ(qordata::RegistryDeleteKey(key, "X"), EBADF);
  }
  // The roots are always open.
  EXPECT_EQ(qordata::RegistryCloseKey(HKEY_CURRENT_USER), 0);
  EXPECT_EQ(SetText(HKEY_CURRENT_USER, "StillOpen", "yes"), 0);
}

// Each call finds the store from QORDATA_REGISTRY as it is at that moment. A key handle from the
// first store gives kRegErrStoreChanged while the second store is in use, whereas root handles
// follow whichever store is current.
TEST_F(RegistryTest, StoreFollowsTheEnvironment) {
#ifdef _WIN32
  GTEST_SKIP() << kNoStoreFile;
#else
  HKEY first = Create(HKEY_CURRENT_USER, "Software\\Follow");
  ASSERT_EQ(SetText(first, "Store", "first"), 0);
  std::string secondPath = (m_dir / "second.sqlite3").string();
  {
    ScopedEnv second("QORDATA_REGISTRY", secondPath.c_str());
    HKEY unused = nullptr;
    EXPECT_EQ(qordata::RegistryOpenKey(HKEY_CURRENT_USER, "Software\\Follow", &unused), ENOENT);
    EXPECT_EQ(SetText(first, "Store", "wrong"), kRegErrStoreChanged);
    EXPECT_EQ(SetText(HKEY_CURRENT_USER, "Store", "second"), 0);
  }
  // Once the block ends, the first store is used again: its value is unchanged, and the root value
  // written to the second store is absent from it.
  EXPECT_EQ(ReadText(first, "Store"), "first");
  EXPECT_EQ(qordata::RegistryQueryValue(HKEY_CURRENT_USER, "Store", nullptr, nullptr), ENOENT);
  EXPECT_TRUE(fs::exists(secondPath));
#endif
}

// The store's location is chosen in this order: QORDATA_REGISTRY; else
// XDG_CONFIG_HOME/qordata/registry.sqlite3; else HOME/.config/qordata/registry.sqlite3. The
// relative XDG value "rel" is passed over in favour of HOME. Each folder the store makes must be
// 0700 and the file 0600.
TEST_F(RegistryTest, FoldersAndFileGetPrivateModes) {
#ifdef _WIN32
  GTEST_SKIP() << kNoStoreFile;
#else
  struct Case {
    const char* registry;  // relative to the test folder; null: unset
    const char* xdg;       // the same, or "rel" as given
    const char* home;
    const char* store;     // where the store must appear
    const char* createdFolders[3];
  } cases[] = {
      {"a/b/reg.sqlite3", nullptr, nullptr, "a/b/reg.sqlite3", {"a", "a/b"}},
      {nullptr, "xdg", "home1", "xdg/qordata/registry.sqlite3", {"xdg", "xdg/qordata"}},
      {nullptr, nullptr, "home2", "home2/.config/qordata/registry.sqlite3",
       {"home2", "home2/.config", "home2/.config/qordata"}},
      {nullptr, "rel", "home3", "home3/.config/qordata/registry.sqlite3",
       {"home3", "home3/.config", "home3/.config/qordata"}},
  };
  // Under the lenient umask 022, files made with default modes would be 0644 and folders 0755, so
  // 0600 and 0700 show that the store narrows the modes itself; the old mask is restored after the
  // loop.
  mode_t oldMask = umask(022);
  for (const Case& c : cases) {
    auto under = [this](const char* relative) -> std::optional<std::string> {
      if (!relative) return std::nullopt;
      // "rel" is passed unchanged as a relative path; every other entry becomes an absolute path
      // under the test folder.
      return std::string(relative) == "rel" ? relative : (m_dir / relative).string();
    };
    auto registry = under(c.registry), xdg = under(c.xdg), home = under(c.home);
    ScopedEnv e1("QORDATA_REGISTRY", registry ? registry->c_str() : nullptr);
    ScopedEnv e2("XDG_CONFIG_HOME", xdg ? xdg->c_str() : nullptr);
    ScopedEnv e3("HOME", home ? home->c_str() : nullptr);
    // The first write of each case creates the store and every missing folder on its path.
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, "Made", "yes"), 0) << c.store;
    EXPECT_EQ(ModeOf(m_dir / c.store), 0600u) << c.store;
    // Lists shorter than three leave trailing null entries, which are skipped.
    for (const char* folder : c.createdFolders) {
      if (folder) {
        EXPECT_EQ(ModeOf(m_dir / folder), 0700u) << folder;
      }
    }
  }
  umask(oldMask);

  ScopedEnv noRegistry("QORDATA_REGISTRY", nullptr);
  ScopedEnv noXdg("XDG_CONFIG_HOME", nullptr);
  ScopedEnv noHome("HOME", nullptr);
  // With all three variables unset, no location can be found, and the write gives
  // kRegErrNoLocation.
  EXPECT_EQ(SetText(HKEY_CURRENT_USER, "Made", "no"), kRegErrNoLocation);
#endif
}

TEST_F(RegistryTest, FileThatIsNotADatabaseIsReportedAndLeftAlone) {
#ifdef _WIN32
  GTEST_SKIP() << kNoStoreFile;
#else
  // One short file and one over 4096 bytes, both of which are not databases, must be refused the
  // same way.
  const std::string texts[] = {"short", std::string(4096, 'z') + "\nnot a database either\n"};
  for (const std::string& text : texts) {
    { std::ofstream(StorePath(), std::ios::binary) << text; }
    HKEY unused = nullptr;
    EXPECT_EQ(qordata::RegistryCreateKey(HKEY_CURRENT_USER, "Software", &unused), kRegErrNotDatabase);
    EXPECT_EQ(qordata::RegistryQueryValue(HKEY_CURRENT_USER, "V", nullptr, nullptr), kRegErrNotDatabase);
    EXPECT_STREQ(qordata::RegistryErrorText(kRegErrNotDatabase), "The registry store is not a database");
    // The unchanged file size shows that the refused calls wrote nothing into the file.
    EXPECT_EQ(fs::file_size(StorePath()), text.size());
  }
  // Once the file is gone, the store is made anew.
  fs::remove(StorePath());
  // After the foreign file is removed, the next write creates a new store at the same path.
  EXPECT_EQ(SetText(HKEY_CURRENT_USER, "V", "fresh"), 0);
#endif
}

TEST_F(RegistryTest, DatabaseOfAnotherProgramIsNotTakenOver) {
#ifdef _WIN32
  GTEST_SKIP() << kNoStoreFile;
#else
  // A database with a table of its own is refused as foreign, and so is one with no tables but
  // another program's application_id.
  RawSql("CREATE TABLE songs(title TEXT)");
  EXPECT_EQ(SetText(HKEY_CURRENT_USER, "V", "x"), kRegErrForeign);
  RawSql("DROP TABLE songs; PRAGMA application_id = 42");
  EXPECT_EQ(SetText(HKEY_CURRENT_USER, "V", "x"), kRegErrForeign);
#endif
}

TEST_F(RegistryTest, DoctoredStoreValuesAreReadSafely) {
#ifdef _WIN32
  // Values another program stored with the system's other types and sizes.
  constexpr unsigned long kBinary = 3, kExpandText = 2, kQword = 11, kText = 1;
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Doctored");
  ASSERT_EQ(SetSystemValue(key, "AsText", kText, "abc"), 0);
  ASSERT_EQ(SetSystemValue(key, "Binary", kBinary, std::string("\x01\x02", 2)), 0);
  ASSERT_EQ(SetSystemValue(key, "Expand", kExpandText, "%PATH%"), 0);
  ASSERT_EQ(SetSystemValue(key, "Wide", kQword, std::string(8, '\x7f')), 0);
  ASSERT_EQ(SetSystemValue(key, "Large", kText, std::string(1572864, 'l')), 0);
  ASSERT_EQ(SetSystemValue(key, "Huge", kBinary, std::string(3145728, '\0')), 0);
  RegistryValueType type = kRegText;
  std::uint32_t size = 0;
  ASSERT_EQ(qordata::RegistryQueryValue(key, "AsText", &type, &size), 0);
  EXPECT_EQ(type, kRegText);
  EXPECT_EQ(ReadText(key, "AsText"), "abc");
  // System types that the module does not use are reported as kRegUnknown.
  for (const char* odd : {"Binary", "Expand", "Wide"}) {
    type = kRegText;
    ASSERT_EQ(qordata::RegistryQueryValue(key, odd, &type, &size), 0) << odd;
    EXPECT_EQ(type, kRegUnknown) << odd;
  }
  char buffer[4] = {'x', 'x', 'x', 'x'};
  size = sizeof buffer;
  // The 8-byte value in a 4-byte buffer gives ERANGE with size 8 and leaves the buffer untouched,
  // as for the module's own types.
  EXPECT_EQ(qordata::RegistryReadValue(key, "Wide", nullptr, buffer, &size), ERANGE);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(std::string(buffer, 4), "xxxx");
  // Values larger than the store accepts give kRegErrTooLarge on query and on read.
  EXPECT_EQ(qordata::RegistryQueryValue(key, "Large", &type, &size), kRegErrTooLarge);
  EXPECT_EQ(qordata::RegistryQueryValue(key, "Huge", &type, &size), kRegErrTooLarge);
  size = sizeof buffer;
  EXPECT_EQ(qordata::RegistryReadValue(key, "Huge", nullptr, buffer, &size), kRegErrTooLarge);
  // (Keys that are each other's parent cannot be made in the system's registry.)
#else
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Doctored");
  // This write makes sure the store file and its tables exist before RawSql inserts rows into
  // them.
  ASSERT_EQ(SetText(key, "Seed", "x"), 0);
  // The rows are written with key id 2 and read back through HKEY_CURRENT_USER below.
  RawSql(
      "INSERT INTO reg_values VALUES (2, 'AsText', 1, 'abc');"
      "INSERT INTO reg_values VALUES (2, 'OddType', 99, x'0102');"
      "INSERT INTO reg_values VALUES (2, 'Large', 1, zeroblob(1572864));"
      "INSERT INTO reg_values VALUES (2, 'Huge', 1, zeroblob(3145728));");
  RegistryValueType type = kRegText;
  std::uint32_t size = 0;
  ASSERT_EQ(qordata::RegistryQueryValue(HKEY_CURRENT_USER, "AsText", &type, &size), 0);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(ReadText(HKEY_CURRENT_USER, "AsText"), "abc");
  // A row with type 99 is reported as kRegUnknown, not as an error.
  ASSERT_EQ(qordata::RegistryQueryValue(HKEY_CURRENT_USER, "OddType", &type, &size), 0);
  EXPECT_EQ(type, kRegUnknown);
  EXPECT_EQ(qordata::RegistryQueryValue(HKEY_CURRENT_USER, "Large", &type, &size), kRegErrTooLarge);
  EXPECT_EQ(qordata::RegistryQueryValue(HKEY_CURRENT_USER, "Huge", &type, &size), kRegErrTooLarge);
  // Keys that are each other's parent: deleting them ends and takes both.
  Create(key, "Inner");
  // Sets Doctored's parent to Inner while Inner's parent is Doctored, so the two keys form a
  // cycle.
  RawSql("UPDATE reg_keys SET parent = (SELECT id FROM reg_keys WHERE name = 'Inner')"
         " WHERE name = 'Doctored'");
  // The delete finishes and removes both keys of the cycle. The Doctored handle then gives ENOENT,
  // the store still takes writes, and only the roots and Software are left.
  EXPECT_EQ(qordata::RegistryDeleteKey(key, "Inner"), 0);
  EXPECT_EQ(SetText(key, "Seed", "y"), ENOENT);
  EXPECT_EQ(SetText(HKEY_CURRENT_USER, "AfterLoop", "ok"), 0);
  EXPECT_EQ(RawNames("reg_keys"), std::vector<std::string>({"CurrentUser", "LocalMachine", "Software"}));
#endif
}

TEST_F(RegistryTest, ReadOnlyStoreCanBeReadButNotWritten) {
#ifdef _WIN32
  // A key that everyone may read and nobody may change.
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\ReadOnly");
  ASSERT_EQ(SetText(key, "Kept", "kept"), 0);
  ASSERT_EQ(DenyChanges(HKEY_CURRENT_USER, "Software\\ReadOnly"), 0);
  for (bool create : {false, true}) {
    HKEY child = nullptr;
    // Creating an existing key where changes are denied still succeeds, just as opening it does,
    // and both handles read the value but give EACCES on writes.
    ASSERT_EQ(create ? qordata::RegistryCreateKey(HKEY_CURRENT_USER, "Software\\ReadOnly", &child)
                     : qordata::RegistryOpenKey(HKEY_CURRENT_USER, "Software\\ReadOnly", &child),
              0)
        << create;
    // Recorded so the fixture closes it when the test ends.
    m_keys.push_back(child);
    EXPECT_EQ(ReadText(child, "Kept"), "kept");
    const long rc = SetText(child, "New", "refused");
    EXPECT_EQ(rc, EACCES);
    EXPECT_NE(qordata::RegistryErrorText(rc), nullptr);
    EXPECT_EQ(qordata::RegistryDeleteValue(child, "Kept"), EACCES);
    EXPECT_EQ(ReadText(child, "Kept"), "kept");
  }
#else
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\ReadOnly");
  ASSERT_EQ(SetText(key, "Kept", "kept"), 0);
  // Everyone may then read and enter the test folder, so the child can reach the store after
  // giving up root.
  fs::permissions(m_dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(StorePath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The check runs in a child process because giving up root cannot be undone within a process.
  // Each return code from 10 to 14 names the step that failed.
  int status = RunInChild([] {
    if (!BecomeOrdinaryUser()) return 10;
    HKEY child = nullptr;
    if (qordata::RegistryOpenKey(HKEY_CURRENT_USER, "Software\\ReadOnly", &child) != 0) return 11;
    if (ReadText(child, "Kept") != "kept") return 12;
    long rc = SetText(child, "New", "refused");
    if (rc != kRegErrReadOnly) {
      std::fprintf(stderr, "write gave %ld\n", rc);
      return 13;
    }
    return qordata::RegistryErrorText(rc) ? 0 : 14;
  });
  EXPECT_EQ(status, 0);
#endif
}

TEST_F(RegistryTest, ReadOnlyFolderGivesErrors) {
#ifdef _WIN32
  GTEST_SKIP() << "the store's folder: the system keeps the registry (a key that may be read but not changed "
                  "is ReadOnlyStoreCanBeReadButNotWritten)";
#else
  // Everyone may enter the test folder, so the child can reach the locked folder inside it.
  fs::permissions(m_dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  fs::path locked = m_dir / "locked";
  fs::create_directory(locked);
  const fs::path existing = locked / "existing.sqlite3";
  {
    ScopedEnv env("QORDATA_REGISTRY", existing.c_str());
    // The owner writes "before" to create the existing store while its folder can still be
    // written.
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, "V", "before"), 0);
  }
  // The file becomes readable and writable by everyone, so only the folder's permissions can stop
  // the write.
  fs::permissions(existing, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                ~fs::perms::others_exec);
  // The locked folder becomes read and execute only, so no file can be made in it: neither a new
  // store nor a journal.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  struct Case {
    fs::path store;
    long expected;
  } cases[] = {
      {locked / "new.sqlite3", EACCES},  // the file cannot be made
      {existing, kRegErrReadOnly},       // its journal cannot be made
  };
  for (const Case& c : cases) {
    ScopedEnv env("QORDATA_REGISTRY", c.store.c_str());
    int status = RunInChild([&c] {
      if (!BecomeOrdinaryUser()) return 10;
      long rc = SetText(HKEY_CURRENT_USER, "V", "after");
      if (rc != c.expected) {
        std::fprintf(stderr, "write gave %ld\n", rc);
        return 11;
      }
      return qordata::RegistryErrorText(rc) ? 0 : 12;
    });
    EXPECT_EQ(status, 0) << c.store;
  }
#endif
}

// Two forked writers each create, write to and close the same key 40 times at once. Every value
// both wrote must afterwards be readable.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceBothSucceed) {
#ifdef _WIN32
  GTEST_SKIP() << "the system's registry serialises its writers itself; this is the Linux store file's "
                  "locking between processes";
#else
  constexpr int kWrites = 40;
  // The parent also has the store open, so the children's writes compete with it as well as with
  // each other.
  Create(HKEY_CURRENT_USER, "Software\\Race");  // the parent has the store open too
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> writers;
  for (int writer = 0; writer < 2; ++writer) {
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child closes its copy of the write end; if it kept it, it would hold off the end of
      // file that starts it.
      close(gate[1]);
      char go;
      // read returns 0 only at end of file, which comes once every write end is closed; any data
      // or error exits with 20.
      if (read(gate[0], &go, 1) != 0) _exit(20);  // both start when the gate closes
      int failures = 0;
      for (int i = 0; i < kWrites; ++i) {
        HKEY key = nullptr;
        std::string name = "W" + std::to_string(writer) + "_" + std::to_string(i);
        if (qordata::RegistryCreateKey(HKEY_CURRENT_USER, "Software\\Race\\Shared", &key) != 0 ||
            SetText(key, name.c_str(), name) != 0 || qordata::RegistryCloseKey(key) != 0) {
          ++failures;
        }
      }
      _exit(failures > 0 ? 1 : 0);
    }
    writers.push_back(pid);
  }
  // Closing the parent's ends after both forks lets both children's reads return together.
  close(gate[0]);
  close(gate[1]);
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HKEY shared = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Race\\Shared", &shared), 0);
  for (int writer = 0; writer < 2; ++writer) {
    for (int i = 0; i < kWrites; ++i) {
      std::string name = "W" + std::to_string(writer) + "_" + std::to_string(i);
      EXPECT_EQ(ReadText(shared, name.c_str()), name);
    }
  }
#endif
}

TEST_F(RegistryTest, ThreadsShareTheStore) {
  constexpr int kThreads = 4, kWrites = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread writes 10 values to a key of its own, T0 to T3. A failed create only skips that
    // write, and the check after join finds any value missing.
    threads.emplace_back([t] {
      for (int i = 0; i < kWrites; ++i) {
        HKEY key = nullptr;
        std::string path = "Software\\Threads\\T" + std::to_string(t);
        if (qordata::RegistryCreateKey(HKEY_CURRENT_USER, path.c_str(), &key) != 0) continue;
        SetText(key, std::to_string(i).c_str(), path);
        qordata::RegistryCloseKey(key);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    std::string path = "Software\\Threads\\T" + std::to_string(t);
    HKEY key = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, path.c_str(), &key), 0);
    for (int i = 0; i < kWrites; ++i) EXPECT_EQ(ReadText(key, std::to_string(i).c_str()), path);
  }
}

// Each status of the registry's own must have a text of its own that mentions "registry", and sort
// plus unique finds any duplicates.
TEST(RegistryErrorTextTest, TextsForEveryStatus) {
  const long own[] = {kRegErrNotDatabase, kRegErrDamaged,      kRegErrForeign,
                      kRegErrReadOnly,    kRegErrCannotOpen,   kRegErrFailed,
                      kRegErrStoreChanged, kRegErrTooLarge,    kRegErrNoLocation,
                      ENOENT,             EBADF,               ENAMETOOLONG,
                      ERANGE,             EBUSY};
  std::vector<std::string> seen;
  for (long code : own) {
    const char* text = qordata::RegistryErrorText(code);
    ASSERT_NE(text, nullptr) << code;
    EXPECT_NE(std::string(text).find("registry"), std::string::npos) << text;
    seen.emplace_back(text);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());

  // errno values with no meaning of the registry's own get the system's English text.
  EXPECT_STREQ(qordata::RegistryErrorText(EACCES), "Permission denied");
  EXPECT_STREQ(qordata::RegistryErrorText(ENOSPC), "No space left on device");
  // Zero, a negative number and numbers that are neither a kRegErr code nor an errno value give
  // null.
  for (long none : {0L, -5L, 4000L, 99999L}) EXPECT_EQ(qordata::RegistryErrorText(none), nullptr) << none;
}

}  // namespace
