// One file of 100,000 device records read three ways: by ReadBinary in this
// process; by the floor under it (the file's bytes read, deciphered, and one
// record allocated per record with its name, nothing else); and by the tool,
// `qordata db info` in a process of its own, beside `qordata --version`, the
// tool's start alone. The tool's rows are wall times (the child's CPU time is
// not this process's).
//
// With --write_files=DIR the program only writes the binary file and the same
// records as NDJSON into DIR, for the Python benchmark, and ends.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/generated_databases.h"
#include "components/comp_db.h"
#include "framework/block_cipher.h"

extern char** environ;

namespace {
constexpr int kRecords = 100000;

const GeneratedKind& Devices() {
  for (const GeneratedKind& kind : GeneratedKinds()) {
    if (kind.name == "jax") return kind;
  }
  Die("no generated kind jax");
}

// The binary file and the NDJSON of the records, in `folder`.
void WriteFiles(const std::string& folder, std::vector<CString>* names) {
  std::unique_ptr<IQorAbstractDB> db = Devices().make();
  Devices().fill(*db, kRecords);
  WriteBinaryDatabase(*db, folder + "/devices.bin");
  std::ofstream ndjson(folder + "/devices.ndjson", std::ios::binary);
  Devices().writeNdjson(*db, ndjson);
  if (!ndjson.flush()) Die("cannot write " + folder + "/devices.ndjson");
  if (names == nullptr) return;
  for (int i = 0; i < db->GetRecCount(); ++i) {
    names->push_back(static_cast<CQorCompRec*>(db->GetRecord(static_cast<unsigned>(i)))->m_strName);
  }
}

struct Files {
  ScratchFolder folder{"qordata-bench-read-"};
  std::vector<CString> names;
  std::string binary;
  Files() {
    WriteFiles(folder.Path(), &names);
    binary = folder.File("devices.bin");
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) Die("cannot open " + path);
  std::vector<unsigned char> bytes(FileSize(path));
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  if (got != bytes.size()) Die("cannot read " + path);
  return bytes;
}

void Floor(benchmark::State& state) {
  Files& files = TheFiles();
  const CString key = qordata::GetCipherKey();
  for (auto _ : state) {
    std::vector<unsigned char> bytes = ReadBytes(files.binary);
    qordata::ApplyBlockCipher(bytes.data(), bytes.size(), key);
    std::vector<std::unique_ptr<CQorCompRec>> records;
    records.reserve(files.names.size());
    for (const CString& name : files.names) {
      records.push_back(std::make_unique<CQorCompRec>());
      records.back()->m_strName = name;
    }
    benchmark::DoNotOptimize(bytes.data());
    benchmark::DoNotOptimize(records.data());
  }
}

void ReadBinary(benchmark::State& state) {
  Files& files = TheFiles();
  for (auto _ : state) {
    CQorCompDB db;
    if (!db.ReadBinary(files.binary.c_str()) || db.GetRecCount() != kRecords) {
      state.SkipWithError("ReadBinary failed");
      break;
    }
  }
}

// Runs the tool with `arguments`, its output thrown away, and waits for it.
void RunTool(benchmark::State& state, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string tool = QORDATA_TOOL;
  argv.push_back(&tool[0]);
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int status = 0;
  if (posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0 ||
      waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    state.SkipWithError("the tool failed");
  }
  posix_spawn_file_actions_destroy(&actions);
}

void ToolVersion(benchmark::State& state) {
  for (auto _ : state) RunTool(state, {"--version"});
}

void ToolDbInfo(benchmark::State& state) {
  const std::string binary = TheFiles().binary;
  for (auto _ : state) RunTool(state, {"db", "info", binary, "--kind", "jax"});
}
}  // namespace

int main(int argc, char** argv) {
  const std::string writeFiles = "--write_files=";
  if (argc == 2 && std::strncmp(argv[1], writeFiles.c_str(), writeFiles.size()) == 0) {
    WriteFiles(argv[1] + writeFiles.size(), nullptr);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string size = std::to_string(kRecords);
  benchmark::RegisterBenchmark(("read/floor/" + size).c_str(), Floor)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("read/ReadBinary/" + size).c_str(), ReadBinary)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("tool/version", ToolVersion)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark(("tool/db_info/" + size).c_str(), ToolDbInfo)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
