// db diff and design diff through the tool: differences that mean something,
// where the module's line comparison sees none.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_test_support.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"

namespace {
// The JSON source of a database file, as db dump writes it.
nlohmann::json Source(const std::string& path) {
  // Dumps path as JSON and parses the output; the status is not checked, so a failed dump surfaces
  // as a parse exception.
  return nlohmann::json::parse(Qordata({"db", "dump", path, "--format", "json"}).out);
}
}  // namespace

class QordataDiffTest : public QordataTest {
 protected:
  // Writes the document with two-space indentation under name in the temp dir and returns its
  // path; names such as "other.jax.json" tell the tool kind and form.
  std::string WriteSource(const std::string& name, const nlohmann::json& document) {
    dir.Write(name, document.dump(2));
    return dir.File(name);
  }
};

TEST_F(QordataDiffTest, DiffSeesWhatTheTextLinesCannotHold) {
  const std::string binary = WriteBinary(dir, "jax", "QorDb$.jax");
  const nlohmann::json original = Source(binary);
  nlohmann::json changed = original;
  // GID and Package are fields the text form has no column for.
  changed["records"][0]["GID"] = 155;
  changed["records"][1]["Package"] = 16;
  const std::string other = WriteSource("other.jax.json", changed);
  // The text form has no group or package column: the text lines are the same.
  EXPECT_EQ(0, Qordata({"db", "compare", binary, other}).status);
  const Outcome diff = Qordata({"db", "diff", binary, other});
  EXPECT_EQ(1, diff.status) << diff.err;
  // Each changed record is a "~" line with its key, then indented "field: old -> new"; the old
  // values come from the dump, so no sample value is written into the test.
  EXPECT_EQ("~ ID 1\n    GID: " + original["records"][0]["GID"].dump() + " -> 155\n~ ID 2\n    Package: " +
                original["records"][1]["Package"].dump() + " -> 16\n" + binary + " and " + other +
                ": 0 removed, 0 added, 2 changed of 3 and 3 records\n",
            diff.out);

  // Nor does a name longer than its ten columns show in them.
  const std::string longName(10000, 'A');
  // A 10000-character name against its first 10 characters: the text column holds only ten, so
  // compare sees equal lines while diff shows the whole name changing.
  changed["records"][2]["Name"] = longName;
  const std::string whole = WriteSource("whole.jax.json", changed);
  changed["records"][2]["Name"] = longName.substr(0, 10);
  const std::string cut = WriteSource("cut.jax.json", changed);
  EXPECT_EQ(0, Qordata({"db", "compare", whole, cut}).status);
  const Outcome names = Qordata({"db", "diff", whole, cut});
  EXPECT_EQ(1, names.status);
  EXPECT_EQ(0u, names.out.find("~ ID 3\n    Name: \"" + longName + "\" -> \"AAAAAAAAAA\"\n"));
}

TEST_F(QordataDiffTest, RecordsArePairedByTheirKeyInAnyForm) {
  const std::string binary = WriteBinary(dir, "pil", "QorDb$.pil");
  const std::string text = WriteText(dir, "pil", "text.pil");
  // Written in binary mode so the CSV's bytes, line endings included, stay as the tool printed
  // them.
  std::ofstream(dir.File("QorDb$.pil.csv"), std::ios::binary) << Qordata({"db", "dump", binary, "--format", "csv"}).out;
  // Text, CSV and JSON each pair record by record with the binary by key, whatever the form.
  for (const std::string& other : {text, dir.File("QorDb$.pil.csv"), WriteSource("same.pil.json", Source(binary))}) {
    const Outcome same = Qordata({"db", "diff", binary, other});
    EXPECT_EQ(0, same.status) << other << same.out << same.err;
    EXPECT_EQ(binary + " and " + other + ": the same 3 records\n", same.out);
  }

  // A power interval is known by family, type and number: another number is another interval.
  nlohmann::json moved = Source(binary);
  // PilID is part of the key, so 3 -> 4 is one interval removed and another added; PMax 10 -> -0
  // is a change in place.
  moved["records"][2]["PilID"] = 4;
  moved["records"][0]["PMax"] = -0.0;
  const std::string other = WriteSource("moved.pil.json", moved);
  const Outcome diff = Qordata({"db", "diff", binary, other});
  EXPECT_EQ(1, diff.status);
  EXPECT_EQ("- Family 15, Optim 56, PilID 3: PMin 20, PMax 30\n"
            "+ Family 15, Optim 56, PilID 4: PMin 20, PMax 30\n"
            "~ Family 15, Optim 56, PilID 1\n    PMax: 10 -> -0\n" +
                binary + " and " + other + ": 1 removed, 1 added, 1 changed of 3 and 3 records\n",
            diff.out);

  // The format name is accepted in upper case.
  const nlohmann::json json = nlohmann::json::parse(Qordata({"db", "diff", binary, other, "--format", "JSON"}).out);
  EXPECT_EQ(false, json["equal"]);
  EXPECT_EQ("binary", json["old"]["form"]);
  EXPECT_EQ("json", json["new"]["form"]);
  EXPECT_EQ(3, json["removed"][0]["key"]["PilID"]);
  EXPECT_EQ(30.0, json["added"][0]["fields"]["PMax"]);
  const nlohmann::json& change = json["changed"][0]["changes"][0];
  EXPECT_EQ("PMax", change["field"]);
  EXPECT_EQ(10.0, change["old"]);
  // -0.0 == 0.0 holds in C++, so signbit is what shows the minus sign survived into the report.
  EXPECT_TRUE(change["new"].get<double>() == 0.0 && std::signbit(change["new"].get<double>()));

  // A file of another kind gives status 2 rather than the 1 of a difference.
  EXPECT_EQ(2, Qordata({"db", "diff", binary, WriteBinary(dir, "opl", "QorDb$.opl")}).status);
}

