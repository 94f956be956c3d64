// Loads of each component database kind at 1,000, 10,000 and 100,000 records: the
// text form (Read), the binary block (ReadBinary), and the peer, the same records
// as NDJSON parsed with nlohmann-json into records of the kind.
//
// Every iteration loads into a new database and drops it, and the peer's records
// are dropped likewise, so both sides pay for making and freeing the records.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "bench/bench_support.h"
#include "bench/generated_databases.h"
#include "framework/abstract_db.h"

namespace {
const int kSizes[] = {1000, 10000, 100000};

struct Files {
  std::string text, binary, ndjson;
};

ScratchFolder& Scratch() {
  static ScratchFolder folder("qordata-bench-load-");
  return folder;
}

// The three files of `count` records of a kind, written on first use.
const Files& FilesOf(const GeneratedKind& kind, int count) {
  static std::map<std::pair<std::string, int>, Files> made;
  auto found = made.find({kind.name, count});
  if (found != made.end()) return found->second;
  const std::string base = Scratch().File(kind.name + "-" + std::to_string(count));
  Files files{base + ".txt", base + ".bin", base + ".ndjson"};
  std::unique_ptr<IQorAbstractDB> db = kind.make();
  kind.fill(*db, count);
  if (!db->Write(files.text.c_str())) Die("cannot write " + files.text);
  WriteBinaryDatabase(*db, files.binary);
  std::ofstream ndjson(files.ndjson, std::ios::binary);
  kind.writeNdjson(*db, ndjson);
  if (!ndjson.flush()) Die("cannot write " + files.ndjson);
  return made.emplace(std::make_pair(kind.name, count), files).first->second;
}

void SetSizeCounters(benchmark::State& state, int count, int kept, const std::string& path) {
  state.counters["records"] = count;
  state.counters["kept"] = kept;
  state.counters["file_bytes"] = static_cast<double>(FileSize(path));
}

void LoadText(benchmark::State& state, const GeneratedKind& kind, int count) {
  const std::string& path = FilesOf(kind, count).text;
  int kept = 0;
  for (auto _ : state) {
    std::unique_ptr<IQorAbstractDB> db = kind.make();
    db->Read(path.c_str());  // a text form holding repeated IDs refuses them: see "kept"
    kept = db->GetRecCount();
  }
  SetSizeCounters(state, count, kept, path);
}

void LoadBinary(benchmark::State& state, const GeneratedKind& kind, int count) {
  const std::string& path = FilesOf(kind, count).binary;
  int kept = 0;
  for (auto _ : state) {
    std::unique_ptr<IQorAbstractDB> db = kind.make();
    if (!db->ReadBinary(path.c_str())) {
      state.SkipWithError("ReadBinary failed");
      break;
    }
    kept = db->GetRecCount();
  }
  if (kept != count) state.SkipWithError("ReadBinary lost records");
  SetSizeCounters(state, count, kept, path);
}

void ParseNdjson(benchmark::State& state, const GeneratedKind& kind, int count) {
  const std::string& path = FilesOf(kind, count).ndjson;
  size_t parsed = 0;
  for (auto _ : state) parsed = kind.parseNdjson(ReadWholeFile(path));
  if (parsed != static_cast<size_t>(count)) state.SkipWithError("the NDJSON parse lost records");
  SetSizeCounters(state, count, static_cast<int>(parsed), path);
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  using Runner = void (*)(benchmark::State&, const GeneratedKind&, int);
  const std::pair<const char*, Runner> forms[] = {{"text", LoadText}, {"binary", LoadBinary}, {"ndjson", ParseNdjson}};
  for (const GeneratedKind& kind : GeneratedKinds()) {
    for (int count : kSizes) {
      for (const auto& [form, run] : forms) {
        const std::string name = "load/" + kind.name + "/" + form + "/" + std::to_string(count);
        benchmark::RegisterBenchmark(name.c_str(), run, kind, count)->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
