// Checks the default template design as the library carries it: the exact bytes that
// every new design and every design read from a file start from.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/design_vars.h"
#include "framework/column_codec.h"
#include "platform/embedded_resource.h"

namespace {

constexpr std::size_t kTemplateSize = 31902;
constexpr std::size_t kVariableCount = 287;
constexpr std::size_t kRecordWidth = 107;  // no frozen-flag column

// Record columns: start and width.
struct Column {
  std::size_t start, width;
};
constexpr Column kId{0, 3}, kName{3, 10}, kDesc{13, 25}, kType{38, 1}, kDigits{39, 4}, kMin{43, 10},
    kMax{53, 10}, kDefault{63, 21}, kValue{84, 21}, kInOut{105, 1}, kAuxFlag{106, 1};

std::string Cell(const std::string& record, Column c) {
  std::string s = record.substr(c.start, c.width);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string Pad(const std::string& s, std::size_t width) { return s + std::string(width - s.size(), ' '); }

double Number(const std::string& text) {
  double v = 0;
  EXPECT_TRUE(ReadWholeNumber(text.c_str(), v)) << "not a number: \"" << text << "\"";
  return v;
}

class PssdtTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const qordata::EmbeddedResource* res = qordata::FindEmbeddedResource("PSSDT.udf");
    ASSERT_NE(res, nullptr);
    bytes_.assign(reinterpret_cast<const char*>(res->data), res->size);
    // Every line ends in CR LF; whatever follows the last one is kept as a final piece.
    std::size_t pos = 0;
    for (std::size_t eol; (eol = bytes_.find("\r\n", pos)) != std::string::npos; pos = eol + 2)
      lines_.push_back(bytes_.substr(pos, eol - pos));
    lines_.push_back(bytes_.substr(pos));
    // Header, records, the empty line at the end, nothing after its line end.
    ASSERT_EQ(lines_.size(), 1 + kVariableCount + 2);
    for (std::size_t i = 1; i <= kVariableCount; ++i) {
      const std::string& line = lines_[i];
      ASSERT_EQ(line.size(), kRecordWidth + 2) << "line " << i;
      ASSERT_TRUE(line.front() == '"' && line.back() == '"') << "line " << i;
      records_.push_back(line.substr(1, kRecordWidth));
    }
  }

  // The record of a variable, by ID (1-based, as in the file).
  const std::string& Record(int id) const { return records_.at(static_cast<std::size_t>(id - 1)); }

  std::string bytes_;
  std::vector<std::string> lines_;    // split at CR LF, quotes kept
  std::vector<std::string> records_;  // record lines without quotes
};

TEST_F(PssdtTemplateTest, FramingAndHeader) {
  EXPECT_EQ(bytes_.size(), kTemplateSize);
  EXPECT_EQ(lines_.front(), "\"User Data File 4.0.0  05/16/01 16:18:59\"");
  EXPECT_EQ(lines_[kVariableCount + 1], "");
  EXPECT_EQ(lines_.back(), "");
  for (std::size_t i = 0; i < lines_.size(); ++i)
    for (char c : lines_[i]) ASSERT_TRUE(c >= 0x20 && c < 0x7f) << "line " << i << " holds byte " << int(c);
}

// The template holds exactly the module's table of variables, in its order.
TEST_F(PssdtTemplateTest, IdsAndNamesAreTheTableOfVariables) {
  ASSERT_EQ(kVariableCount, static_cast<std::size_t>(DesignVar::End() - DesignVar::Begin()));
  for (std::size_t i = 0; i < kVariableCount; ++i) {
    const DesignVar::Entry& entry = DesignVar::Begin()[i];
    EXPECT_EQ(static_cast<int>(i + 1), entry.id);  // no gaps
    char id[8];
    std::snprintf(id, sizeof id, "%03d", entry.id);
    EXPECT_EQ(records_[i].substr(kId.start, kId.width), id);
    EXPECT_EQ(Cell(records_[i], kName), entry.name) << "ID " << entry.id;
  }
}

TEST_F(PssdtTemplateTest, KindsAreCountedByTypeAndDirection) {
  std::map<std::string, int> kinds;
  for (const std::string& r : records_) {
    ++kinds[r.substr(kType.start, 1) + r.substr(kInOut.start, 1)];
    EXPECT_EQ(r[kAuxFlag.start], ' ') << r;
  }
  const std::map<std::string, int> expected{{"FO", 90}, {"FI", 79}, {"II", 62}, {"IO", 45}, {"TI", 11}};
  EXPECT_EQ(kinds, expected);
}

