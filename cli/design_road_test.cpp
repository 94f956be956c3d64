// The road of a design through the built qordata (summary, limits, select,
// pictures), run as a process on the sample designs and sample database folder
// the build made. Expected values come from the database sources in data/ and
// from the figures of the sample designs, never from the tool's own output.
#include <gtest/gtest.h>

#include <filesystem>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "components/opt_lim_db.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "framework/enumerations.h"
#include "module/startup_load.h"
#include "platform/archive.h"
#include "platform/bitmap.h"
#include "platform/bmp_codec.h"
#include "platform/file.h"
#include "platform/filesystem.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
using nlohmann::json;

// Runs the built tool as a separate process; the outcome carries the exit status and the captured
// standard output and standard error.
ToolOutcome Qordata(const std::vector<std::string>& args) { return RunTool(QORDATA_CLI_PATH, args); }

// A folder the build placed beside the tool, such as "designs" or "QorData".
std::string BuiltFolder(const char* name) {
  return (std::filesystem::path(QORDATA_CLI_PATH).parent_path() / name).string();
}

std::string SampleDesign(const std::string& name) { return BuiltFolder("designs") + "/" + name; }

// Reads the JSON source of one database kind, e.g. "jax" gives QORDATA_DATA_DIR/QorDb$.jax.json,
// and returns its "records" array.
json SourceRecords(const std::string& kind) {
  return json::parse(TempDir::ReadFile(std::string(QORDATA_DATA_DIR) + "/QorDb$." + kind + ".json"))["records"];
}

// Linear search by ID; a missing record fails the test but returns an empty object, so the
// comparisons that follow fail instead of throwing.
json SourceRecord(const std::string& kind, int id) {
  for (const json& record : SourceRecords(kind)) {
    if (record["ID"] == id) return record;
  }
  ADD_FAILURE() << "no record " << id << " in the " << kind << " source";
  return json::object();
}

// A number the tool printed: with a point, whatever locale the library left this
// test process in.
double Number(const json& text) {
  std::istringstream in(text.get<std::string>());
  in.imbue(std::locale::classic());
  // Stays 0 when the text is not a number, so a malformed value shows up as a mismatch.
  double value = 0;
  in >> value;
  return value;
}

// Splits on newlines; a trailing newline adds no empty last line, so "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The figures of a sample design, as its designer chose them.
struct Sample {
  const char* file;
  int family, optim, package;
  double power;  // PO, W
  // IDs of records in the jax and trf sources.
  int device, core;
  // The interval is looked up in the power interval source; the power points
  // around the power follow from its neighbours there.
  double lower, upper;
  // The bitmaps the picture databases give for (DC, family, package) and (family, package).
  unsigned schematic, packagePicture;
};

// Fields in order: file, family, optimization, package, power, device, core, lower and upper power
// points, then the schematic and package bitmap IDs.
const Sample kSamples[] = {
    // 14/256: (20, 35] holds 30 W above its middle 27.5; the next interval (35, 55] has its middle at 45.
    {"adapter_12v.UDF", 14, 256, 12, 30.0, 107, 10, 27.5, 45.0, 268, 274},
    // 15/512: (30, 50] holds 36 W below its middle 40; the interval below, (15, 30], has its middle at 22.5.
    {"dc_bus_24v.udx", 15, 512, 16, 36.0, 136, 16, 22.5, 40.0, 1004, 275},
    // 16/1536: (25, 40] holds 25.3 W below its middle 32.5; the interval below, (15, 25], has its middle at 20.
    {"set_top_box.qdb", 16, 1536, 3, 25.3, 153, 5, 20.0, 32.5, 267, 273},
};

// The interval record of the source that holds the power, or null.
json IntervalHolding(int family, int optim, double power) {
  for (const json& r : SourceRecords("pil")) {
    // Intervals are open below and closed above: 35 W falls in (20, 35], not in (35, 55], and a
    // power of 0 lies in no interval whose PMin is 0 or more.
    if (r["Family"] == family && r["Optim"] == optim && r["PMin"] < power && power <= r["PMax"]) return r;
  }
  // A null json; callers test it with is_null.
  return json();
}

