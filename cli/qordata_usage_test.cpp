// The command line as users meet it: words it does not know named, help on
// every command, -q and -v, standard input and output for any file, and the
// manual page and completion that come with it.
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_test_support.h"

namespace {
// The commands a help text lists under "Subcommands:".
std::vector<std::string> CommandsListed(const std::string& help) {
  std::vector<std::string> commands;
  const size_t start = help.find("Subcommands:\n");
  if (start == std::string::npos) return commands;
  // The offset 13 is the length of "Subcommands:\n" (twelve characters and the newline), so the
  // stream starts at the first listed command.
  std::istringstream lines(help.substr(start + 13));
  // Only lines that begin with two spaces are read, so the list ends at the first blank line or
  // unindented heading after it.
  for (std::string line; std::getline(lines, line) && line.rfind("  ", 0) == 0;) {
    // The name runs from column 2 to the next space; for "  dump  Print the records" this gives
    // "dump", and a line with no further space gives the rest of the line.
    commands.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return commands;
}

// Every long option a help text names.
std::set<std::string> OptionsListed(const std::string& help) {
  std::set<std::string> options;
  // This matches two dashes, a lowercase letter, then lowercase letters and dashes, so "--format"
  // is found but "-q" is not; the set keeps each option once however often the help repeats it.
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it) {
    options.insert(it->str());
  }
  return options;
}
}  // namespace

TEST_F(QordataTest, WordsTheToolDoesNotKnowAreNamed) {
  // The file exists, so the cases that name it fail on the argument being checked and not on a
  // missing file.
  const std::string path = WriteText(dir, "jax", "QorDb$.jax");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "no command given; run 'qordata --help'"},
      {{"bogus"}, "bogus: unknown command; the commands are db, design, header, info, pictures, help"},
      {{"-V"}, "-V: unknown option; run 'qordata --help'"},
      {{"db"}, "db: a command is required: one of info, dump, pack, unpack, check, compare, diff"},
      {{"db", "bogus"}, "db bogus: unknown command; the commands of 'qordata db' are info, dump, pack, unpack"},
      {{"db", "dump", path, "--bogus"}, "db dump --bogus: unknown option; run 'qordata db dump --help'"},
      {{"db", "dump", path, "extra"}, "db dump extra: unexpected argument; run 'qordata db dump --help'"},
      {{"db", "dump"}, "db dump: FILE is required; run 'qordata db dump --help'"},
      {{"db", "dump", path, "--format", "xml"}, "db dump: --format: xml not in {table,csv,json}"},
      {{"design", "convert", path}, "design convert: OUT is required"},
      {{"db", "pack", path}, "db pack: OUT is required"},
      {{"help", "bogus"}, "bogus: no such command; the commands are db, design, header, info, pictures, help"},
      {{"help", "db", "dmp"}, "db dmp: no such command; the commands of 'qordata db' are info"},
      {{"-q", "-v", "info"}, "info: --quiet excludes --verbose"},
      {{"design", "show", "VO"}, "VO: no such file; to show this variable of the default template, give --template"},
      {{"design", "show", "--template", "VO", "NOSUCH"}, "NOSUCH: no such variable in (default template)"},
  };
  // Each case runs the tool with its own arguments, and the message it must give is handed to
  // ExpectInputError with the outcome.
  for (const Case& c : cases) ExpectInputError(Qordata(c.args), c.message);
}

TEST_F(QordataTest, HelpOfEveryCommand) {
  const std::string all = Qordata({"help"}).out;
  // "help" and "--help" must print the same text.
  EXPECT_EQ(Qordata({"--help"}).out, all);
  const std::vector<std::string> groups = CommandsListed(all);
  // Without this, a help text whose "Subcommands:" section could not be read would leave the loop
  // empty and the test would pass without checking anything.
  ASSERT_FALSE(groups.empty());
  for (const std::string& group : groups) {
    const Outcome help = Qordata({"help", group});
    EXPECT_EQ(0, help.status) << group;
    // "help GROUP" and "GROUP --help" must agree.
    EXPECT_EQ(help.out, Qordata({group, "--help"}).out) << group;
    EXPECT_NE(std::string::npos, help.out.find("Usage: qordata " + group)) << help.out;
    // A group whose help has no "Subcommands:" section yields no commands, so this inner loop is
    // then skipped.
    for (const std::string& command : CommandsListed(help.out)) {
      const Outcome one = Qordata({"help", group, command});
      EXPECT_EQ(0, one.status) << group << " " << command;
      EXPECT_NE(std::string::npos, one.out.find("Usage: qordata " + group + " " + command)) << one.out;
    }
  }
}

