// What the diff page lists and plots, read back from the data it carries, and
// how it keeps text from the files from running as markup.
#include "services/report/db_diff_report.h"

#include <gtest/gtest.h>

namespace {
DiffItem Point(int id, int group, const std::string& name, double efficiency) {
  Json fields = {{"ID", id},   {"GID", group},     {"Name", name},           {"VACMin", 85.0},
                 {"VOut", 5.0}, {"POut", 1.5 * id}, {"Efficiency", efficiency}, {"Dissip", 0.1}};
  return {{{"ID", id}}, "ID " + std::to_string(id), fields, {}};
}

// The JSON of each table and plot, in page order.
std::vector<Json> PageData(const std::string& html) {
  // Each table and plot carries its data in a JSON script element; the reader takes the text up to
  // the next closing script tag.
  static const std::string kOpen = "<script type=\"application/json\">";
  std::vector<Json> data;
  for (size_t at = html.find(kOpen); at != std::string::npos; at = html.find(kOpen, at)) {
    at += kOpen.size();
    data.push_back(Json::parse(html.substr(at, html.find("</script>", at) - at)));
  }
  return data;
}

class DbDiffReportTest : public ::testing::Test {
 protected:
  void Compare(std::vector<DiffItem> before, std::vector<DiffItem> after) {
    diff.kind = FindDbKind("elf");
    // The old file's name holds markup, so escaping can be checked in the files table.
    diff.before = {"old <b>.elf", {DbForm::kJson, false}, std::move(before)};
    diff.after = {"new.elf", {DbForm::kBinary, false}, std::move(after)};
    diff.differences = CompareItems(diff.before.items, diff.after.items);
  }
  DatabaseDiff diff;
};

TEST_F(DbDiffReportTest, ListsRemovedAddedAndChangedFieldsAndPlotsEachChangedGroup) {
  // IDs 3 and 4 exist only in the old list, 5 only in the new one; ID 2 changes its efficiency, ID
  // 6 its name, and ID 1 stays the same.
  Compare({Point(1, 141, "A", 78), Point(2, 141, "A", 80), Point(3, 150, "B", 70), Point(4, 7, "C", 60),
           Point(6, 180, "D", 90)},
          {Point(1, 141, "A", 78), Point(2, 141, "A", 82.5), Point(5, 170, "E", 75), Point(6, 180, "D2", 90)});
  const std::string html = MakeDbDiffReport(diff);
  EXPECT_NE(std::string::npos, html.find("2 removed, 1 added, 2 changed of 5 records and 4 records."));
  EXPECT_NE(std::string::npos, html.find("<td>old &lt;b&gt;.elf</td>"));
  const std::vector<Json> data = PageData(html);
  // Removed and added, each a table; a plot for each group that lost, gained
  // or changed a point, in group order; the changed fields last.
  ASSERT_EQ(8u, data.size());
  // Cells keep the field order, and values given as doubles, such as 85.0, stay floats in the
  // data.
  EXPECT_EQ(R"([[3,150,"B",85.0,5.0,4.5,70.0,0.1],[4,7,"C",85.0,5.0,6.0,60.0,0.1]])", data[0]["rows"].dump());
  EXPECT_EQ(R"([[5,170,"E",85.0,5.0,7.5,75.0,0.1]])", data[1]["rows"].dump());
  const struct {
    size_t index;
    const char* title;
    std::vector<std::string> curves;
  } plots[] = {
      {2, "group 7: efficiency old and new", {"old: 85 V AC in, 5 V out"}},
      {3, "group 141: efficiency old and new", {"old: 85 V AC in, 5 V out", "new: 85 V AC in, 5 V out"}},
      {4, "group 150: efficiency old and new", {"old: 85 V AC in, 5 V out"}},
      {5, "group 170: efficiency old and new", {"new: 85 V AC in, 5 V out"}},
      {6, "group 180: efficiency old and new", {"old: 85 V AC in, 5 V out", "new: 85 V AC in, 5 V out"}},
  };
  for (const auto& plot : plots) {
    EXPECT_EQ(plot.title, data[plot.index]["title"]);
    std::vector<std::string> curves;
    for (const Json& series : data[plot.index]["series"]) curves.push_back(series["label"]);
    EXPECT_EQ(plot.curves, curves) << plot.title;
  }
  // Group 141's new curve holds both new points: ID 1 at 1.5 W with 78 and ID 2 at 3.0 W with
  // 82.5.
  EXPECT_EQ(R"([[1.5,78.0],[3.0,82.5]])", data[3]["series"][1]["points"].dump());
  // A changed row starts with its ID key, then the field name and the old and new values as
  // ExactText writes them.
  EXPECT_EQ(R"([[2,"Efficiency","80","82.5"],[6,"Name","\"D\"","\"D2\""]])", data[7]["rows"].dump());
}

TEST_F(DbDiffReportTest, MarkupInNamesAndFilesIsShownNotRun) {
  // A name that would close the data element and open a script of its own.
  const std::string hostile = "</script><script>alert(1)</script><b>";
  Compare({Point(1, 141, "A", 78)}, {Point(1, 141, hostile, 78), Point(2, 141, hostile, 80)});
  diff.after.name = hostile;
  const std::string html = MakeDbDiffReport(diff);
  EXPECT_EQ(std::string::npos, html.find("<script>alert"));
  EXPECT_NE(std::string::npos, html.find("<td>&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;&lt;b&gt;</td>"));
  const std::vector<Json> data = PageData(html);
  // The added record, the group's plot, the changed name.
  ASSERT_EQ(3u, data.size());
  // Inside the data the name reads back exactly as given.
  EXPECT_EQ(hostile, data[0]["rows"][0][2]);
  EXPECT_EQ("\"" + hostile + "\"", data[2]["rows"][0][3]);
}
}  // namespace
