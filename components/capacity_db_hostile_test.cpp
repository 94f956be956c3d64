// Hostile files for the capacitor list: each row is a file and the values the
// list must hold after reading it. Every row reads (1): the list has no header to
// refuse, and a line that is not wholly one number is skipped.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/capacity_db.h"
#include "tests/support/temp_dir.h"

namespace {

struct Row {
  const char* what;
  std::string file;
  std::vector<double> values;
};

std::string Repeated(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

std::vector<Row> Rows() {
  return {
      {"empty file", "", {}},
      {"a title line is no value", "Capacitor List 4.0.0  01/02/03 04:05:06\r\n", {}},
      {"a title line before the values", "Capacitor List\r\n2.2\r\n1.0\r\n", {1.0, 2.2}},
      {"cut after the integer part", "4", {4.0}},
      {"cut after the point", "4.\r\n", {4.0}},
      {"cut in the exponent", "4.7e\r\n2.2E+\r\n", {}},
      {"one pair of quotes is taken off", "\"4.7\"\r\n\"\"2.2\"\"\r\n", {4.7}},
      {"NUL byte inside a line", std::string("4\0.7\r\n2.2\r\n", 11), {2.2}},
      {"bytes of 128 and above", "4.7\xE9\r\n\xB5" "10\r\n22\r\n", {22.0}},
      {"not a number", "nan\r\nNAN(12)\r\n1.0\r\n", {1.0}},
      {"infinities are numbers", "inf\r\n-INF\r\n", {-HUGE_VAL, HUGE_VAL}},
      {"a megabyte of digits after the point", "4.7" + std::string(1 << 20, '0') + "\r\n", {4.7}},
      {"a number beyond the range", "1" + std::string(1 << 20, '0') + "\r\n10\r\n", {10.0}},
      {"an empty line ends the list", "1.0\r\n\r\n2.2\r\n", {1.0}},
      {"ten thousand times the same value", Repeated("4.7\r\n", 10000), {4.7}},
  };
}

TEST(CapacityDbHostileTest, EveryRowKeepsItsValues) {
  TempDir dir;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    dir.Write("list.qor", row.file);
    CCapacityDB db;
    ASSERT_EQ(1, db.Read(dir.File("list.qor").c_str()));
    std::vector<double> values;
    for (int i = 0; i < db.GetRecCount(); ++i) {
      IQorAbstractRecord* record = db.GetRecord(static_cast<unsigned>(i));
      values.push_back(static_cast<CCapacityRecord*>(record)->m_dValue);
      delete record;
    }
    EXPECT_EQ(row.values, values);
  }
}

}  // namespace
