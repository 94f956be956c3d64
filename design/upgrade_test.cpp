/*
 * Tests the upgrade path in four ways. A design file is read at four revisions through ReadUDF,
 * with one line per correction rule, and each revision's result is checked. Single-line files are
 * read from disk on top of the template. Records are corrected one at a time, and missed records
 * are added to a full design and to a stripped one, including a refusal midway. Design lines are
 * template lines with fixed columns overwritten, so the tests depend on the template's column
 * layout.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/design_fixtures.h"
#include "design/user_rec_db.h"
#include "platform/archive.h"
#include "tests/support/temp_dir.h"

namespace {

// The expectations below follow the correction rules for revisions 1.0, 2.0, 2.5 and 3.0 for these
// four version strings, in that order.
std::string Header(const char* version) { return Quoted(std::string("User Data File ") + version + "  05/16/01 16:18:59"); }

// Template line `id` with the columns from `first` replaced by `text`.
std::string Altered(int id, size_t first, const std::string& text) {
  // replace overwrites exactly text.size() characters, so the line keeps its length and later
  // columns stay in place; this is why texts are padded to full field width, as "1000      " fills
  // the ten columns from 53 to 63.
  std::string line = TemplateLine(id);
  line.replace(first, text.size(), text);
  return line;
}

constexpr size_t kFormatColumn = 38, kMinColumn = 43, kMaxColumn = 53, kDefaultColumn = 63;

// One file that every correction rule has a line in, with values that the rules
// change where they apply.
std::string OldDesignLines() {
  std::string family = Altered(158, kDefaultColumn, "18                   19                   ");
  family.replace(0, 3, "157");
  const std::string lines[] = {
      Altered(3, kMaxColumn, "1000      "),
      Altered(12, kFormatColumn, "F6.2 "),
      Altered(26, kMinColumn, "0.1       0.95      "),
      Altered(28, kFormatColumn, "F6.2 "),
      Altered(29, kFormatColumn, "I4   "),
      Altered(30, kDefaultColumn, "100                  "),
      WithValue(TemplateLine(31), "5"),
      Altered(34, kMaxColumn, "5         "),
      Altered(39, kMaxColumn, "5         "),
      Altered(43, kMinColumn, "5         40        100                  "),
      Altered(49, kMinColumn, "0.1       "),
      WithValue(TemplateLine(150), "1"),
      family,
  };
  std::string text;
  for (const std::string& line : lines) text += Quoted(line);
  return text;
}

// Reads a file into an empty design through the text reader alone, so that every
// line is taken whole, corrections included.
void ReadWhole(CUserRecDB& design, const std::string& text) {
  // The memory file reads the string's bytes in place, so text must outlive the archive.
  CMemFile memory(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  CArchive ar(&memory, CArchive::load);
  ASSERT_EQ(1, design.ReadUDF(ar));
}

TEST(UpgradeTest, CorrectionsByRevision) {
  const char* versions[] = {"1.0.14", "2.0.1", "2.5.1", "3.0.0"};
  CUserRecDB designs[4];
  for (int i = 0; i < 4; ++i) ReadWhole(designs[i], Header(versions[i]) + OldDesignLines());

  struct Number {
    const char* what;
    std::function<double(const CUserRecDB&)> get;
    double expected[4];
  } numbers[] = {
      {"FL max", [](const CUserRecDB& d) { return d.GetMaxValue("FL"); }, {100, 1000, 1000, 1000}},
      {"Z min", [](const CUserRecDB& d) { return d.GetMinValue("Z"); }, {0.2, 0.1, 0.1, 0.1}},
      {"Z max", [](const CUserRecDB& d) { return d.GetMaxValue("Z"); }, {0.9, 0.95, 0.95, 0.95}},
      {"KRPKDP min", [](const CUserRecDB& d) { return d.GetMinValue("KRPKDP"); }, {0.2, 0.1, 0.1, 0.1}},
      {"VDS min", [](const CUserRecDB& d) { return d.GetMinValue("VDS"); }, {0, 0, 5, 5}},
      {"VDS default", [](const CUserRecDB& d) { return d.GetDefaultValue("VDS"); }, {0, 0, 100, 100}},
      {"CIN default", [](const CUserRecDB& d) { return d.GetDefaultValue("CIN"); }, {0, 0, 100, 100}},
      {"VD1 max", [](const CUserRecDB& d) { return d.GetMaxValue("VD1"); }, {2, 2, 2, 5}},
      {"VD6 max", [](const CUserRecDB& d) { return d.GetMaxValue("VD6"); }, {2, 2, 2, 5}},
      {"OPTM, renumbered", [](const CUserRecDB& d) { return d.GetValue("OPTM"); }, {512, 256, 256, 256}},
      {"INVT, renumbered", [](const CUserRecDB& d) { return d.GetValue("INVT"); }, {20, 20, 20, 20}},
      {"family under 158", [](const CUserRecDB& d) { return d.Find(158) ? 1.0 : 0.0; }, {0, 1, 0, 0}},
      {"cached family", [](const CUserRecDB& d) { return static_cast<double>(d.GetFamily()); }, {14, 19, 14, 14}},
  };
  struct Text {
    const char* what;
    std::function<CString(const CUserRecDB&)> get;
    const char* expected[4];
  } texts[] = {
      {"IO1 format", [](const CUserRecDB& d) { return d.Find("IO1")->GetFormatUS(); },
       {"%6.3f", "%6.2f", "%6.2f", "%6.2f"}},
      {"IB format", [](const CUserRecDB& d) { return d.Find("IB")->GetFormatUS(); },
       {"%6.3f", "%6.2f", "%6.2f", "%6.2f"}},
      {"TC format", [](const CUserRecDB& d) { return d.Find("TC")->GetFormatUS(); }, {"%5.2f", "%5.2f", "%4d", "%4d"}},
      {"TC kind", [](const CUserRecDB& d) { return CString(d.Find("TC")->GetCharVType(), 1); }, {"F", "F", "I", "I"}},
      {"VDS default text", [](const CUserRecDB& d) { return d.Find("VDS")->m_strDefaultText; },
       {" 0.0", " 0.0", "100", "100"}},
      {"CIN default text", [](const CUserRecDB& d) { return d.Find("CIN")->m_strDefaultText; },
       {"   0.0", "   0.0", "100", "100"}},
  };
  // Column i of every expectation row belongs to versions[i].
  for (int i = 0; i < 4; ++i) {
    for (const Number& n : numbers) EXPECT_EQ(n.expected[i], n.get(designs[i])) << n.what << " at " << versions[i];
    for (const Text& t : texts) EXPECT_STREQ(t.expected[i], t.get(designs[i])) << t.what << " at " << versions[i];
  }
  // At 2.0 the family found under 157 moves to 158, keeping value 19 with default reset to 14, and
  // 157 is left empty; at 3.0 it stays under 157 with default 18.
  const CUDFRecord* family = designs[1].Find(158);
  ASSERT_NE(nullptr, family);
  EXPECT_STREQ("JAXFAMILY", family->GetName());
  EXPECT_EQ(14, family->GetDefaultValue());
  EXPECT_STREQ("14", family->m_strDefaultText);
  EXPECT_EQ(19, family->GetValue());
  EXPECT_EQ(nullptr, designs[1].Find(157));
  EXPECT_EQ(18, designs[3].Find(157)->GetDefaultValue());
}

TEST(UpgradeTest, OldFilesReadOnTopOfTheTemplate) {
  LoadedTemplate();
  TempDir dir;
  // Each file holds a single line, so everything else checked here, such as REGFLAG's 2 and the
  // count of 287, comes from the design the read starts from rather than the file.
  dir.Write("v1.UDF", Header("1.0.14") + Quoted(WithValue(TemplateLine(150), "1")));
  CUserRecDB v1;
  ASSERT_EQ(1, v1.Read(dir.File("v1.UDF").c_str()));
  EXPECT_EQ(eOptimEfficiency, v1.GetOptType());
  EXPECT_EQ(512, v1.GetValue(150));

  std::string family = WithValue(TemplateLine(158), "19");
  family.replace(0, 3, "157");
  dir.Write("v2.UDF", Header("2.0.1") + Quoted(family));
  CUserRecDB v2;
  ASSERT_EQ(1, v2.Read(dir.File("v2.UDF").c_str()));
  EXPECT_EQ(eFamilyMivofet2, v2.GetFamily());
  EXPECT_EQ(19, v2.GetValue(158));
  EXPECT_EQ(ePackagePG, v2.GetPackage());
  EXPECT_STREQ("REGFLAG", v2.Find(157)->GetName());
  EXPECT_EQ(2, v2.GetValue(157));
  EXPECT_EQ(287, v2.GetRecCount());
}

// ID 31 holding 5 becomes 11 at any revision, while 5.5, a frozen 5 and ID 30 stay as they are; ID
// 150 at 1.0 goes from 1 to 2 even when frozen, because that correction is forced.
TEST(UpgradeTest, InputTypeFiveAndFrozenRecords) {
  CUserRecDB design;
  struct Case {
    int id;
    const char* value;
    bool frozen;
    double revision;
    double after;
  } cases[] = {
      {31, "5", false, 3.0, 11},  {31, "5", false, 1.0, 11}, {31, "5", false, 0.0, 11}, {31, "5.5", false, 2.5, 5.5},
      {31, "5", true, 2.0, 5},    {30, "5", false, 2.0, 5},  {150, "1", true, 1.0, 2},  {150, "1", false, 2.0, 1},
  };
  for (const Case& c : cases) {
    CUDFRecord r;
    ASSERT_EQ(1, r.ParseLine(WithValue(TemplateLine(c.id), c.value, c.frozen).c_str(), 0));
    design.CheckAndCorrectOldRecord(r, c.revision);
    EXPECT_EQ(c.after, r.GetValue()) << c.id << " " << c.value << " at " << c.revision;
  }
  CUDFRecord optm;
  ASSERT_EQ(1, optm.ParseLine(WithValue(TemplateLine(150), "1").c_str(), 0));
  design.CheckAndCorrectOldRecord(optm, 1.0);
  // The value text is reprinted after the renumbering, so it no longer shows the parsed 1.
  EXPECT_STREQ(" 2", optm.GetStringValue());
}

TEST(UpgradeTest, MissedRecordsAreAdded) {
  CUserRecDB complete;
  ASSERT_TRUE(complete.CopyRecords(LoadedTemplate()));
  // Nothing is missing from the full template: the count stays 287, and 159 keeps its template
  // name JAXPackage rather than the upgrade's JAXPACKAGE, since presence is judged by ID alone.
  EXPECT_EQ(1, complete.CheckAndAddMissedRecords(2.0));
  EXPECT_EQ(287, complete.GetRecCount());
  EXPECT_STREQ("JAXPackage", complete.Find(159)->GetName());

  CUserRecDB old;
  ASSERT_TRUE(old.CopyRecords(LoadedTemplate()));
  // Removing the 24 IDs 157 to 180 and adding back 23 (no entry for 170) gives 287 − 24 + 23 =
  // 286.
  for (int id = 157; id <= 180; ++id) ASSERT_EQ(1, old.DeleteRecord(old.Find(id)));
  EXPECT_EQ(1, old.CheckAndAddMissedRecords(0));
  EXPECT_EQ(286, old.GetRecCount());
  EXPECT_EQ(nullptr, old.Find(170));

  // Rows cover both ways of building, constructor (157 to 159) and field by field (the rest); each
  // must yield the same kind of texts, owner and cleared aux flag.
  struct Row {
    int id;
    const char* name;
    char kind;
    const char* format;
    double min, max, def, value;
    const char* defaultText;
    const char* valueText;
    int output;
  } rows[] = {
      {158, "JAXFAMILY", 'I', "%2d", 1, 99, 14, 18, "14", "18", 0},
      {157, "REGFLAG", 'I', "%1d", 0, 2, 2, 1, "2", "1", 0},
      {159, "JAXPACKAGE", 'I', "%1d", 1, 9, 1, 1, "1", "1", 0},
      {160, "KI", 'F', "%3.2f", 0.4, 1, 1, 1, "1.00", "1.00", 0},
      {162, "LSEC", 'I', "%5d", 0, 60, 0, 0, "    0", "    0", 0},
      {163, "RSCALE", 'F', "%5.3f", 0, 1, 0.25, 0, "0.250", "0.000", 0},
      {174, "FSMIN", 'I', "%6d", 40000, 110000, 100000, 100000, "100000", "100000", 1},
      {180, "ILIMITMAXE", 'F', "%6.2f", 0.1, 20, 0.6, 0.6, "  0.60", "  0.60", 1},
  };
  for (const Row& row : rows) {
    const CUDFRecord* r = old.Find(row.id);
    ASSERT_NE(nullptr, r) << row.id;
    EXPECT_STREQ(row.name, r->GetName()) << row.id;
    EXPECT_EQ(row.kind, r->GetCharVType()) << row.id;
    EXPECT_STREQ(row.format, r->GetFormatUS()) << row.id;
    EXPECT_EQ(row.min, r->GetMinValue()) << row.id;
    EXPECT_EQ(row.max, r->GetMaxValue()) << row.id;
    EXPECT_EQ(row.def, r->GetDefaultValue()) << row.id;
    EXPECT_EQ(row.value, r->GetValue()) << row.id;
    EXPECT_STREQ(row.defaultText, r->m_strDefaultText) << row.id;
    EXPECT_STREQ(row.valueText, r->GetStringValue()) << row.id;
    EXPECT_EQ(row.output, r->m_bIsOutput) << row.id;
    EXPECT_EQ(0, r->m_bAuxFlag) << row.id;
    // The owner is set when AddRecord indexes the record, not by either builder.
    EXPECT_EQ(&old, r->GetUDF()) << row.id;
  }
  EXPECT_STREQ("%g", old.Find(163)->GetFormatSI());
  EXPECT_EQ(old.Find(160), old.Find("KI"));
}

// Renaming record 5 to "ki" clashes with KI without regard to case: 158, 157 and 159 are added,
// 160 is refused with error 77, and 161 is never tried.
TEST(UpgradeTest, RefusedAddStopsAndKeepsEarlierAdds) {
  CUserRecDB d;
  ASSERT_TRUE(d.CopyRecords(LoadedTemplate()));
  for (int id = 157; id <= 180; ++id) d.DeleteRecord(d.Find(id));
  CUDFRecord renamed(*d.Find(5));
  renamed.m_strName = "ki";
  ASSERT_EQ(1, d.UpdateRecord(d.Find(5), &renamed, 1));
  EXPECT_EQ(0, d.CheckAndAddMissedRecords(0));
  EXPECT_EQ(77, d.GetLastError());
  EXPECT_NE(nullptr, d.Find(158));
  EXPECT_NE(nullptr, d.Find(157));
  EXPECT_NE(nullptr, d.Find(159));
  EXPECT_EQ(nullptr, d.Find(160));
  EXPECT_EQ(nullptr, d.Find(161));
}

}  // namespace