// Finds a limit's ID by name in g_OPLNames; 0 when the name is absent, which then fails the
// comparison with the ID the tool printed.
int LimitID(const std::string& name) {
  for (const SOPLName& entry : g_OPLNames) {
    if (name == entry.strVarName) return entry.iVarID;
  }
  return 0;
}

class DesignRoadTest : public ::testing::Test {
 protected:
  // Loads the start-up databases into this test process; MakeDesign copies its template from
  // GetUdfDB, and an ASSERT failure here ends the test before its body runs.
  void SetUp() override { ASSERT_EQ(1, LoadPSSDT()); }

  // A design of the template with a family, package, optimization and total
  // output power of the test's choosing, written as `name`.
  std::string MakeDesign(const std::string& name, EFamilyType family, EPackageType package, EOptimType optim,
                         double power) {
    CUserRecDB design;
    // Starting from a copy of the template gives the design every variable; only the four chosen
    // values are then changed.
    EXPECT_TRUE(design.CopyRecords(*GetUdfDB()));
    design.SetFamily(family);
    design.SetPackage(package);
    design.SetOptType(optim);
    design.SetValue(24, power, 1);
    const std::string path = dir.File(name);
    // Write reports success as 1.
    EXPECT_EQ(1, design.Write(path.c_str()));
    return path;
  }

  // Each test gets its own temporary folder, so outputs never land in the built folders the tool
  // reads.
  TempDir dir;
};

TEST_F(DesignRoadTest, SampleDesignsComeInEveryForm) {
  std::set<std::string> forms;
  // Only extensions are gathered, so extra files of a known form pass, but any other extension or
  // a missing form fails.
  for (const auto& entry : std::filesystem::directory_iterator(BuiltFolder("designs"))) {
    forms.insert(entry.path().extension().string());
  }
  EXPECT_EQ((std::set<std::string>{".UDF", ".qdb", ".udx"}), forms);

  // The binary archive is its source converted: the same value in every variable.
  CUserRecDB source, packed;
  // The source is the text design under data/; packed is the built archive read back through
  // BinarySerialize, and all 287 variables are compared by ID, both number and text.
  ASSERT_EQ(1, source.Read((std::string(QORDATA_DATA_DIR) + "/designs/set_top_box.qdb.udx").c_str()));
  CFile file(SampleDesign("set_top_box.qdb").c_str(), CFile::modeRead);
  CArchive ar(&file, CArchive::load);
  packed.BinarySerialize(ar);
  ASSERT_EQ(287, packed.GetRecCount());
  for (int id = 1; id <= 287; ++id) {
    EXPECT_EQ(source.GetValue(id), packed.GetValue(id)) << id;
    EXPECT_EQ(source.GetStrValue(id), packed.GetStrValue(id)) << id;
  }
}

