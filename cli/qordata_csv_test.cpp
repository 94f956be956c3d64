// The spreadsheet form of the databases through the tool: what db dump writes
// as CSV, db pack takes back into the very binary file the JSON source gives.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_test_support.h"

// Fixture that adds only the dump helper to QordataTest; every test writes its files into the
// fixture's temporary dir.
class QordataCsvTest : public QordataTest {
 protected:
  // Runs db dump on path in the given format and returns its standard output; a failed run is
  // recorded as a non-fatal failure naming the path and standard error, and whatever was printed
  // is still returned to the caller.
  std::string Dump(const std::string& path, const char* format) {
    const Outcome run = Qordata({"db", "dump", path, "--format", format});
    EXPECT_EQ(0, run.status) << path << run.err;
    return run.out;
  }
};

TEST_F(QordataCsvTest, CsvPacksIntoTheSameBinaryAsJson) {
  for (const std::string& kind : kBinaryKinds) {
    SCOPED_TRACE(kind);
    // The "QorDb$." stem with the kind as extension lets the tool tell the kind by name; the JSON
    // and CSV dumps keep that stem so db pack can tell it from them too.
    const std::string binary = WriteBinary(dir, kind, "QorDb$." + kind);
    dir.Write("QorDb$." + kind + ".json", Dump(binary, "json"));
    dir.Write("QorDb$." + kind + ".csv", Dump(binary, "csv"));
    // The block packed from JSON is the reference: csv.bin must equal it byte for byte.
    ASSERT_EQ(0, Qordata({"db", "pack", dir.File("QorDb$." + kind + ".json"), dir.File("json.bin")}).status);
    const Outcome pack = Qordata({"db", "pack", dir.File("QorDb$." + kind + ".csv"), dir.File("csv.bin")});
    ASSERT_EQ(0, pack.status) << pack.err;
    EXPECT_EQ(TempDir::ReadFile(dir.File("json.bin")), TempDir::ReadFile(dir.File("csv.bin")));
    // Comparing with the original block as well shows both paths rebuild it exactly, not merely
    // agree with each other on the same loss.
    EXPECT_EQ(TempDir::ReadFile(binary), TempDir::ReadFile(dir.File("csv.bin")));
  }
  // The capacitor list has no binary form; its CSV reads as the same list.
  const std::string caps = WriteText(dir, "cap", "QorDb$.cap");
  // db diff exits 0 only when both sides hold the same records, so status 0 shows the CSV reads
  // back as the same capacitor list.
  dir.Write("caps.csv", Dump(caps, "csv"));
  EXPECT_EQ(0, Qordata({"db", "diff", caps, dir.File("caps.csv")}).status);
}

