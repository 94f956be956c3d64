/*
 * Builds the db diff HTML page from a DatabaseDiff: a summary sentence, a table of the two files,
 * sections for the removed and added records, and a table with one row per changed field. For the
 * "elf" kind, the changed section also gets, ahead of its table, one plot for each device group
 * that any difference touches. Each of those plots draws curves from the complete old and new
 * record lists, not just from the records that differ.
 */
#include "services/report/db_diff_report.h"

#include <cmath>
#include <map>
#include <set>

#include "framework/locale_guard.h"
#include "services/report/db_report.h"
#include "services/report/html_page.h"

namespace {
double NumberOf(const DiffItem& item, const char* field) {
  const auto value = item.fields.find(field);
  // A missing or non-numeric field gives not-a-number, which fails isfinite in ChangedGroups and
  // never equals a group in AddCurves, so such a point stays out of every plot.
  return value != item.fields.end() && value->is_number() ? value->get<double>() : std::nan("");
}

// The groups that lost, gained or changed a point, under their old group and
// their new one.
std::set<double> ChangedGroups(const Differences& differences) {
  // Both sides of a changed pair count, so a point moved from group 7 to group 141 puts both
  // groups on the page.
  std::vector<const DiffItem*> touched(differences.removed);
  touched.insert(touched.end(), differences.added.begin(), differences.added.end());
  for (const ItemChange& change : differences.changed) {
    touched.push_back(change.before);
    touched.push_back(change.after);
  }
  std::set<double> groups;
  for (const DiffItem* item : touched) {
    const double group = NumberOf(*item, "GID");
    // The set sorts the groups and drops repeats, so the plots come in ascending group order, for
    // example 7, 141, 150.
    if (std::isfinite(group)) groups.insert(group);
  }
  return groups;
}

// A curve for each input and output voltage of the group's points of one side.
void AddCurves(PlotData& plot, const std::vector<DiffItem>& points, double group, const std::string& side) {
  // Keyed by the label, not the voltages: a voltage may be not-a-number, which orders nothing.
  std::map<std::string, PlotSeries> curves;
  for (const DiffItem& point : points) {
    if (NumberOf(point, "GID") != group) continue;
    // Points that share both voltages form one curve; the side prefix keeps an old and a new curve
    // with the same voltages apart on one plot.
    const std::string label = side + ": " + EfficiencyConditions(NumberOf(point, "VACMin"), NumberOf(point, "VOut"));
    PlotSeries& curve = curves[label];
    curve.label = label;
    // Points keep the order of the list rather than being sorted by power.
    curve.points.emplace_back(NumberOf(point, "POut"), NumberOf(point, "Efficiency"));
  }
  for (auto& entry : curves) plot.series.push_back(std::move(entry.second));
}

void ChangedGroupPlots(HtmlPage& page, const DatabaseDiff& diff) {
  for (const double group : ChangedGroups(diff.differences)) {
    // The group is a double, and CellText prints 141.0 as "141".
    PlotData plot{"group " + CellText(group) + ": efficiency old and new", "output power (W)", "efficiency (%)",
                  true, {}, {}};
    AddCurves(plot, diff.before.items, group, "old");
    AddCurves(plot, diff.after.items, group, "new");
    page.Plot(plot);
  }
}

Table ItemsTable(const DbKind& kind, const std::vector<const DiffItem*>& items) {
  Table table;
  for (const SDbField& field : kind.fields) table.columns.push_back(field.name);
  for (const DiffItem* item : items) {
    std::vector<Json> row;
    // The cells follow the item's own field order and sit under the kind's field names by
    // position.
    for (const auto& field : item->fields.items()) row.push_back(field.value());
    table.rows.push_back(std::move(row));
  }
  return table;
}

// A row for each changed field, after the record's key; old and new values as
// the tool's listing writes them, so that a text shows in quotes.
Table ChangesTable(const DbKind& kind, const std::vector<ItemChange>& changes) {
  Table table;
  // The kind's first keyFields fields name the key columns, which each row fills from the old
  // item's key.
  for (size_t i = 0; i < kind.keyFields; ++i) table.columns.push_back(kind.fields[i].name);
  table.columns.insert(table.columns.end(), {"field", "old", "new"});
  for (const ItemChange& change : changes) {
    for (const FieldChange& field : change.fields) {
      std::vector<Json> row;
      for (const auto& key : change.before->key.items()) row.push_back(key.value());
      // ExactText quotes text, so a name change shows as "D" and "D2", while numbers stay bare, as
      // in 80 and 82.5.
      row.insert(row.end(), {field.field, ExactText(field.before), ExactText(field.after)});
      table.rows.push_back(std::move(row));
    }
  }
  return table;
}

// For example, 1 gives "1 record" and 0 gives "0 records".
std::string Records(size_t count) { return std::to_string(count) + (count == 1 ? " record" : " records"); }

void AddItems(HtmlPage& page, const DbKind& kind, const char* id, const char* title,
              const std::vector<const DiffItem*>& items) {
  page.Section(id, std::string(title) + ": " + Records(items.size()));
  if (!items.empty()) page.DataTable(ItemsTable(kind, items), "", id, kind.keyFields);
}
}  // namespace

std::string MakeDbDiffReport(const DatabaseDiff& diff) {
  CQorCLocale cLocale;
  const DbKind& kind = *diff.kind;
  const Differences& differences = diff.differences;
  HtmlPage page("Database diff: " + diff.before.name + " against " + diff.after.name);
  // For example, "2 removed, 1 added, 2 changed of 5 records and 4 records.", or "The same 5
  // records." when nothing differs.
  page.Paragraph(differences.Empty() ? "The same " + Records(diff.before.items.size()) + "."
                                     : DifferenceCounts(differences) + " of " + Records(diff.before.items.size()) +
                                           " and " + Records(diff.after.items.size()) + ".",
                 "summary");
  Table files{{"", "file", "form", "records"}, {}};
  files.rows.push_back({"old", diff.before.name, FormName(diff.before.form.form), diff.before.items.size()});
  files.rows.push_back({"new", diff.after.name, FormName(diff.after.form.form), diff.after.items.size()});
  page.TableOf(files, std::string(kind.description) + " (" + kind.name + ")");
  AddItems(page, kind, "removed", "Removed", differences.removed);
  AddItems(page, kind, "added", "Added", differences.added);
  // The changed heading always appears, even when nothing changed; its table appears only when
  // something did.
  page.Section("changed", "Changed: " + Records(differences.changed.size()));
  // Plots exist only for the efficiency kind, and they sit under the changed heading ahead of its
  // table.
  if (std::string(kind.name) == "elf") ChangedGroupPlots(page, diff);
  if (!differences.changed.empty()) {
    page.DataTable(ChangesTable(kind, differences.changed), "", "changed", kind.keyFields);
  }
  return page.Html();
}