TEST_F(QordataTest, TheManualAndTheCompletionKnowEveryCommandAndOption) {
  const std::string manual = TempDir::ReadFile(std::string(QORDATA_DOCS_DIR) + "/qordata.1");
  const std::string completion = TempDir::ReadFile(std::string(QORDATA_DOCS_DIR) + "/qordata.bash");
  // The test stops here if either file could not be read or is empty, before any of the lookups
  // below.
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(completion.empty());
  // The manual writes a dash before an option as \-.
  auto inManual = [&manual](std::string word) {
    // Each dash gets a backslash inserted before it, and the step of 2 moves past both the
    // backslash and that dash. For "--format", the search finds index 0 and gives "\--format",
    // then finds index 2 and gives "\-\-format", then finds no more dashes.
    for (size_t at = 0; (at = word.find('-', at)) != std::string::npos; at += 2) word.insert(at, "\\");
    return manual.find(word) != std::string::npos;
  };
  for (const std::string& group : CommandsListed(Qordata({"--help"}).out)) {
    EXPECT_TRUE(inManual("qordata " + group)) << group;
    EXPECT_NE(std::string::npos, completion.find(group)) << group;
    std::vector<std::string> commands = CommandsListed(Qordata({"help", group}).out);
    // A group with no commands of its own gets one empty entry, so the group itself is checked as
    // a command with its own help and options.
    if (commands.empty()) commands.push_back("");
    for (const std::string& command : commands) {
      // This gives "db dump" for a command in a group, or only the group name, such as "info", for
      // a group without commands.
      const std::string words = group + (command.empty() ? "" : " " + command);
      EXPECT_TRUE(inManual("qordata " + words)) << words;
      EXPECT_NE(std::string::npos, completion.find(command)) << words;
      const Outcome help = command.empty() ? Qordata({"help", group}) : Qordata({"help", group, command});
      ASSERT_EQ(0, help.status) << words;
      // Every long option in this help must appear in the manual, with its dashes escaped, and in
      // the completion script as written.
      for (const std::string& option : OptionsListed(help.out)) {
        EXPECT_TRUE(inManual(option)) << words << " " << option;
        EXPECT_NE(std::string::npos, completion.find(option)) << words << " " << option;
      }
    }
  }
}

TEST_F(QordataTest, QuietAndVerbose) {
  const std::string source = std::string(QORDATA_DATA_DIR) + "/QorDb$.pil.json";
  // Here -q comes after the arguments, while -v below comes before the command, so both positions
  // are exercised.
  const Outcome quiet = Qordata({"db", "pack", source, dir.File("a.pil"), "-q"});
  EXPECT_EQ(0, quiet.status);
  // Quiet means nothing at all on either stream.
  EXPECT_EQ("", quiet.out + quiet.err);
  const Outcome verbose = Qordata({"-v", "db", "pack", source, dir.File("a.pil")});
  EXPECT_EQ(0, verbose.status);
  // In verbose mode, the summary of what was written goes to standard output, and the note about
  // how the input is read goes to standard error with the "qordata: " prefix.
  EXPECT_EQ("wrote " + dir.File("a.pil") + " (binary, 77 records)\n", verbose.out);
  EXPECT_EQ("qordata: reading " + source + " as power intervals (json)\n", verbose.err);
}

TEST_F(QordataTest, FormatsInAnyCase) {
  const std::string caps = WriteText(dir, "cap", "QorDb$.cap");
  // "CSV" in capitals is accepted; the cap file dumps as a "Value" header followed by one value
  // per line.
  EXPECT_EQ("Value\n4.7\n10\n22\n", Qordata({"db", "dump", caps, "--format", "CSV"}).out);
  // Capitals, mixed case and lowercase must all select the same format.
  for (const char* format : {"JSON", "Json", "json"}) {
    const Outcome run = Qordata({"db", "info", caps, "--format", format});
    EXPECT_EQ(0, run.status) << format;
    EXPECT_EQ("cap", nlohmann::json::parse(run.out)["kind"]) << format;
  }
  EXPECT_EQ(0, Qordata({"design", "show", "--template", "VO", "--format", "Table"}).status);
  EXPECT_EQ(0, Qordata({"db", "check", caps, "--format", "JSON"}).status);
}