TEST_F(DesignRoadTest, SampleDesignsWalkTheRoadWithoutAMessage) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.file);
    const std::string file = SampleDesign(sample.file);

    // Every step of every sample must exit 0 with nothing on standard error.
    const ToolOutcome summary = Qordata({"design", "summary", file, "--format", "json"});
    ASSERT_EQ(0, summary.status) << summary.err;
    EXPECT_EQ("", summary.err);
    const json shown = json::parse(summary.out);
    EXPECT_EQ(sample.family, shown["family"]["value"]);
    EXPECT_EQ(sample.package, shown["package"]["value"]);
    EXPECT_EQ(sample.optim, shown["optimization"]["value"]);
    EXPECT_EQ(sample.device, shown["device"]["ID"]);
    EXPECT_EQ(SourceRecord("jax", sample.device)["Name"], shown["device"]["name"]);
    EXPECT_EQ(sample.core, shown["core"]["ID"]);
    EXPECT_EQ(SourceRecord("trf", sample.core)["CoreType"], shown["core"]["name"]);
    bool powerShown = false;
    // The PO row must be present; its value is text and goes through Number so the locale cannot
    // change the comparison.
    for (const json& row : shown["variables"]) {
      if (row["variable"] != "PO") continue;
      powerShown = true;
      EXPECT_DOUBLE_EQ(sample.power, Number(row["value"]));
      EXPECT_EQ("W", row["unit"]);
      EXPECT_EQ("result", row["role"]);
    }
    EXPECT_TRUE(powerShown);

    const ToolOutcome limits = Qordata({"design", "limits", file, "--format", "json"});
    ASSERT_EQ(0, limits.status) << limits.err;
    EXPECT_EQ("", limits.err);
    const json found = json::parse(limits.out);
    EXPECT_TRUE(found["warnings"].empty());
    EXPECT_DOUBLE_EQ(sample.power, found["power"].get<double>());
    // The expected interval comes from the sources, not from the tool; ASSERT stops this sample if
    // the sources hold none.
    const json interval = IntervalHolding(sample.family, sample.optim, sample.power);
    ASSERT_FALSE(interval.is_null());
    EXPECT_EQ(interval["PilID"], found["interval"]["number"]);
    EXPECT_EQ(interval["PMin"], found["interval"]["pmin"]);
    EXPECT_EQ(interval["PMax"], found["interval"]["pmax"]);
    EXPECT_DOUBLE_EQ(sample.lower, found["points"]["lower"].get<double>());
    EXPECT_DOUBLE_EQ(sample.upper, found["points"]["upper"].get<double>());
    std::map<std::string, double> expected, listed;
    // Expected limits are every opl record of the family, optimization and interval, keyed by Name
    // with Value2; both sides are maps, so row order does not matter.
    for (const json& r : SourceRecords("opl")) {
      if (r["Family"] == sample.family && r["Optim"] == sample.optim && r["PilID"] == interval["PilID"]) {
        expected[r["Name"]] = r["Value2"];
      }
    }
    for (const json& row : found["limits"]) {
      listed[row["limit"]] = row["value"];
      EXPECT_EQ(LimitID(row["limit"]), row["ID"]) << row["limit"];
    }
    // Without this, a tool and a source both listing nothing would pass the equality check.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(expected, listed);

    // A folder per sample, so one sample's files can never satisfy the next sample's check.
    const std::string pictures = dir.File(std::string("pictures-") + sample.file);
    const ToolOutcome drawn = Qordata({"design", "pictures", file, pictures});
    ASSERT_EQ(0, drawn.status) << drawn.err;
    EXPECT_EQ("", drawn.err);
    for (const auto& picture : {std::make_pair("schematic.bmp", sample.schematic),
                                std::make_pair("package.bmp", sample.packagePicture)}) {
      // The expected file is the resource bitmap encoded by EncodeBmp8, compared byte for byte;
      // the tool's output must also name the path it wrote.
      const std::vector<unsigned char> bytes = qordata::EncodeBmp8(*qordata::LoadBitmapResource(picture.second));
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), TempDir::ReadFile(pictures + "/" + picture.first))
          << picture.first;
      EXPECT_NE(std::string::npos, drawn.out.find(pictures + "/" + picture.first));
    }
  }
}

TEST_F(DesignRoadTest, ABinaryDesignKeepsItsDirectCurrentInput) {
  // The archive carries the input type only in its variable: a DC design saved
  // in it still gets the DC schematic (1004 for family 15, package 16; the AC
  // one would be 1006).
  const std::string qdb = dir.File("dc_bus_24v.qdb");
  // The convert command makes the binary form from the text sample.
  ASSERT_EQ(0, Qordata({"design", "convert", SampleDesign("dc_bus_24v.udx"), qdb}).status);
  const json shown = json::parse(Qordata({"design", "summary", qdb, "--format", "json"}).out);
  EXPECT_EQ(11, shown["input"]["value"]);
  const ToolOutcome drawn = Qordata({"design", "pictures", qdb, dir.File("pictures")});
  ASSERT_EQ(0, drawn.status) << drawn.err;
  const std::vector<unsigned char> bytes = qordata::EncodeBmp8(*qordata::LoadBitmapResource(1004));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), dir.Read("pictures/schematic.bmp"));
}

