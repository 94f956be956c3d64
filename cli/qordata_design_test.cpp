// Designs through the tool: a few variables at a time, values as numbers with
// their units, and conversions that say what the written form does not keep.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_test_support.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"

class QordataDesignTest : public QordataTest {
 protected:
  // The template with VO and a variable past 180 set to what no text form keeps.
  std::string WriteDesign(const std::string& name) {
    CUserRecDB design;
    EXPECT_TRUE(design.CopyRecords(*GetUdfDB()));
    EXPECT_EQ(1, design.SetValue("VO", 12.56789, 1));
    design.SetUserSet("VO", 1);
    EXPECT_EQ(1, design.SetValue(224, 123.456789, 1));
    const std::string path = dir.File("source.qdb");
    {
      CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      CArchive ar(&file, CArchive::store);
      design.BinarySerialize(ar);
      ar.Flush();
    }
    const std::string target = dir.File(name);
    EXPECT_EQ(0, Qordata({"design", "convert", "-q", path, target}).status);
    return target;
  }
};

TEST_F(QordataDesignTest, ShowsTheVariablesNamedInTheirOrder) {
  const std::string design = WriteDesign("supply.qdb");
  const Outcome run = Qordata({"design", "show", design, "vo", "1", "CMA", "--format", "json"});
  ASSERT_EQ(0, run.status) << run.err;
  const nlohmann::json shown = nlohmann::json::parse(run.out);
  ASSERT_EQ(3u, shown["variables"].size());
  const nlohmann::json& vo = shown["variables"][0];
  EXPECT_EQ("VO", vo["Name"]);
  EXPECT_EQ(12.56789, vo["Value"]);
  EXPECT_EQ("12.57", vo["Formatted"]);
  EXPECT_EQ("V", vo["Units"]);
  EXPECT_EQ(true, vo["Frozen"]);
  EXPECT_EQ("VACMIN", shown["variables"][1]["Name"]);
  EXPECT_EQ("CMA", shown["variables"][2]["Name"]);

  // Current capacity converts to SI as a reciprocal: its limits still run low to high.
  const nlohmann::json si =
      nlohmann::json::parse(Qordata({"design", "show", design, "CMA", "--si", "--format", "json"}).out);
  const nlohmann::json& cma = si["variables"][0];
  EXPECT_EQ("A/mm^2", cma["Units"]);
  EXPECT_NEAR(10000 / (500 * 5.1), cma["Min"].get<double>(), 1e-12);
  EXPECT_NEAR(10000 / (200 * 5.1), cma["Max"].get<double>(), 1e-12);

  const Outcome table = Qordata({"design", "show", design, "VO"});
  EXPECT_EQ(2, CountLines(table.out)) << table.out;
  EXPECT_NE(std::string::npos, table.out.find("12.57  V")) << table.out;
  const Outcome missing = Qordata({"design", "show", design, "VO", "NOSUCH"});
  EXPECT_EQ(2, missing.status);
  EXPECT_EQ("qordata: NOSUCH: no such variable in " + design + " (a name or an ID)\n", missing.err);
}

TEST_F(QordataDesignTest, ConversionTellsWhatTheFormDoesNotKeep) {
  const std::string design = WriteDesign("supply.qdb");
  struct Case {
    std::string target;
    std::vector<std::string> warnings;  // what standard error must hold, besides the closing line
  };
  const Case cases[] = {
      {"supply.udx", {": variable 5 VO: Value 12.56789 reads back as 12.57 V\n"}},
      {"supply.UDF", {": variable 5 VO: Value 12.56789 reads back as 12.5679 V\n",
                      ": variable 224 UVLO: Value 123.456789 reads back as 0\n"}},
      {"copy.qdb", {}},
  };
  for (const Case& c : cases) {
    const std::string target = dir.File(c.target);
    const Outcome run = Qordata({"design", "convert", design, target});
    EXPECT_EQ(0, run.status) << c.target << run.err;
    for (const std::string& warning : c.warnings) {
      EXPECT_NE(std::string::npos, run.err.find("qordata: warning: " + target + warning)) << c.target << run.err;
    }
    if (c.warnings.empty()) {
      EXPECT_EQ("", run.err);
      EXPECT_EQ(0, Qordata({"design", "diff", design, target}).status);
    } else {
      EXPECT_NE(std::string::npos, run.err.find("variables are not kept as they are")) << run.err;
    }
    const Outcome quiet = Qordata({"design", "convert", "--quiet", design, target});
    EXPECT_EQ(0, quiet.status);
    EXPECT_EQ("", quiet.out + quiet.err) << c.target;
  }

  // --to writes the form it names whatever the name says.
  const std::string named = dir.File("supply.txt");
  ASSERT_EQ(0, Qordata({"design", "convert", "-q", design, named, "--to", "UDX"}).status);
  EXPECT_EQ(0u, TempDir::ReadFile(named).find("<?xml")) << "an XML design file";
}