TEST_F(PssdtTemplateTest, DefaultsLieWithinLimits) {
  for (const std::string& r : records_) {
    if (r[kType.start] == 'T') continue;
    const double lo = Number(Cell(r, kMin)), hi = Number(Cell(r, kMax)), def = Number(Cell(r, kDefault));
    Number(Cell(r, kValue));
    EXPECT_TRUE(lo <= def && def <= hi) << r;
  }
}

// Moving an output copies values between the members of a family, so all six must
// agree on type, format, limits, default, value and direction.
TEST_F(PssdtTemplateTest, PerOutputFamiliesAgree) {
  const int bases[] = {6, 12, 18, 34, 69, 88, 95, 102, 109, 116, 122,
                       129, 135, 141, 181, 188, 194, 200, 206, 212, 218, 235};
  for (int base : bases)
    for (int n = 1; n < 6; ++n)
      EXPECT_EQ(Record(base + n).substr(kType.start), Record(base).substr(kType.start)) << "ID " << base + n;
}

struct FixedRow {
  int id;
  const char *name, *desc, *format, *min, *max, *def, *value, *inOut;
};

// Rows that designs and the rest of the module depend on, byte for byte.
const FixedRow kFixedRows[] = {
    {1, "VACMIN", "Min Input AC Voltage, V", "I4.0", "25", "325", "85", "85", "I"},
    {2, "VACMAX", "Max Input AC Voltage, V", "I4.0", "25", "325", "265", "265", "I"},
    {3, "FL", "Line Frequency, Hz", "I4.0", "20", "1000", "50", "50", "I"},
    {4, "FS", "Switching Frequency, Hz", "I6.0", "40000", "110000", "100000", "100000", "I"},
    {5, "VO", "Output Voltage Main, V", "F6.2", "0", "100", "0", "0", "I"},
    {6, "VO1", "Output Voltage 1, V", "F6.2", "0", "100", "0", "0", "I"},
    {12, "IO1", "Output Current 1, A", "F6.3", "0", "100", "0", "0", "I"},
    {18, "PO1", "Output Power 1, W", "F6.2", "0", "300", "0", "0", "O"},
    {24, "PO", "Total Output Power, W", "F6.2", "0", "300", "0", "0", "O"},
    {31, "INVT", "Input Voltage Type", "I1", "0", "3", "3", "3", "I"},
    {42, "JAXID", "Jaxfet ID", "I3", "0", "300", "1", "0", "O"},
    {56, "TRANSID", "Transformer ID", "I3", "0", "400", "1", "0", "I"},
    {76, "BM", "Flux density at PO, Gauss", "I5", "0", "0", "0", "0", "O"},
    {79, "CMA", "Prm Crn Capacity, Cmils/A", "I4", "200", "500", "350", "350", "O"},
    {81, "M", "Safety Margin Width", "F4.1", "0", "50", "0", "999", "I"},
    {101, "AWG", "Primary Wire Gauge, AWG", "I4", "0", "0", "0", "0", "O"},
    {148, "JAXNAME", "Jaxfet Name", "T10", "0", "0", "0", "0", "I"},
    {150, "OPTM", "Optimization Method", "I2", "1", "99", "1", "1", "I"},
    {157, "REGFLAG", "Region Flag", "I1", "0", "2", "2", "2", "I"},
    {158, "JAXFAMILY", "Jaxfet Family", "I2", "1", "99", "14", "14", "I"},
    {159, "JAXPackage", "Jaxfet Package", "I1", "1", "99", "12", "12", "I"},
    {230, "TOPOLOGY", "", "I1", "0", "1", "0", "0", "I"},
    {233, "DSGN_STEP", "Recent design step to sto", "I1", "0", "3", "0", "0", "O"},
    {287, "USECUSTTRF", "Use custom Trans DB", "I1", "0", "1", "1", "1", "O"},
};

TEST_F(PssdtTemplateTest, FixedRowsAreExact) {
  for (const FixedRow& row : kFixedRows) {
    char id[8];
    std::snprintf(id, sizeof id, "%03d", row.id);
    const std::string expected = id + Pad(row.name, kName.width) + Pad(row.desc, kDesc.width) +
                                 row.format[0] + Pad(row.format + 1, kDigits.width) + Pad(row.min, kMin.width) +
                                 Pad(row.max, kMax.width) + Pad(row.def, kDefault.width) +
                                 Pad(row.value, kValue.width) + row.inOut + " ";
    EXPECT_EQ(Record(row.id), expected) << "ID " << row.id;
  }
}

}  // namespace