TEST_F(DesignRoadTest, SelectCopiesTheDatabaseRecordsAndSavesInEveryForm) {
  // Device 108 and core 11 differ from the sample's own 107 and 10, so the pick changes something.
  const json device = SourceRecord("jax", 108), core = SourceRecord("trf", 11);
  CUserRecDB original;
  ASSERT_EQ(1, original.Read(SampleDesign("adapter_12v.UDF").c_str()));
  // What the design holds after the pick, by variable, from the two records.
  const std::map<std::string, json> picked = {
      {"JAXID", 108}, {"JAXNAME", device["Name"]}, {"ILIMITMIN", device["ILimitMin"]},
      {"ILIMITMAX", device["ILimitMax"]}, {"BVDSS", device["BVDSS"]}, {"RSCALE", device["RScale"]},
      {"FS", (device["FSMin"].get<double>() + device["FSMax"].get<double>()) * 500.0},
      {"TRANSID", 11}, {"CR_TYPE", core["CoreType"]}, {"CR_MANUF", core["CoreMan"]}, {"BB_MANUF", core["Bobbin"]},
      {"CR_PN", core["CorePartNum"]}, {"BB_PN", core["BobbinPartNum"]}, {"AE", core["AE"]}, {"LE", core["LE"]},
      {"AL", core["AL"]}, {"BW", core["BW"]}, {"AW", core["AW"]}};
  // Only variables whose value actually differs are expected in the tool's listing; ASSERT keeps
  // that check from passing on an empty set.
  std::set<std::string> changed;
  for (const auto& [name, value] : picked) {
    const bool differs = value.is_string() ? original.GetStrValue(name.c_str()).str() != value.get<std::string>()
                                           : original.GetValue(name.c_str()) != value.get<double>();
    if (differs) changed.insert(name);
  }
  ASSERT_FALSE(changed.empty());

  // The same pick is saved in each of the three forms, chosen by OUT's name.
  for (const char* name : {"picked.UDF", "picked.udx", "picked.qdb"}) {
    SCOPED_TRACE(name);
    const std::string out = dir.File(name);
    const ToolOutcome run =
        Qordata({"design", "select", SampleDesign("adapter_12v.UDF"), "--device", "108", "--core", "11", out});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ("", run.err);
    std::set<std::string> listed;
    bool inTable = false;
    for (const std::string& line : Lines(run.out)) {
      // Rows start after the header beginning "ID "; the fact lines above it, the header itself
      // and the closing "wrote " line are skipped, and the second word of each row is the variable
      // name.
      if (line.rfind("ID ", 0) == 0) inTable = true;
      if (!inTable || line.rfind("ID ", 0) == 0 || line.rfind("wrote ", 0) == 0) continue;
      std::istringstream words(line);
      std::string id, variable;
      words >> id >> variable;
      listed.insert(variable);
    }
    EXPECT_EQ(changed, listed);

    // The saved file is read back through `design show`, whose rows use the keys "Name" and
    // "Value".
    const ToolOutcome shown = Qordata({"design", "show", out, "--format", "json"});
    ASSERT_EQ(0, shown.status) << shown.err;
    const json variables = json::parse(shown.out)["variables"];
    for (const json& row : variables) {
      auto want = picked.find(row["Name"]);
      if (want == picked.end()) continue;
      if (want->second.is_string()) {
        EXPECT_EQ(want->second, row["Value"]) << want->first;
      } else {
        EXPECT_DOUBLE_EQ(want->second.get<double>(), row["Value"].get<double>()) << want->first;
      }
    }
  }
}