TEST_F(QordataDiffTest, NotANumberIsTheSameAsNotANumber) {
  const std::string binary = WriteBinary(dir, "jax", "QorDb$.jax");
  nlohmann::json withNan = Source(binary);
  // Null is how not-a-number stands in a JSON source; every record gets it in Extra2.
  for (nlohmann::json& record : withNan["records"]) record["Extra2"] = nullptr;
  const std::string first = WriteSource("first.jax.json", withNan);
  const std::string second = WriteSource("second.jax.json", withNan);
  // Two not-a-numbers compare equal, while against the binary's numbers they differ.
  EXPECT_EQ(0, Qordata({"db", "diff", first, second}).status);
  EXPECT_EQ(1, Qordata({"db", "diff", binary, second}).status);
}

TEST_F(QordataDiffTest, DesignsDifferVariableByVariableWithUnits) {
  CUserRecDB design;
  ASSERT_TRUE(design.CopyRecords(*GetUdfDB()));
  const std::string base = dir.File("base.UDF"), qdb = dir.File("base.qdb");
  ASSERT_EQ(1, design.Write(base.c_str()));
  // base.qdb keeps the unchanged template as the old side.
  ASSERT_EQ(0, Qordata({"design", "convert", base, qdb}).status);
  ASSERT_EQ(1, design.SetValue("VO", 12.5, 1));
  // Freezing VO is what makes Frozen change from no to yes in the report.
  design.SetUserSet("VO", 1);
  const std::string udf = dir.File("supply.UDF"), back = dir.File("back.qdb");
  ASSERT_EQ(1, design.Write(udf.c_str()));
  ASSERT_EQ(0, Qordata({"design", "convert", udf, back}).status);

  // udf and back hold the same design, so converting to the archive loses nothing diff can see.
  EXPECT_EQ(0, Qordata({"design", "diff", udf, back}).status) << "the archive keeps the design as it is";
  const Outcome diff = Qordata({"design", "diff", qdb, back});
  EXPECT_EQ(1, diff.status) << diff.err;
  // VO is variable 5; its value carries the unit V, and the summary counts variables, not records.
  EXPECT_EQ("~ 5 VO\n    Value: 0 -> 12.5 V\n    Frozen: no -> yes\n" + qdb + " and " + back +
                ": 0 removed, 0 added, 1 changed variables\n",
            diff.out);
  const nlohmann::json json = nlohmann::json::parse(Qordata({"design", "diff", qdb, back, "--format", "json"}).out);
  EXPECT_EQ(5, json["changed"][0]["key"]["ID"]);
  EXPECT_EQ("V", json["changed"][0]["changes"][0]["unit"]);
  EXPECT_EQ(12.5, json["changed"][0]["changes"][0]["new"]);
  // The Frozen change has no unit, so its unit is null.
  EXPECT_TRUE(json["changed"][0]["changes"][1]["unit"].is_null());
}
