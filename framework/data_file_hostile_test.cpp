// Hostile text files under the data file every database reads through, and under
// CompareDatabases, which reads two of them. Every row states what comes out.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/data_file.h"
#include "module/startup_load.h"
#include "tests/support/temp_dir.h"

namespace {

// Concatenates `times` copies of the text; a count of zero or less gives an empty string.
std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// One file content and the lines a reader must produce from it, so each row states its outcome
// directly.
struct LinesRow {
  const char* what;
  std::string file;
  std::vector<std::string> lines;  // ReadString's lines until it gives 0
};

// The megabyte line, 1 << 20 = 1048576 'x' bytes, is built once and wrapped in quotes so that the
// quote stripping is checked on a very long line.
std::vector<LinesRow> LinesRows() {
  const std::string mega(1 << 20, 'x');
  return {
      {"empty file", "", {}},
      {"header only", "\"Title 4.0.0  01/02/03 04:05:06\"\r\n", {"Title 4.0.0  01/02/03 04:05:06"}},
      {"no final line end", "\"a\"\r\nb", {"a", "b"}},
      {"a lone carriage return or line feed stays in the line", "a\rb\nc\r\r\nd", {"a\rb\nc\r", "d"}},
      {"an empty line ends the file", "a\r\n\r\nb\r\n", {"a"}},
      {"one double quote is an empty line that reads", "\"\r\nb\r\n", {"", "b"}},
      {"NUL bytes stay in the line", std::string("a\0b\r\n\0\r\n", 8), {std::string("a\0b", 3), std::string(1, '\0')}},
      {"bytes of 128 and above stay in the line", "\"\xE9\xFC\xFF\x80\"\r\n", {"\xE9\xFC\xFF\x80"}},
      {"a line of a megabyte", "\"" + mega + "\"\r\nnext", {mega, "next"}},
      {"ten thousand equal lines", Repeated("\"same\"\r\n", 10000), std::vector<std::string>(10000, "same")},
  };
}

// Every row rewrites the same data.txt and opens it with a fresh reader. The loop stops at the
// first 0 from ReadString, so a row like "an empty line ends the file" never reaches the "b" after
// the blank line. A lone double quote still reads as "" and reading continues.
TEST(DataFileHostileTest, EveryRowGivesItsLines) {
  TempDir dir;
  for (const LinesRow& row : LinesRows()) {
    SCOPED_TRACE(row.what);
    dir.Write("data.txt", row.file);
    CQorDataFile file;
    ASSERT_EQ(1, file.SetFileName(dir.File("data.txt").c_str()));
    ASSERT_EQ(1, file.OpenFileRead());
    // The size counts every raw byte, NULs and CR LF included. For example, the NUL row must give
    // 8.
    EXPECT_EQ(row.file.size(), file.GetFileSize());
    std::vector<std::string> lines;
    CString line;
    while (file.ReadString(line)) lines.push_back(line.str());
    EXPECT_EQ(row.lines, lines);
  }
}

// Two file contents, the value CompareDatabases must return for them, and whether it must print.
struct CompareRow {
  const char* what;
  std::string first, second;
  int result;
  bool reports;  // whether anything is written to standard output
};

// A plain char array, so each row joins it with a std::string. Two literals cannot be added, which
// is why one row wraps it in std::string(kHeader).
const char kHeader[] = "\"Error List File4.0.0  01/02/03 04:05:06\"\r\n";

std::vector<CompareRow> CompareRows() {
  const std::string header = kHeader;
  const std::string record = "\"001  NAME\"\r\n";
  return {
      {"both empty", "", "", 0, true},
      {"second empty", kHeader, "", 0, true},
      {"headers only", kHeader, kHeader, 1, false},
      {"other titles and versions are not compared", kHeader + record,
       "\"Something 9.9.9  01/02/03 04:05:06\"\r\n" + record, 1, false},
      {"a record cut short differs", kHeader + record, std::string(kHeader) + "\"001  NA\"\r\n", 0, true},
      {"first file longer", kHeader + record + record, kHeader + record, 0, false},
      {"lines of the second beyond the first are not looked at", kHeader + record, kHeader + record + record, 1,
       false},
      {"NUL bytes are compared as bytes", kHeader + std::string("\"a\0b\"\r\n", 7),
       kHeader + std::string("\"a\0c\"\r\n", 7), 0, true},
      {"bytes of 128 and above", kHeader + std::string("\"\xE9\"\r\n"), kHeader + std::string("\"\xE8\"\r\n"), 0,
       true},
      {"a line of a megabyte", header + "\"" + std::string(1 << 20, 'x') + "\"\r\n",
       header + "\"" + std::string(1 << 20, 'x') + "\"\r\n", 1, false},
      {"ten thousand equal records", kHeader + Repeated(record, 10000), kHeader + Repeated(record, 10000), 1, false},
  };
}

// Each row is run with both values of the third argument and expects the same result and output
// for each. A result of 0 does not always come with output: "first file longer" gives 0 but prints
// nothing.
TEST(CompareDatabasesHostileTest, EveryRowGivesItsResult) {
  TempDir dir;
  for (const CompareRow& row : CompareRows()) {
    SCOPED_TRACE(row.what);
    dir.Write("first.txt", row.first);
    dir.Write("second.txt", row.second);
    for (int deciphered : {0, 1}) {
      // Capturing starts before each call and GetCapturedStdout ends it, so each of the two calls
      // per row is judged on its own output.
      testing::internal::CaptureStdout();
      EXPECT_EQ(row.result,
                CompareDatabases(dir.File("first.txt").c_str(), dir.File("second.txt").c_str(), deciphered));
      EXPECT_EQ(row.reports, !testing::internal::GetCapturedStdout().empty());
    }
  }
}

}  // namespace
