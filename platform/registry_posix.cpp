#include "platform/registry.h"
#include "platform/registry_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry_names.h"

namespace {

// Row ids of the roots in the key table double as their handle numbers.
constexpr std::uintptr_t kLocalMachineRow = 1;
constexpr std::uintptr_t kCurrentUserRow = 2;
constexpr std::uintptr_t kFirstHandle = 16;

// Marks a file as ours, so that another program's database is never taken over.
constexpr int kApplicationId = 0x516F7252;
constexpr int kBusyTimeoutMs = 5000;
// Rows larger than this are refused by SQLite while reading, so a doctored file
// cannot make a read allocate more than this.
constexpr int kMaxRowBytes = 2 * kRegMaxValueSize;

// AUTOINCREMENT keeps ids of deleted keys from being given out again, so a handle
// left open on a deleted key can never reach a newer key.
const char kSchema[] =
    "CREATE TABLE reg_keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  UNIQUE(parent, name));"
    "CREATE TABLE reg_values("
    "  key INTEGER NOT NULL,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  PRIMARY KEY(key, name)) WITHOUT ROWID;"
    "INSERT INTO reg_keys(id, parent, name) VALUES (1, NULL, 'LocalMachine'),"
    "                                              (2, NULL, 'CurrentUser');"
    "PRAGMA application_id = 1366258258;"
    "PRAGMA user_version = 1;";
static_assert(kApplicationId == 1366258258, "schema text and constant must agree");

long StatusFromSqlite(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      return kRegErrNotDatabase;
    case SQLITE_CORRUPT:
      return kRegErrDamaged;
    case SQLITE_READONLY:
      return kRegErrReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return EBUSY;
    case SQLITE_NOMEM:
      return ENOMEM;
    case SQLITE_FULL:
      return ENOSPC;
    case SQLITE_TOOBIG:
      return kRegErrTooLarge;
    case SQLITE_PERM:
      return EACCES;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR: {
      int osError = db ? sqlite3_system_errno(db) : 0;
      if (osError > 0) return osError;
      return (rc & 0xff) == SQLITE_CANTOPEN ? kRegErrCannotOpen : EIO;
    }
    default:
      return kRegErrFailed;
  }
}

