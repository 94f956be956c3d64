// qordata design report and db report run as a process on the sample designs
// and folder the build made: where the page goes, what a bad input leaves
// behind (nothing), and a folder whose load refused records. What the pages
// show is checked in a browser by report_pages_browser_test.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
// Every run is a separate process of the built tool, whose status and streams the tests inspect.
ToolOutcome Qordata(const std::vector<std::string>& args) { return RunTool(QORDATA_CLI_PATH, args); }

std::string BuiltFolder(const char* name) {
  // Names resolve beside the tool's executable; with the tool at build/bin/qordata, "designs"
  // becomes build/bin/designs.
  return (std::filesystem::path(QORDATA_CLI_PATH).parent_path() / name).string();
}

std::string SampleDesign(const std::string& name) { return BuiltFolder("designs") + "/" + name; }

bool IsPage(const std::string& text) {
  // A page must start with the doctype and contain a closing html tag, so a truncated page fails
  // the check.
  return text.rfind("<!DOCTYPE html>", 0) == 0 && text.find("</html>") != std::string::npos;
}

class ReportTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(ReportTest, ThePageGoesBesideTheInputUnlessNamed) {
  // A name with markup in it, which the page escapes; a Windows name cannot hold '<'.
#ifdef _WIN32
  const std::string stem = "a&b", escaped = "a&amp;b";
#else
  const std::string stem = "a<script>b", escaped = "a&lt;script&gt;b";
#endif
  // The copy takes the markup-bearing name, and with no OUT given the page should become the same
  // stem with .html.
  const std::string design = dir.File(stem + ".UDF");
  std::filesystem::copy_file(SampleDesign("adapter_12v.UDF"), design);
  ToolOutcome run = Qordata({"design", "report", design, "--folder", BuiltFolder("QorData")});
  ASSERT_EQ(0, run.status) << run.err;
  const std::string page = TempDir::ReadFile(dir.File(stem + ".html"));
  EXPECT_TRUE(IsPage(page));
  EXPECT_NE(std::string::npos, page.find(escaped + ".UDF"));
  // The raw stem must not appear anywhere, so every place the name is written is escaped.
  EXPECT_EQ(std::string::npos, page.find(stem));

  // "-" as OUT sends the page to standard output and writes no file.
  run = Qordata({"design", "report", SampleDesign("set_top_box.qdb"), "-", "--folder", BuiltFolder("QorData")});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_TRUE(IsPage(run.out));

