// qordata db schema: the JSON Schema of each kind's source, written where the
// tool writes its outputs, and the one that kind's dumps name. Whether a
// validator takes the schemas and the dumps, and refuses what db pack refuses,
// is source_schemas_test.py's job.
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/cli_test_support.h"

namespace {
// Upper-cases ASCII letters only and passes every other byte through, so "ab1" becomes "AB1". The
// test uses it to show the alias is matched in any case.
std::string Upper(std::string word) {
  for (char& c : word) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return word;
}

// Gathers an object's member names into an ordered set, so two field lists compare equal whatever
// order the members appear in.
std::set<std::string> Keys(const nlohmann::json& object) {
  std::set<std::string> keys;
  for (const auto& item : object.items()) keys.insert(item.key());
  return keys;
}
}  // namespace

// For each kind it checks that the printed schema, the one named by the kind's upper-cased alias
// and the one written to a file are the same text. It also checks that this schema's $id is the
// $schema a dump of that kind names, and that a record carries exactly the fields the schema
// lists.
TEST_F(QordataTest, DbSchemaOfEachKindIsTheOneItsDumpsName) {
  for (const std::string& kind : kKinds) {
    SCOPED_TRACE(kind);
    const SDbKind& entry = *FindDbKind(kind.c_str());
    const Outcome schema = Qordata({"db", "schema", kind});
    ASSERT_EQ(0, schema.status) << schema.err;
    EXPECT_EQ("", schema.err);
    const nlohmann::json parsed = nlohmann::json::parse(schema.out);
    EXPECT_EQ("qordata-" + kind + ".schema.json", parsed["$id"]);
    EXPECT_EQ(schema.out, Qordata({"db", "schema", Upper(entry.alias)}).out) << "the alias, in any case";

    // Kinds with a binary form are dumped from a binary block, the rest from a text source. Both
    // use the name "QorDb$.<kind>".
    const std::string file = entry.hasBinary ? WriteBinary(dir, kind, "QorDb$." + kind) : WriteText(dir, kind, "QorDb$." + kind);
    const nlohmann::json dump = nlohmann::json::parse(Qordata({"db", "dump", file, "--format", "json"}).out);
    EXPECT_EQ(parsed["$id"], dump["$schema"]);
    const nlohmann::json& record = parsed["$defs"]["record"];
    const std::set<std::string> required(record["required"].begin(), record["required"].end());
    // Properties equal to required means the record schema leaves no field optional.
    EXPECT_EQ(Keys(record["properties"]), required);
    // Without this, an empty record list would let the loop below pass without checking anything.
    ASSERT_FALSE(dump["records"].empty());
    for (const nlohmann::json& dumped : dump["records"]) EXPECT_EQ(required, Keys(dumped));

    const std::string out = dir.File(kind + ".schema.json");
    const Outcome written = Qordata({"db", "schema", kind, out});
    ASSERT_EQ(0, written.status) << written.err;
    EXPECT_EQ("wrote " + out + " (JSON Schema of a source of " + entry.description + ")\n", written.out);
    EXPECT_EQ(schema.out, TempDir::ReadFile(out));
  }
  // The unknown-kind message lists the known kinds with their descriptions.
  ExpectInputError(Qordata({"db", "schema", "bogus"}), "bogus: unknown database kind; one of cap (capacitors), jax");
  ExpectInputError(Qordata({"db", "schema"}), "db schema: KIND is required");
  ExpectInputError(Qordata({"db", "schema", "jax", dir.File("")}), dir.File("") + ": cannot be written: it is a folder");
}