// A prepared statement that finalises itself. A failure to prepare is kept and
// reported by the first Step.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : m_db(db) {
    m_prepareRc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
  }
  ~Statement() { sqlite3_finalize(m_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Bind(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }
  void Bind(int index, const std::string& text) {
    sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void BindBlob(int index, const void* data, std::uint32_t size) {
    // A null pointer would bind SQL NULL; an empty value is an empty blob.
    sqlite3_bind_blob(m_stmt, index, size ? data : "", static_cast<int>(size), SQLITE_STATIC);
  }

  // SQLITE_ROW, SQLITE_DONE, or an error code.
  int Step() { return m_prepareRc != SQLITE_OK ? m_prepareRc : sqlite3_step(m_stmt); }
  // Runs a statement that returns no rows; 0 or a status.
  long Run() {
    int rc = Step();
    return rc == SQLITE_DONE ? 0 : StatusFromSqlite(m_db, rc);
  }
  sqlite3_stmt* get() const { return m_stmt; }

 private:
  sqlite3* m_db;
  sqlite3_stmt* m_stmt = nullptr;
  int m_prepareRc;
};

long Exec(sqlite3* db, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? 0 : StatusFromSqlite(db, rc);
}

// A transaction that rolls back unless committed. A writing transaction takes the
// write lock at once, so two writers queue on the busy timeout instead of one
// of them failing when it tries to upgrade a read lock.
class Transaction {
 public:
  Transaction(sqlite3* db, bool write) : m_db(db) {
    m_status = Exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
    m_open = m_status == 0;
  }
  ~Transaction() {
    if (m_open) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  long status() const { return m_status; }
  long Commit() {
    long rc = Exec(m_db, "COMMIT");
    if (rc == 0) m_open = false;
    return rc;
  }

 private:
  sqlite3* m_db;
  long m_status;
  bool m_open;
};

std::string ValueName(const char* name) { return name ? name : ""; }

RegistryValueType TypeFromColumn(std::int64_t stored) {
  switch (stored) {
    case kRegText:
    case kRegNumber:
    case kRegMultiText:
      return static_cast<RegistryValueType>(stored);
    default:
      return kRegUnknown;
  }
}

const char* NonEmptyEnv(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value ? value : nullptr;
}

long ResolveStorePath(std::string* path) {
  if (const char* explicitPath = NonEmptyEnv("QORDATA_REGISTRY")) {
    *path = explicitPath;
    return 0;
  }
  // A relative XDG_CONFIG_HOME is invalid by that convention and is ignored.
  const char* config = NonEmptyEnv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') {
    *path = std::string(config) + "/qordata/registry.sqlite3";
    return 0;
  }
  const char* home = NonEmptyEnv("HOME");
  if (!home) return kRegErrNoLocation;
  *path = std::string(home) + "/.config/qordata/registry.sqlite3";
  return 0;
}

// Creates each missing folder of the path to `file` with mode 0700; folders that
// exist are left as they are.
long MakeParentFolders(const std::string& file) {
  for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
       slash = file.find('/', slash + 1)) {
    std::string folder = file.substr(0, slash);
    struct stat info;
    if (stat(folder.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return ENOTDIR;
      continue;
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

// Creates the store file with mode 0600 unless it exists, so that SQLite never
// creates it with a mode of its own.
long CreateStoreFile(const std::string& file) {
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? 0 : errno;
  close(fd);
  return 0;
}

// The single number a query returns.
long QueryNumber(sqlite3* db, const char* sql, int* number) {
  Statement query(db, sql);
  int rc = query.Step();
  if (rc != SQLITE_ROW) return StatusFromSqlite(db, rc);
  *number = sqlite3_column_int(query.get(), 0);
  return 0;
}

// Makes an empty database a registry store; refuses any other database.
long PrepareSchema(sqlite3* db) {
  int id = 0;
  if (long rc = QueryNumber(db, "PRAGMA application_id", &id)) return rc;
  if (id == kApplicationId) return 0;
  if (id != 0) return kRegErrForeign;

  // Another process may be setting up the same file: decide under the write lock.
  Transaction setup(db, true);
  if (setup.status()) return setup.status();
  if (long rc = QueryNumber(db, "PRAGMA application_id", &id)) return rc;
  if (id == kApplicationId) return 0;
  int tables = 0;
  if (long rc = QueryNumber(db, "SELECT count(*) FROM sqlite_master", &tables)) return rc;
  if (id != 0 || tables != 0) return kRegErrForeign;
  if (long rc = Exec(db, kSchema)) return rc;
  return setup.Commit();
}

struct OpenKeyRecord {
  std::string storePath;
  std::int64_t row;
};

// The one connection to the store and the table of open handles.
class Store {
 public:
  std::mutex mutex;

  // Finds the key row of `key` in the store the environment names now, opening the
  // store when needed. REQUIRES: `mutex` is held.
  long Enter(HKEY key, std::int64_t* row) {
    auto number = reinterpret_cast<std::uintptr_t>(key);
    bool isRoot = number == kLocalMachineRow || number == kCurrentUserRow;
    auto handle = m_handles.find(number);
    if (!isRoot && handle == m_handles.end()) return EBADF;
    if (long rc = Use()) return rc;
    if (isRoot) {
      *row = static_cast<std::int64_t>(number);
      return 0;
    }
    if (handle->second.storePath != m_path) return kRegErrStoreChanged;
    *row = handle->second.row;
    return 0;
  }

  sqlite3* db() const { return m_db; }

  HKEY AddHandle(std::int64_t row) {
    std::uintptr_t number = m_nextHandle++;
    m_handles[number] = OpenKeyRecord{m_path, row};
    return reinterpret_cast<HKEY>(number);
  }

  long CloseHandle(HKEY key) {
    auto number = reinterpret_cast<std::uintptr_t>(key);
    if (number == kLocalMachineRow || number == kCurrentUserRow) return 0;
    return m_handles.erase(number) ? 0 : EBADF;
  }

 private:
  long Use() {
    std::string wanted;
    if (long rc = ResolveStorePath(&wanted)) return rc;
    if (m_db && m_pid == getpid() && wanted == m_path) return 0;
    // A connection inherited across fork() belongs to the parent: SQLite must not
    // use or close it here, so the child lets it go and opens its own.
    if (m_db && m_pid == getpid()) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    if (long rc = Open(wanted)) return rc;
    m_path = wanted;
    m_pid = getpid();
    return 0;
  }

  long Open(const std::string& path) {
    if (long rc = MakeParentFolders(path)) return rc;
    if (long rc = CreateStoreFile(path)) return rc;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    long status = rc == SQLITE_OK ? 0 : StatusFromSqlite(db, rc);
    if (status == 0) {
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
      sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxRowBytes);
      // The file is outside data: keep its schema from running anything but plain SQL.
      sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
      sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
      status = PrepareSchema(db);
    }
    if (status != 0) {
      sqlite3_close_v2(db);
      return status;
    }
    m_db = db;
    return 0;
  }

  sqlite3* m_db = nullptr;
  std::string m_path;
  pid_t m_pid = 0;
  std::map<std::uintptr_t, OpenKeyRecord> m_handles;
  std::uintptr_t m_nextHandle = kFirstHandle;
};

// Never destroyed: static objects of the host may close keys while the program ends.
Store& TheStore() {
  static Store* const store = new Store;
  return *store;
}

long KeyExists(sqlite3* db, std::int64_t row) {
  Statement query(db, "SELECT 1 FROM reg_keys WHERE id = ?1");
  query.Bind(1, row);
  int rc = query.Step();
  if (rc == SQLITE_ROW) return 0;
  return rc == SQLITE_DONE ? ENOENT : StatusFromSqlite(db, rc);
}

// Walks `names` down from `row`, adding missing keys when `create`.
// REQUIRES: inside a transaction, a writing one when `create`.
long WalkKeyPath(sqlite3* db, std::int64_t row, const std::vector<std::string>& names, bool create,
                 std::int64_t* found) {
  if (long rc = KeyExists(db, row)) return rc;
  Statement find(db, "SELECT id FROM reg_keys WHERE parent = ?1 AND name = ?2");
  Statement add(db, "INSERT INTO reg_keys(parent, name) VALUES (?1, ?2)");
  for (const std::string& name : names) {
    sqlite3_reset(find.get());
    find.Bind(1, row);
    find.Bind(2, name);
    int rc = find.Step();
    if (rc == SQLITE_ROW) {
      row = sqlite3_column_int64(find.get(), 0);
      continue;
    }
    if (rc != SQLITE_DONE) return StatusFromSqlite(db, rc);
    if (!create) return ENOENT;
    sqlite3_reset(add.get());
    add.Bind(1, row);
    add.Bind(2, name);
    if (long status = add.Run()) return status;
    row = sqlite3_last_insert_rowid(db);
  }
  *found = row;
  return 0;
}

long OpenOrCreate(HKEY parent, const char* path, HKEY* result, bool create) {
  if (!result) return EINVAL;
  std::vector<std::string> names;
  if (long rc = qordata::SplitKeyPath(path, &names)) return rc;
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  std::int64_t row = 0;
  if (long rc = store.Enter(parent, &row)) return rc;
  Transaction transaction(store.db(), create);
  if (transaction.status()) return transaction.status();
  if (long rc = WalkKeyPath(store.db(), row, names, create, &row)) return rc;
  if (long rc = transaction.Commit()) return rc;
  *result = store.AddHandle(row);
  return 0;
}

// Looks a value up; on success `query` stands on its row (type, data).
long FindValue(Statement& query, std::int64_t key, const char* name) {
  query.Bind(1, key);
  query.Bind(2, ValueName(name));
  int rc = query.Step();
  if (rc == SQLITE_ROW) return 0;
  return rc == SQLITE_DONE ? ENOENT : StatusFromSqlite(sqlite3_db_handle(query.get()), rc);
}

const char kSelectValue[] =
    "SELECT type, CAST(data AS BLOB) FROM reg_values WHERE key = ?1 AND name = ?2";

// The type and stored size of the row `query` stands on.
long ReadRowHeader(Statement& query, RegistryValueType* type, std::uint32_t* size) {
  int bytes = sqlite3_column_bytes(query.get(), 1);
  if (bytes < 0 || static_cast<unsigned>(bytes) > kRegMaxValueSize) return kRegErrTooLarge;
  if (type) *type = TypeFromColumn(sqlite3_column_int64(query.get(), 0));
  *size = static_cast<std::uint32_t>(bytes);
  return 0;
}

// Finds the value `name` of `key`, the store's lock held: on success `query` stands on
// its row, and its type and stored size are given.
long LocateValue(Store& store, HKEY key, const char* name, std::optional<Statement>& query,
                 RegistryValueType* type, std::uint32_t* size) {
  if (long rc = qordata::CheckValueName(name)) return rc;
  std::int64_t row = 0;
  if (long rc = store.Enter(key, &row)) return rc;
  query.emplace(store.db(), kSelectValue);
  if (long rc = FindValue(*query, row, name)) return rc;
  return ReadRowHeader(*query, type, size);
}

}  // namespace

long qordata::RegistryOpenOrCreateKey(HKEY parent, const char* path, HKEY* result, bool create) {
  return OpenOrCreate(parent, path, result, create);
}

long qordata::RegistryCloseKey(HKEY key) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  return store.CloseHandle(key);
}

long qordata::RegistryQueryValue(HKEY key, const char* name, RegistryValueType* type,
                        std::uint32_t* size) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  std::optional<Statement> query;
  std::uint32_t stored = 0;
  if (long rc = LocateValue(store, key, name, query, type, &stored)) return rc;
  if (size) *size = stored;
  return 0;
}

long qordata::RegistryReadValue(HKEY key, const char* name, RegistryValueType* type, void* buffer,
                       std::uint32_t* size) {
  if (!size || (!buffer && *size != 0)) return EINVAL;
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  std::optional<Statement> query;
  std::uint32_t stored = 0;
  if (long rc = LocateValue(store, key, name, query, type, &stored)) return rc;
  std::uint32_t capacity = *size;
  *size = stored;
  if (stored > capacity) return ERANGE;
  if (stored) std::memcpy(buffer, sqlite3_column_blob(query->get(), 1), stored);
  return 0;
}

long qordata::RegistrySetValue(HKEY key, const char* name, RegistryValueType type, const void* data,
                      std::uint32_t size) {
  if (long rc = qordata::CheckValueToStore(name, type, data, size)) return rc;
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  std::int64_t row = 0;
  if (long rc = store.Enter(key, &row)) return rc;
  // One statement, so one transaction: the key's existence is checked with the write.
  Statement upsert(store.db(),
                   "INSERT INTO reg_values(key, name, type, data)"
                   " SELECT ?1, ?2, ?3, ?4 WHERE EXISTS (SELECT 1 FROM reg_keys WHERE id = ?1)"
                   " ON CONFLICT(key, name) DO UPDATE SET type = excluded.type,"
                   " data = excluded.data");
  upsert.Bind(1, row);
  upsert.Bind(2, ValueName(name));
  upsert.Bind(3, static_cast<std::int64_t>(type));
  upsert.BindBlob(4, data, size);
  if (long rc = upsert.Run()) return rc;
  return sqlite3_changes(store.db()) ? 0 : ENOENT;
}

long qordata::RegistryDeleteValue(HKEY key, const char* name) {
  if (long rc = qordata::CheckValueName(name)) return rc;
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  std::int64_t row = 0;
  if (long rc = store.Enter(key, &row)) return rc;
  Statement erase(store.db(), "DELETE FROM reg_values WHERE key = ?1 AND name = ?2");
  erase.Bind(1, row);
  erase.Bind(2, ValueName(name));
  if (long rc = erase.Run()) return rc;
  return sqlite3_changes(store.db()) ? 0 : ENOENT;
}

long qordata::RegistryDeleteKey(HKEY parent, const char* path) {
  std::vector<std::string> names;
  if (long rc = qordata::SplitKeyPath(path, &names)) return rc;
  if (names.empty()) return EINVAL;
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  std::int64_t row = 0;
  if (long rc = store.Enter(parent, &row)) return rc;
  sqlite3* db = store.db();
  Transaction transaction(db, true);
  if (transaction.status()) return transaction.status();
  if (long rc = WalkKeyPath(db, row, names, false, &row)) return rc;
  // UNION (not UNION ALL) ends the walk even on a doctored file whose keys form a
  // loop; the roots are never part of a subtree.
  static const char kSubtree[] =
      "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION"
      " SELECT k.id FROM reg_keys k JOIN tree t ON k.parent = t.id WHERE k.id > 2) ";
  Statement values(db, (std::string(kSubtree) + "DELETE FROM reg_values WHERE key IN tree").c_str());
  values.Bind(1, row);
  if (long rc = values.Run()) return rc;
  Statement keys(db, (std::string(kSubtree) + "DELETE FROM reg_keys WHERE id IN tree").c_str());
  keys.Bind(1, row);
  if (long rc = keys.Run()) return rc;
  return transaction.Commit();
}