TEST_F(DesignRoadTest, BadInputIsNamedAndNothingIsWritten) {
  const std::string adapter = SampleDesign("adapter_12v.UDF"), out = dir.File("out.udx");
  // Each case gives its arguments, the expected exit status and the strings its error line must
  // contain.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> named;  // in the one line on standard error
  };
  // Unknown IDs, non-numeric IDs and a run with no pick all end with status 2; OUT must never come
  // into being.
  const Case cases[] = {
      {{"design", "select", adapter, "--device", "999", out}, 2, {"QorDb$.jax", "has no device 999"}},
      {{"design", "select", adapter, "--device", "107", "--core", "999", out}, 2, {"QorDb$.trf", "has no core 999"}},
      {{"design", "select", adapter, "--device", "12a", out}, 2, {"--device"}},
      {{"design", "select", adapter, "--core", "eleven", out}, 2, {"--core"}},
      {{"design", "select", adapter, out}, 2, {"--device", "--core"}},
  };
  for (const Case& c : cases) {
    // The argument before OUT labels the case, e.g. "999" or "12a".
    SCOPED_TRACE(c.args[c.args.size() - 2]);
    const ToolOutcome run = Qordata(c.args);
    EXPECT_EQ(c.status, run.status);
    for (const std::string& name : c.named) EXPECT_NE(std::string::npos, run.err.find(name)) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST_F(DesignRoadTest, DesignsWithoutAPictureWriteNone) {
  struct Case {
    EFamilyType family;
    EPackageType package;
    std::vector<std::string> missing;
  };
  // The picture databases hold no schematic for family 17 in package R (16), whose
  // package picture exists; for family 20 (DCDC) they hold neither.
  const Case cases[] = {{eFamilyJaxKW65, ePackageR, {"no schematic picture"}},
                        {eFamilyDCDC, ePackageR, {"no schematic picture", "no package picture"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    // Only family and package choose the pictures; the optimization and the 20 W power are
    // arbitrary.
    const std::string design = MakeDesign("family" + std::to_string(c.family) + ".udx", c.family, c.package,
                                          eOptimCost, 20.0);
    const std::string pictures = dir.File("pictures" + std::to_string(c.family));
    const ToolOutcome run = Qordata({"design", "pictures", design, pictures});
    EXPECT_EQ(1, run.status) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    // One warning line per missing picture, in the order the command checks them, each starting
    // with the design path and naming family and package by value.
    EXPECT_EQ(c.missing.size(), lines.size()) << run.err;
    for (size_t i = 0; i < lines.size() && i < c.missing.size(); ++i) {
      EXPECT_EQ(0u, lines[i].find("qordata: warning: " + design)) << lines[i];
      EXPECT_NE(std::string::npos, lines[i].find(c.missing[i])) << lines[i];
      EXPECT_NE(std::string::npos, lines[i].find("(" + std::to_string(c.family) + ")")) << lines[i];
      EXPECT_NE(std::string::npos, lines[i].find("R(TO-263) (16)")) << lines[i];
    }
    // The target folder must not exist after a failed run.
    EXPECT_FALSE(std::filesystem::exists(pictures));
  }
}

TEST_F(DesignRoadTest, PowerOutsideEveryIntervalIsAWarning) {
  struct Case {
    EFamilyType family;
    EOptimType optim;
    double power;
    const char* named;
  };
  // Each family's top interval ends at 300 W; family 18 has no interval for 1536;
  // a power of 0 lies in no interval, each starting above its lower bound.
  const Case cases[] = {{eFamilyJaxKQ130, eOptimCost, 400.0, "JAXKQ 130 kHz (14)"},
                        {eFamilyJax22X, eOptimEffIlimReduction, 20.0, "Efficiency ILIM Reduction (1536)"},
                        {eFamilyJaxKQ65, eOptimEfficiency, 0.0, "JAXKQ 65 kHz (15)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.power);
    // First the test confirms from the sources that no interval holds the case, so a status 1 can
    // only come from that.
    ASSERT_TRUE(IntervalHolding(c.family, c.optim, c.power).is_null());
    const std::string design = MakeDesign("outside.UDF", c.family, ePackageYF, c.optim, c.power);
    const ToolOutcome run = Qordata({"design", "limits", design, "--format", "json"});
    EXPECT_EQ(1, run.status) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    // Exactly one warning; the JSON carries a null interval, no limits and that same warning.
    ASSERT_EQ(1u, lines.size()) << run.err;
    EXPECT_EQ(0u, lines[0].find("qordata: warning: " + design + ": no power interval")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find(c.named)) << lines[0];
    const json found = json::parse(run.out);
    EXPECT_TRUE(found["interval"].is_null());
    EXPECT_TRUE(found["limits"].empty());
    EXPECT_EQ(1u, found["warnings"].size());
  }
}

TEST_F(DesignRoadTest, AnEmptyLimitsTableIsToldAsTheToolsWarnings) {
  const std::string folder = dir.File("QorData");
  // A copy of the built database folder without the opl file, so the tool loads an empty limits
  // table.
  std::filesystem::copy(BuiltFolder("QorData"), folder);
  std::filesystem::remove(folder + "/QorDb$.opl");
  const ToolOutcome run = Qordata({"design", "limits", SampleDesign("adapter_12v.UDF"), "--folder", folder});
  EXPECT_EQ(1, run.status);
  const std::vector<std::string> lines = Lines(run.err);
  // Four lines in order: the missing file, the folder check's explanation, the "not loaded"
  // message, then the failed lookup.
  ASSERT_EQ(4u, lines.size()) << run.err;
  for (const std::string& line : lines) EXPECT_EQ(0u, line.find("qordata: warning: ")) << line;
  EXPECT_NE(std::string::npos, lines[0].find("File not found: File: " + qordata::JoinPath(folder.c_str(), "QorDb$.opl").str())) << lines[0];
  EXPECT_NE(std::string::npos, lines[1].find("explained by the folder check: file-missing (error) in QorDb$.opl"))
      << lines[1];
  EXPECT_NE(std::string::npos, lines[2].find("Power limits DB is not loaded.")) << lines[2];
  EXPECT_NE(std::string::npos, lines[3].find("no power interval")) << lines[3];
  // The reading form, not JSON, is asked for here, and it still prints the interval as none.
  EXPECT_NE(std::string::npos, run.out.find("interval:      none"));
}

TEST_F(DesignRoadTest, NumbersKeepTheirPointInADecimalCommaLocale) {
  {
    // The probe's scope ends at once, so this process's locale is only checked, not left changed;
    // the test is skipped where the locale is missing.
    ScopedLocale probe("de_DE.UTF-8");
    if (!probe.Ok()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  const std::string file = SampleDesign("set_top_box.qdb"), out = dir.File("picked.qdb");
  std::vector<std::vector<std::string>> runs = {{"design", "summary", file},
                                                {"design", "limits", file},
                                                {"design", "select", file, "--device", "152", out}};
  std::vector<std::string> inC;
  // Each command runs first in the default environment, then with LC_ALL set; the outputs must
  // match byte for byte, and the select run writes OUT both times.
  for (const auto& args : runs) inC.push_back(Qordata(args).out);
  ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
  for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(inC[i], Qordata(runs[i]).out) << runs[i][1];
  // 25.30 is the set_top_box power, 25.3 W, printed with two decimals and a point.
  EXPECT_NE(std::string::npos, inC[0].find("25.30")) << inC[0];
  // The archive read here is the one written by the decimal-comma run, so the stored text must
  // also use a point.
  CFile file2(out.c_str(), CFile::modeRead);
  CArchive ar(&file2, CArchive::load);
  CUserRecDB picked;
  picked.BinarySerialize(ar);
  EXPECT_EQ("0.7400", picked.Find("ILIMITMIN")->m_strValueText.str());
}

TEST_F(DesignRoadTest, RoadCommandsHaveHelp) {
  for (const char* command : {"summary", "limits", "select", "pictures"}) {
    // Help must exit 0 and name the command; the parent's help must list the last subcommand
    // added.
    const ToolOutcome run = Qordata({"design", command, "--help"});
    EXPECT_EQ(0, run.status) << command;
    EXPECT_NE(std::string::npos, run.out.find(command)) << command;
  }
  EXPECT_NE(std::string::npos, Qordata({"design", "--help"}).out.find("pictures"));
}
}  // namespace