  const std::string folder = dir.File("QorData");
  std::filesystem::copy(BuiltFolder("QorData"), folder);
  // Even with a trailing slash, the folder's page goes beside the folder as QorData.html, not
  // inside it.
  run = Qordata({"db", "report", folder + "/"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_TRUE(IsPage(TempDir::ReadFile(dir.File("QorData.html"))));
  // For a single file, the page name is the whole file name plus ".html", placed in the same
  // folder.
  run = Qordata({"db", "report", folder + "/QorDb$.trf"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_TRUE(IsPage(TempDir::ReadFile(folder + "/QorDb$.trf.html")));
}

TEST_F(ReportTest, ABadInputWritesNothingAndLeavesTheOutputAsItWas) {
  const std::string out = dir.File("kept.html"), damaged = dir.File("damaged.UDF"), empty = dir.File("empty");
  // The output file is filled in advance so that each case can show it was neither truncated nor
  // replaced.
  dir.Write("kept.html", "as it was");
  dir.Write("damaged.UDF", "not a design\n");
  std::filesystem::create_directory(empty);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"design", "report", dir.File("missing.UDF"), out}, dir.File("missing.UDF") + ": "},
      {{"design", "report", damaged, out}, damaged + ": "},
      {{"design", "report", SampleDesign("adapter_12v.UDF"), out, "--folder", dir.File("nowhere")},
       dir.File("nowhere")},
      {{"db", "report", dir.File("nowhere"), out}, dir.File("nowhere") + ": "},
      {{"db", "report", empty, out}, empty + ": holds no database file"},
      {{"db", "report", damaged, out, "--kind", "jax"}, damaged + ": "},
      {{"db", "diff", dir.File("missing.elf"), BuiltFolder("QorData") + "/QorDb$.elf", "--report", out},
       dir.File("missing.elf") + ": "},
      {{"design", "report", "-"}, "(standard input): has no name to give the page; name OUT"},
  };
  for (const auto& c : cases) {
    const ToolOutcome run = Qordata(c.args);
    // Every bad input ends with status 2; args[2] labels the case, and for the last case that is
    // "-".
    EXPECT_EQ(2, run.status) << c.args[2] << "\n" << run.err;
    EXPECT_EQ(0u, run.err.find("qordata: " + c.message)) << run.err;
    // Exactly one newline means the error is a single line.
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    EXPECT_EQ("as it was", TempDir::ReadFile(out)) << c.args[2];
  }
}

TEST_F(ReportTest, ADiffPageIsWrittenInPlaceOfTheListing) {
  const std::string old = BuiltFolder("QorData") + "/QorDb$.elf", source = dir.File("new.elf.json");
  ToolOutcome run = Qordata({"db", "dump", old, "--format", "json"});
  ASSERT_EQ(0, run.status) << run.err;
  // One efficiency point changed: a source in another form than the old file's.
  const size_t efficiency = run.out.find("\"Efficiency\": ");
  // An empty match here would make the splice below meaningless, so the test stops.
  ASSERT_NE(std::string::npos, efficiency);
  const size_t value = efficiency + std::string("\"Efficiency\": ").size();
  // The text from just after the key up to the next comma is replaced, so a line like
  // "Efficiency": 85.5, becomes "Efficiency": 12.25, and the rest of the dump is kept.
  dir.Write("new.elf.json", run.out.substr(0, value) + "12.25" + run.out.substr(run.out.find(',', value)));
  const struct {
    std::string file2;
    int status;
    std::string said;
  } cases[] = {
      {source, 1, "wrote " + dir.File("page.html") + " (0 removed, 0 added, 1 changed)\n"},
      {old, 0, "wrote " + dir.File("page.html") + " (0 removed, 0 added, 0 changed)\n"},
  };
  for (const auto& c : cases) {
    run = Qordata({"db", "diff", old, c.file2, "--report", dir.File("page.html")});
    // A diff with changes exits 1, and comparing the old file with itself exits 0; the page is
    // written either way.
    EXPECT_EQ(c.status, run.status) << run.err;
    EXPECT_EQ(c.said, run.out);
    const std::string page = TempDir::ReadFile(dir.File("page.html"));
    EXPECT_TRUE(IsPage(page));
    // The efficiency comparison appears on the page only when a point actually changed.
    EXPECT_EQ(c.status == 1, page.find("efficiency old and new") != std::string::npos) << c.file2;
  }
  run = Qordata({"db", "diff", old, old, "--report", "-", "--format", "json"});
  // Asking for the page on standard output together with --format json ends with status 2.
  EXPECT_EQ(2, run.status);
}

TEST_F(ReportTest, ADesignNoIntervalHoldsIsWrittenAndTold) {
  const std::string folder = dir.File("QorData");
  std::filesystem::copy(BuiltFolder("QorData"), folder);
  // Without the power interval file, the design has no interval to fall in, but a page is still
  // expected.
  std::filesystem::remove(folder + "/QorDb$.pil");
  const ToolOutcome run =
      Qordata({"design", "report", SampleDesign("adapter_12v.UDF"), dir.File("page.html"), "--folder", folder});
  // A warning leaves status 1, not the status 2 of a failure.
  EXPECT_EQ(1, run.status) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("qordata: warning: ")) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("no power interval")) << run.err;
  const std::string page = TempDir::ReadFile(dir.File("page.html"));
  EXPECT_TRUE(IsPage(page));
  // The note must come before the first section heading, so it is at the top of the page.
  EXPECT_LT(page.find("no power interval"), page.find("<h2"));
}

TEST_F(ReportTest, RefusedRecordsAreListedAtTheTopAndTold) {
  const std::string folder = dir.File("QorData");
  std::filesystem::copy(BuiltFolder("QorData"), folder);
  // The device file as text, with its last record line once more: a second
  // record of the same ID, which the database refuses.
  const std::string text = dir.File("devices.jax");
  ASSERT_EQ(0, Qordata({"db", "unpack", folder + "/QorDb$.jax", text}).status);
  std::string lines = TempDir::ReadFile(text);
  // Starting the search at size minus 2 skips the final newline, so the match is the newline
  // before the last line; for "a\nb\n" it is index 1, and the text becomes "a\nb\nb\n".
  const size_t last = lines.rfind('\n', lines.size() - 2);
  lines += lines.substr(last + 1);
  // The text form replaces the binary file in the copied folder, so the report loads the duplicate
  // from there.
  dir.Write("QorData/QorDb$.jax", lines);
  const ToolOutcome run = Qordata({"db", "report", folder, dir.File("page.html")});
  EXPECT_EQ(1, run.status) << run.err;
  // The warning must start the error output and name the device file that held the refused record.
  EXPECT_EQ(0u, run.err.find("qordata: warning: " + folder + "/QorDb$.jax:")) << run.err;
  const std::string page = TempDir::ReadFile(dir.File("page.html"));
  const size_t problems = page.find("<ul class=\"problems\">");
  ASSERT_NE(std::string::npos, problems);
  // The problem list must come before the first section heading.
  EXPECT_LT(problems, page.find("<h2"));
  EXPECT_NE(std::string::npos, page.find("1 problem;"));
}
}  // namespace