TEST_F(QordataCsvTest, WhatSpreadsheetsWriteIsRead) {
  // Columns in another order, quoted cells, CR LF, a byte order mark, blank rows,
  // numbers with exponents, not-a-number, and a name that needs its quotes.
  dir.Write("edited.csv",
            "\xEF\xBB\xBFPMax,PilID,\"Optim\",Family,PMin\r\n"
            "1.25E+01,1,256,14,0\r\n"
            "\r\n"
            "nan,2,256,14,12.5\r\n");
  // "edited.csv" names no kind, so --kind pil is needed; the header starts with PMax and quotes
  // Optim, so cells are matched to fields by header name, not by position.
  const Outcome run = Qordata({"db", "dump", "--kind", "pil", dir.File("edited.csv"), "--format", "json"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("\"form\": \"csv\"")) << run.out;
  // "1.25E+01" is read as 12.5, and the blank CR LF row between the records is skipped rather than
  // taken as a record.
  EXPECT_NE(std::string::npos, run.out.find("\"PMax\": 12.5")) << run.out;
  // The "nan" cell comes out as null, since JSON has no not-a-number.
  EXPECT_NE(std::string::npos, run.out.find("\"PMax\": null")) << run.out;

  // The ".err.csv" name gives the kind; inside quotes a comma stays in the cell, a doubled quote
  // becomes one quote, and a newline belongs to Text instead of ending the row.
  dir.Write("errors.err.csv", "ID,Name,Descr,Flag1,Flag2,MsgType,Text\n"
                              "7,\"A, B\",\"said \"\"no\"\"\",1,0,48,\"two\nlines\"\n");
  const Outcome quoted = Qordata({"db", "dump", dir.File("errors.err.csv"), "--format", "json"});
  ASSERT_EQ(0, quoted.status) << quoted.err;
  EXPECT_NE(std::string::npos, quoted.out.find("\"Name\": \"A, B\"")) << quoted.out;
  // The expected texts are JSON-escaped: the inner quotes and the newline show as backslash
  // escapes in the dump.
  EXPECT_NE(std::string::npos, quoted.out.find("\"Descr\": \"said \\\"no\\\"\"")) << quoted.out;
  EXPECT_NE(std::string::npos, quoted.out.find("\"Text\": \"two\\nlines\"")) << quoted.out;
}

TEST_F(QordataCsvTest, ErrorsNameTheRowAndTheColumn) {
  // Row numbers count this header as row 1, so the first record is row 2.
  const std::string header = "Family,Optim,PilID,PMin,PMax\n";
  struct Case {
    std::string csv;
    std::string message;
  };
  // Columns count from 1: in the first case "1O" is the fourth cell of the second record, which is
  // row 3.
  const Case cases[] = {
      {header + "14,256,1,0,10\n14,256,2,1O,20\n", "row 3, column 4: field \"PMin\": \"1O\" is not a number"},
      {header + "14,256,1,0,10,\n", "row 2: 6 cells, the header row has 5"},
      {header + "14,2.5,1,0,10\n", "row 2, column 2: field \"Optim\": \"2.5\" is not a whole number"},
      {header + "14,9999999999,1,0,10\n", "row 2, column 2: field \"Optim\": a whole number from"},
      {header + "14,256,1,0,1e999\n", "row 2, column 5: field \"PMax\": \"1e999\" is beyond the range of a double"},
      {header + "14,256,1,0,\n", "row 2, column 5: field \"PMax\": \"\" is not a number"},
      {header + "14,256,1,\"0\"x,10\n", "row 2, column 4: text after the closing quote of the cell"},
      {header + "14,256,1,\"0,10\n", "row 2, column 4: the quoted cell is never closed"},
      {"Family,Optim,PilID,PMin,PMaks\n", "row 1, column 5: no field \"PMaks\" in a record of power intervals"},
      {"Family,Optim,PilID,PMin,PMin\n", "row 1, column 5: the field \"PMin\" has column 4 already"},
      {"Family,Optim,PilID,PMin\n", "row 1: no column for the field \"PMax\" (every field needs one)"},
  };
  // Each case overwrites the same file, so every message begins with that path.
  for (const Case& c : cases) {
    dir.Write("bad.pil.csv", c.csv);
    ExpectInputError(Qordata({"db", "pack", dir.File("bad.pil.csv"), dir.File("out.pil")}),
                     dir.File("bad.pil.csv") + ": " + c.message);
  }
  // No refused CSV leaves a partly written out.pil behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.pil")));

  // A record the database refuses is named by its row, as a text line is by its line.
  dir.Write("twice.pil.csv", header + "14,256,1,0,10\n14,256,1,0,10\n");
  // Both rows parse; the database refuses the second copy, so the refusal names row 3 and its
  // family while the first copy is accepted.
  const Outcome check = Qordata({"db", "check", dir.File("twice.pil.csv")});
  EXPECT_EQ(1, check.status);
  EXPECT_NE(std::string::npos, check.out.find(dir.File("twice.pil.csv") + ": row 3 (Family 14): refused")) << check.out;
  const Outcome json = Qordata({"db", "check", dir.File("twice.pil.csv"), "--format", "json"});
  EXPECT_EQ(1, json.status);
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ("csv", report["form"]);
  EXPECT_EQ(1, report["accepted"]);
  ASSERT_EQ(1u, report["refusals"].size());
  // A CSV record has no line number: "line" is null and the row is told in "record" instead.
  EXPECT_TRUE(report["refusals"][0]["line"].is_null());
  EXPECT_EQ("row 3 (Family 14)", report["refusals"][0]["record"]);
  // Position 0 means the message begins with the refusal and its code.
  EXPECT_EQ(0u, report["refusals"][0]["message"].get<std::string>().find("refused, code 77")) << report;
}
