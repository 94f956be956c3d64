// The kind of a database file told by its content when neither its name nor
// --kind gives one, through the built tool: every kind's binary block (its
// title deciphered when enciphered) and text form (scrambled and in the clear),
// from a file and from standard input; and what is refused.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_test_support.h"

namespace {
std::string KindOf(const Outcome& run) {
  if (run.status != 0) return "status " + std::to_string(run.status) + ": " + run.err;
  return nlohmann::json::parse(run.out)["kind"].get<std::string>() + " " +
         nlohmann::json::parse(run.out)["form"].get<std::string>();
}

TEST_F(QordataTest, ContentTellsTheKindOfEveryForm) {
  for (const std::string& kind : kBinaryKinds) {
    const std::string binary = WriteBinary(dir, kind, kind + "-block.bin");
    const std::string scrambled = WriteText(dir, kind, kind + "-scrambled.txt");
    const std::string clear = dir.File(kind + "-clear.txt");
    ASSERT_EQ(0, Qordata({"db", "unpack", binary, clear}).status) << kind;
    for (const std::string& path : {binary, scrambled, clear}) {
      const std::string form = path == binary ? "binary" : "text";
      EXPECT_EQ(kind + " " + form, KindOf(Qordata({"db", "info", path, "--format", "json"}))) << path;
      RunOptions piped;
      piped.input = TempDir::ReadFile(path);
      EXPECT_EQ(kind + " " + form, KindOf(Qordata({"db", "info", "-", "--format", "json"}, piped))) << path;
    }
  }
}

TEST_F(QordataTest, StandardInputIsReadOnceWithoutACopy) {
  // A pipe's bytes are read by the library from memory: dump, check and the
  // JSON source of a dump all work on them without --kind.
  RunOptions piped;
  piped.input = TempDir::ReadFile(WriteBinary(dir, "trf", "cores.bin"));
  const Outcome dump = Qordata({"db", "dump", "-", "--format", "json"}, piped);
  ASSERT_EQ(0, dump.status) << dump.err;
  EXPECT_EQ(3u, nlohmann::json::parse(dump.out)["records"].size());
  EXPECT_EQ(0, Qordata({"db", "check", "-"}, piped).status);
  piped.input = dump.out;
  EXPECT_EQ("trf json", KindOf(Qordata({"db", "info", "-", "--format", "json"}, piped)));
}

TEST_F(QordataTest, ContentOfAnotherKindIsToldNamingBoth) {
  const std::string devices = WriteBinary(dir, "jax", "devices.bin");
  const std::string cores = WriteText(dir, "trf", "cores.txt");
  const std::string named = WriteBinary(dir, "jax", "named.trf");
  const std::string capacitors = WriteText(dir, "cap", "values.txt");
  const std::string wrongKey = dir.File("wrongkey.bin");
  {
    // A block enciphered with another key names no kind it can be told by.
    std::string bytes = TempDir::ReadFile(devices);
    bytes[0] = static_cast<char>(bytes[0] ^ 0x5A);
    dir.Write("wrongkey.bin", bytes);
  }
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"db", "info", devices, "--kind", "trf"},
       devices + ": not a database of transformer cores (trf) as its name or --kind says: its content is a binary "
                 "block of device parameters (jax)"},
      {{"db", "dump", cores, "--kind", "err"},
       cores + ": not a database of error messages (err) as its name or --kind says: its content is the text form "
               "of transformer cores (trf)"},
      {{"db", "check", named}, named + ": not a database of transformer cores (trf) as its name"},
      {{"db", "info", capacitors}, capacitors + ": unknown database kind"},
      {{"db", "info", wrongKey}, wrongKey + ": unknown database kind"},
  };
  for (const Case& c : cases) ExpectInputError(Qordata(c.args), c.message);
  EXPECT_EQ("cap text", KindOf(Qordata({"db", "info", capacitors, "--kind", "cap", "--format", "json"})));
}
}  // namespace
