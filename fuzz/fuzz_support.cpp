/*
 * Every target works through one scratch folder, made lazily by FuzzScratchDir, which also
 * redirects the application folder and registry into it and answers each message box with OK.
 * WriteFuzzFile and FuzzLoadTemplate reach the folder through it, and FuzzCheck aborts on any
 * broken promise. The database checks read the text form under both cipher settings, or the binary
 * block as given, and then hand the result to ExerciseDatabase: record lines, text write, and a
 * binary round trip compared by count.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "module/startup_load.h"
#include "fuzz/fuzz_target.h"
#include "platform/message_box.h"

namespace {
std::string MakeScratchDir() {
  std::string base = "/dev/shm";
  // /dev/shm when writable, else TMPDIR when set and non-empty, else /tmp.
  if (::access(base.c_str(), W_OK) != 0) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp && *tmp ? tmp : "/tmp";
  }
  std::string pattern = base + "/qordata-fuzz-XXXXXX";
  // mkdtemp replaces the six X's in the buffer itself, which is why it writes through &pattern[0];
  // without a folder no target can run, so failure aborts.
  if (::mkdtemp(&pattern[0]) == nullptr) {
    std::perror("qordata fuzz: scratch folder");
    std::abort();
  }
  return pattern;
}

std::string g_scratch;

void RemoveScratchDir() {
  // The error_code overload keeps a failed removal from throwing while the process exits.
  std::error_code ignored;
  if (!g_scratch.empty()) std::filesystem::remove_all(g_scratch, ignored);
}
}  // namespace

const char kFuzzSplit[] = "\r\n--split--\r\n";

std::map<std::string, FuzzTargetFunction>& FuzzTargets() {
  // A function-local static is built on first call, so registrations from other files' static
  // initialisers find the map whatever their order; a repeated name replaces the earlier function.
  static std::map<std::string, FuzzTargetFunction> targets;
  return targets;
}

bool RegisterFuzzTarget(const char* name, FuzzTargetFunction function) {
  FuzzTargets()[name] = function;
  return true;
}

const std::string& FuzzScratchDir() {
  if (g_scratch.empty()) {
    g_scratch = MakeScratchDir();
    ::setenv("QORDATA_APP_DIR", g_scratch.c_str(), 1);
    ::setenv("QORDATA_REGISTRY", (g_scratch + "/registry.sqlite3").c_str(), 1);
    std::atexit(RemoveScratchDir);
    // A reader's message box is part of its answer, not output worth reading.
    SetMessageBoxHandler([](const char*, const char*, unsigned) { return static_cast<int>(IDOK); });
  }
  return g_scratch;
}

std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size) {
  const std::string path = FuzzScratchDir() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  // Checked after close, so a failure while flushing counts too.
  FuzzCheck(out.good(), "the scratch file cannot be written");
  return path;
}

std::string WriteFuzzFile(const char* name, const std::string& bytes) {
  return WriteFuzzFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::string> SplitFuzzInput(const uint8_t* data, size_t size, size_t parts) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t separator = std::strlen(kFuzzSplit);
  std::vector<std::string> pieces;
  size_t from = 0;
  // With parts 2, "a", separator, "b", separator, "c" gives "a" and "b", separator, "c"; input
  // without a separator gives the whole input and then "", because resize pads with empty strings.
  while (pieces.size() + 1 < parts) {
    const size_t at = input.find(kFuzzSplit, from);
    if (at == std::string::npos) break;
    pieces.push_back(input.substr(from, at - from));
    from = at + separator;
  }
  pieces.push_back(input.substr(from));
  pieces.resize(parts);
  return pieces;
}

void FuzzCheck(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "qordata fuzz: %s\n", what);
  std::abort();
}

void FuzzLoadTemplate() {
  // Runs once; a failed load stays failed, so every later call aborts. The scratch folder comes
  // first so that the redirected application folder and registry are in force when the template
  // loads.
  static const bool loaded = [] {
    FuzzScratchDir();
    return LoadPSSDT() != 0;
  }();
  FuzzCheck(loaded, "the default template does not load");
}

void ExerciseDatabase(const SDbKind& kind, IQorAbstractDB& db) {
  const int count = db.GetRecCount();
  for (int i = 0; i < count; ++i) {
    IQorAbstractRecord* record = db.GetRecord(static_cast<unsigned>(i));
    FuzzCheck(record != nullptr, "a record within the count is missing");
    CString line;
    // The line is discarded; only its making is exercised.
    record->MakeLine(line, db.IsEncrypted());
  }
  {
    // The inner scope ends the text archive before the binary block is stored.
    CMemFile text;
    CArchive ar(&text, CArchive::store);
    db.Write(ar);
  }
  const std::vector<unsigned char> block = StoreToMemory(db);
  std::unique_ptr<IQorAbstractDB> reloaded = kind.create();
  // The fresh database takes the same cipher setting, so it reads the block under the setting it
  // was stored with.
  reloaded->SetEncrypted(db.IsEncrypted());
  reloaded->ReadBinaryBytes(block.data(), block.size());
  FuzzCheck(reloaded->GetRecCount() == count, "the binary block does not give back every record");
}

void FuzzTextDatabase(const char* kindName, const uint8_t* data, size_t size) {
  const SDbKind& kind = *FindDbKind(kindName);
  for (int enciphered : {1, 0}) {
    std::unique_ptr<IQorAbstractDB> db = kind.create();
    db->SetEncrypted(enciphered);
    // Only a text read that succeeds is exercised; each setting gets a fresh database.
    if (db->ReadTextBytes(data, size)) ExerciseDatabase(kind, *db);
  }
}

void FuzzBinaryDatabase(const char* kindName, const uint8_t* data, size_t size) {
  const SDbKind& kind = *FindDbKind(kindName);
  std::unique_ptr<IQorAbstractDB> db = kind.create();
  std::vector<unsigned char> block(data, data + size);
  if (db->IsEncrypted()) qordata::ApplyBlockCipher(block.data(), block.size(), qordata::GetCipherKey());
  // The read's result is not checked: whatever records it gave are exercised.
  db->ReadBinaryBytes(block.data(), block.size());
  ExerciseDatabase(kind, *db);
}
