// Differences between two lists of items, field by field on exact values: what
// `db diff` (records) and `design diff` (variables) print, and what `design
// convert` warns of when a form cannot hold a design.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "services/output.h"

// One item of a list: a database record, a design variable.
struct DiffItem {
  Json key;           // an object of the fields that pair it with an item of the other list
  std::string label;  // how the output names it: "ID 12", "5 VO"
  Json fields;        // an object of every field, in order
  std::map<std::string, std::string> units;  // the unit of a field, where it has one
};

struct FieldChange {
  std::string field;
  Json before;
  Json after;
  std::string unit;  // empty when the field has none
};

struct ItemChange {
  const DiffItem* before;
  const DiffItem* after;
  std::vector<FieldChange> fields;
};

// Pointers into the two lists compared, which must outlive this.
struct Differences {
  std::vector<const DiffItem*> removed;  // only in the first list, in its order
  std::vector<const DiffItem*> added;    // only in the second list, in its order
  std::vector<ItemChange> changed;       // in the order of the first list
  bool Empty() const { return removed.empty() && added.empty() && changed.empty(); }
};

// Pairs the items of the two lists by key (the n-th item of a key in one list
// with the n-th of that key in the other) and compares the fields of each pair.
// Two values are the same when they are equal as JSON values, except that
// numbers are the same only as the same double: not-a-number is the same as
// not-a-number, and 0 is not the same as -0.
Differences CompareItems(const std::vector<DiffItem>& before, const std::vector<DiffItem>& after);

// A value as it is: a number in the shortest form that reads back as the same
// double, a text in double quotes with JSON escapes, a flag as yes or no.
std::string ExactText(const Json& value);

// The differences as lines: "- <label>: <fields>" for a removed item, "+ ..."
// for an added one, and "~ <label>" for a changed one followed by a line
// "    <field>: <old> -> <new> [<unit>]" for each changed field.
void PrintDifferences(std::ostream& out, const Differences& differences);

// The differences as JSON: "removed" and "added" list the items (key, label,
// fields), "changed" each changed item (key, label) with its "changes" (field,
// old, new, unit).
Json DifferencesJson(const Differences& differences);

// "1 removed, 0 added, 2 changed".
std::string DifferenceCounts(const Differences& differences);
