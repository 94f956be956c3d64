// The start-up load (LoadAllDB) on the sample database folder the build packs
// from data/ and on a folder of 100,000-record databases, each time into freshly
// created global databases. The peak memory of one load comes from startup_peak,
// run as a child process, and is reported in the counters beside the time.
// Beside each load, the folder check of the same folder, whose goal is set
// against the load's time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "bench/generated_databases.h"
#include "framework/abstract_db.h"
#include "framework/accessors.h"
#include "module/folder_check.h"
#include "module/module_app.h"
#include "module/startup_load.h"

namespace {
constexpr int kLargeCount = 100000;

void MakeLargeFolder(const std::string& folder) {
  for (const GeneratedKind& kind : GeneratedKinds()) {
    std::unique_ptr<IQorAbstractDB> db = kind.make();
    kind.fill(*db, kLargeCount);
    WriteBinaryDatabase(*db, folder + kind.fileName);
  }
  WriteCapacitorList(folder + "QorDb$.cap", kLargeCount);
}

// "key=value" lines of one startup_peak run on `folder`, run once per folder.
const std::map<std::string, double>& PeakOf(const std::string& folder) {
  static std::map<std::string, std::map<std::string, double>> runs;
  auto found = runs.find(folder);
  if (found != runs.end()) return found->second;
  std::map<std::string, double>& values = runs[folder];
  const std::string command = std::string("'") + QORDATA_STARTUP_PEAK + "' '" + folder + "'";
  FILE* child = ::popen(command.c_str(), "r");
  if (child == nullptr) Die("cannot run " + command);
  char line[256];
  while (std::fgets(line, sizeof line, child) != nullptr) {
    const std::string text(line);
    const size_t equals = text.find('=');
    if (equals != std::string::npos) values[text.substr(0, equals)] = std::stod(text.substr(equals + 1));
  }
  if (::pclose(child) != 0) Die("startup_peak failed on " + folder);
  return values;
}

void BM_LoadAll(benchmark::State& state, const std::string& folder) {
  const int boxesBefore = MessageBoxCount();
  for (auto _ : state) {
    state.PauseTiming();
    QorDataExtDetach();
    QorDataExtAttach();
    state.ResumeTiming();
    if (!LoadAllDB(folder.c_str())) {
      state.SkipWithError("LoadAllDB failed");
      break;
    }
  }
  if (MessageBoxCount() != boxesBefore) state.SkipWithError("LoadAllDB showed a message box");
  for (const auto& [key, value] : PeakOf(folder)) state.counters[key] = value;
}

// Counts what it is told, so that the check's own work is what is timed.
class FindingCount : public qordata::IFolderCheckReporter {
 public:
  void Report(const qordata::SFolderFinding&) override { ++count; }
  int64_t count = 0;
};

void BM_CheckFolder(benchmark::State& state, const std::string& folder) {
  FindingCount findings;
  for (auto _ : state) qordata::CheckDatabaseFolder(folder, findings);
  state.counters["findings"] = static_cast<double>(findings.count) / static_cast<double>(state.iterations());
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CountMessageBoxes();
  ScratchFolder large("qordata-bench-large-");
  MakeLargeFolder(large.Path() + "/");
  benchmark::RegisterBenchmark("startup/sample", BM_LoadAll, std::string(QORDATA_SAMPLE_FOLDER) + "/")
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("startup/100k", BM_LoadAll, large.Path() + "/")->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("folder_check/sample", BM_CheckFolder, std::string(QORDATA_SAMPLE_FOLDER) + "/")
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("folder_check/100k", BM_CheckFolder, large.Path() + "/")->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