TEST_F(QordataTest, StandardInputAndOutputForAnyFile) {
  const std::string binary = WriteBinary(dir, "pil", "QorDb$.pil");
  const std::string bytes = TempDir::ReadFile(binary);
  RunOptions piped;
  piped.input = bytes;
  // The kind of bytes on standard input: --kind, or the kind their content names.
  const Outcome info = Qordata({"db", "info", "-", "--kind", "pil", "--format", "json"}, piped);
  ASSERT_EQ(0, info.status) << info.err;
  EXPECT_EQ("(standard input)", nlohmann::json::parse(info.out)["file"]);
  // Without --kind, the same bytes are still recognised as pil from their content.
  EXPECT_EQ("pil", nlohmann::json::parse(Qordata({"db", "info", "-", "--format", "json"}, piped).out)["kind"]);
  RunOptions capacitors;
  capacitors.input = TempDir::ReadFile(WriteText(dir, "cap", "values.txt"));
  // Text whose content names no database kind must fail with that message on standard error.
  EXPECT_NE(std::string::npos,
            Qordata({"db", "info", "-"}, capacitors).err.find("(standard input): unknown database kind"));

  // The CSV dump of the binary file becomes the input, so packing it must rebuild the original
  // file.
  piped.input = Qordata({"db", "dump", binary, "--format", "csv"}).out;
  const Outcome packed = Qordata({"db", "pack", "-", "-"}, piped);
  EXPECT_EQ(0, packed.status) << packed.err;
  // Standard output must hold the packed bytes byte for byte, with no summary mixed in.
  EXPECT_EQ(bytes, packed.out) << "nothing but the file on standard output";
  EXPECT_EQ("", packed.err);

  piped.input = packed.out;
  // Unpacking reads the binary from standard input and writes the text form to standard output,
  // which begins with its quoted title.
  const Outcome unpacked = Qordata({"db", "unpack", "--kind", "pil", "-", "-"}, piped);
  EXPECT_EQ(0, unpacked.status) << unpacked.err;
  EXPECT_EQ(0u, unpacked.out.find("\"Power Intervals")) << unpacked.out;

  // A design on standard input is told by its content.
  const std::string udf = TempDir::ReadFile(QORDATA_TEMPLATE_PATH);
  piped.input = udf;
  // The template read from standard input is converted to udx, which comes out as XML.
  const Outcome xml = Qordata({"design", "convert", "-", "-", "--to", "udx"}, piped);
  ASSERT_EQ(0, xml.status) << xml.err;
  EXPECT_EQ(0u, xml.out.find("<?xml")) << xml.out;
  // Both the original form and the XML form must be recognised from standard input and show the
  // same variable.
  for (const std::string& input : {udf, xml.out}) {
    piped.input = input;
    const Outcome shown = Qordata({"design", "show", "-", "VO", "--format", "json"}, piped);
    ASSERT_EQ(0, shown.status) << shown.err;
    EXPECT_EQ("VO", nlohmann::json::parse(shown.out)["variables"][0]["Name"]);
  }
}

// The system's own names of standard input and output are files like any other.
TEST_F(QordataTest, StandardInputAndOutputByTheirSystemNames) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names no file for standard input or output; \"-\" stands for them there";
#endif
  const std::string binary = WriteBinary(dir, "pil", "QorDb$.pil");
  RunOptions piped;
  piped.input = TempDir::ReadFile(binary);
  // /dev/stdin is given as a plain file name, with --kind, because it has no extension to go by.
  EXPECT_EQ(0, Qordata({"db", "info", "/dev/stdin", "--kind", "pil"}, piped).status);
  // Input comes through "-" and output through /dev/stdout, and the output must still reach the
  // captured standard output.
  const Outcome unpacked = Qordata({"db", "unpack", "--kind", "pil", "-", "/dev/stdout"}, piped);
  EXPECT_EQ(0, unpacked.status) << unpacked.err;
  EXPECT_EQ(0u, unpacked.out.find("\"Power Intervals")) << unpacked.out;
}

TEST_F(QordataTest, PicturesExportMakesTheFoldersAbove) {
  // None of a, b or c exists yet, so the export must create all three folders.
  const std::string folder = dir.File("a/b/c");
  const Outcome run = Qordata({"pictures", "export", folder});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_TRUE(std::filesystem::exists(folder + "/260.bmp"));
  // Exporting again replaces the files whole.
  EXPECT_EQ(0, Qordata({"pictures", "export", folder}).status);
}
