// Replays, for every fuzz target, its seed corpus (fuzz/corpus/<target>/) and
// every input that once made it fail (fuzz/regressions/<target>/). A failure
// aborts the run the way the fuzzer would; the input is named first.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {
namespace fs = std::filesystem;

const fs::path kFuzzDir = QORDATA_FUZZ_DIR;

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ignored;
  if (!fs::is_directory(folder, ignored)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const auto& entry : FuzzTargets()) names.push_back(entry.first);
  return names;
}

class FuzzReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplayTest, CorpusAndPastFindingsRunClean) {
  const std::vector<fs::path> corpus = FilesIn(kFuzzDir / "corpus" / GetParam());
  EXPECT_FALSE(corpus.empty()) << "no seed corpus for " << GetParam();
  std::vector<fs::path> inputs = corpus;
  for (const fs::path& file : FilesIn(kFuzzDir / "regressions" / GetParam())) inputs.push_back(file);
  const FuzzTargetFunction run = FuzzTargets().at(GetParam());
  for (const fs::path& file : inputs) {
    std::fprintf(stderr, "replaying %s\n", file.c_str());
    const std::string bytes = Contents(file);
    run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A folder of inputs for a target that does not exist would never be replayed.
TEST(FuzzReplayLayoutTest, EveryInputFolderNamesATarget) {
  for (const char* kind : {"corpus", "regressions"}) {
    std::error_code ignored;
    if (!fs::is_directory(kFuzzDir / kind, ignored)) continue;
    for (const auto& entry : fs::directory_iterator(kFuzzDir / kind)) {
      EXPECT_EQ(1u, FuzzTargets().count(entry.path().filename().string())) << entry.path();
    }
  }
}
}  // namespace
