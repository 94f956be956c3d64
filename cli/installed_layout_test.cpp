// The tool in the layout an install gives it: the program in a bin folder, the
// sample folder in the data folder beside it under the same prefix. Given no
// folder and no application folder, `info` loads the QorData folder beside the
// program when there is one, else the one installed with it.
#include <filesystem>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "cli/cli_test_support.h"
#include "platform/filesystem.h"

namespace {
namespace fs = std::filesystem;

struct LayoutCase {
  const char* name;
  bool beside;     // a QorData folder beside the program
  bool installed;  // the sample folder in the install's data folder
  bool loadsBeside;
};

// The program linked (else copied) into `bin`, where it takes that folder for its own.
void PlaceProgram(const fs::path& bin, const fs::path& program) {
  fs::create_directories(bin);
  std::error_code linkFailed;
  fs::create_hard_link(program, bin / program.filename(), linkFailed);
  if (linkFailed) fs::copy_file(program, bin / program.filename());
}

bool SameFolder(const std::string& shown, const fs::path& folder) {
  return !shown.empty() && qordata::IsPathSeparator(shown.back()) &&
         fs::equivalent(qordata::NativePath(shown.substr(0, shown.size() - 1)), folder);
}

TEST(InstalledLayoutTest, InfoLoadsTheFolderBesideTheProgramElseTheInstalledOne) {
  const fs::path program = qordata::NativePath(QORDATA_CLI_PATH);
  const fs::path sample = program.parent_path() / "QorData";
  const LayoutCase cases[] = {
      {"beside the program only", true, false, true},
      {"installed only", false, true, false},
      {"both", true, true, true},
  };
  ScopedEnv applicationFolder("QORDATA_APP_DIR", nullptr);
  for (const LayoutCase& layout : cases) {
    SCOPED_TRACE(layout.name);
    TempDir prefix;
    const fs::path bin = qordata::NativePath(prefix.File("bin"));
    PlaceProgram(bin, program);
    const fs::path beside = bin / "QorData";
    const fs::path installed = (bin / QORDATA_DATA_FROM_BINDIR / "QorData").lexically_normal();
    if (layout.beside) fs::copy(sample, beside);
    if (layout.installed) {
      fs::create_directories(installed.parent_path());
      fs::copy(sample, installed);
    }

    const ToolOutcome run = RunTool((bin / program.filename()).string(), {"info", "--format", "json"});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    const std::string shown = report["folder"].get<std::string>();
    EXPECT_TRUE(SameFolder(shown, layout.loadsBeside ? beside : installed)) << shown;
    EXPECT_EQ(true, report["loaded"]);
  }
}

TEST(InstalledLayoutTest, WithNeitherFolderInfoNamesTheOneBesideTheProgram) {
  const fs::path program = qordata::NativePath(QORDATA_CLI_PATH);
  ScopedEnv applicationFolder("QORDATA_APP_DIR", nullptr);
  TempDir prefix;
  const fs::path bin = qordata::NativePath(prefix.File("bin"));
  PlaceProgram(bin, program);

  const ToolOutcome run = RunTool((bin / program.filename()).string(), {"info"});
  EXPECT_EQ(2, run.status);
  EXPECT_NE(std::string::npos, run.err.find(std::string("bin") + qordata::kPathSeparator + "QorData")) << run.err;
  EXPECT_EQ(std::string::npos, run.err.find("share")) << run.err;
}
}  // namespace
