/*
 * Compares two item lists by key, pairing each earlier item with the first unpaired later item of
 * the same key, and sorts them into removed, added and changed, the last with a list of field
 * changes. The Differences returned hold pointers into both input vectors, which must outlive it.
 * PrintDifferences, DifferencesJson and DifferenceCounts render the same result as text lines, a
 * JSON document and a one-line count.
 */
#include "services/item_diff.h"

#include <cmath>
#include <deque>
#include <set>

namespace {
bool SameValue(const Json& a, const Json& b) {
  const bool bothNumbers = a.is_number() && b.is_number();
  // Non-numbers and pairs of integers use Json equality; any pair with a floating value is
  // compared as doubles, so 1 equals 1.0, NaN equals NaN and 0.0 differs from -0.0.
  if (!bothNumbers || (a.is_number_integer() && b.is_number_integer())) return a == b;
  const double x = a.get<double>(), y = b.get<double>();
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  return x == y && std::signbit(x) == std::signbit(y);
}

std::vector<FieldChange> ChangedFields(const DiffItem& before, const DiffItem& after) {
  std::vector<FieldChange> changes;
  for (const auto& field : before.fields.items()) {
    const auto other = after.fields.find(field.key());
    // A field missing from the later item counts as null, so null before and missing after is no
    // change; fields only in the later item are never visited and give no change.
    const Json& now = other == after.fields.end() ? Json() : *other;
    if (SameValue(field.value(), now)) continue;
    const auto unit = before.units.find(field.key());
    // The unit comes from the earlier item only; empty when it has none for the field.
    changes.push_back({field.key(), field.value(), now, unit == before.units.end() ? "" : unit->second});
  }
  return changes;
}

// The fields of an item that its label does not already give.
std::string OtherFields(const DiffItem& item) {
  std::string text;
  for (const auto& field : item.fields.items()) {
    // When the key is an object holding the field's name, the field is skipped: key {"id":3} drops
    // field "id".
    if (item.key.contains(field.key())) continue;
    text += (text.empty() ? "" : ", ") + field.key() + " " + ExactText(field.value());
  }
  return text;
}

Json ItemJson(const DiffItem& item) { return {{"key", item.key}, {"label", item.label}, {"fields", item.fields}}; }
}  // namespace

Differences CompareItems(const std::vector<DiffItem>& before, const std::vector<DiffItem>& after) {
  std::map<std::string, std::deque<const DiffItem*>> unpaired;
  // Keys match by their dump text; items sharing a key queue up in their order in `after`.
  for (const DiffItem& item : after) unpaired[item.key.dump()].push_back(&item);
  Differences differences;
  std::set<const DiffItem*> paired;
  for (const DiffItem& item : before) {
    // An unseen key gets an empty queue here. With two earlier items of key K and one later one,
    // the first pairs and the second is removed.
    std::deque<const DiffItem*>& candidates = unpaired[item.key.dump()];
    if (candidates.empty()) {
      differences.removed.push_back(&item);
      continue;
    }
    const DiffItem* other = candidates.front();
    candidates.pop_front();
    // Later items are remembered by address so the loop below adds the unpaired ones in their
    // original order.
    paired.insert(other);
    std::vector<FieldChange> fields = ChangedFields(item, *other);
    if (!fields.empty()) differences.changed.push_back({&item, other, std::move(fields)});
  }
  for (const DiffItem& item : after) {
    if (paired.count(&item) == 0) differences.added.push_back(&item);
  }
  return differences;
}

std::string ExactText(const Json& value) {
  // A string is written as JSON, quoted and escaped, with invalid UTF-8 replaced, so a newline in
  // it shows as "\n" and quotes tell "" from nothing.
  if (value.is_string()) return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  return CellText(value);
}

void PrintDifferences(std::ostream& out, const Differences& differences) {
  // Removed items come first, then added, then changed, each group in input order.
  for (const DiffItem* item : differences.removed) out << "- " << item->label << ": " << OtherFields(*item) << '\n';
  for (const DiffItem* item : differences.added) out << "+ " << item->label << ": " << OtherFields(*item) << '\n';
  for (const ItemChange& change : differences.changed) {
    out << "~ " << change.before->label << '\n';
    for (const FieldChange& field : change.fields) {
      out << "    " << field.field << ": " << ExactText(field.before) << " -> " << ExactText(field.after)
          << (field.unit.empty() ? "" : " " + field.unit) << '\n';
    }
  }
}

Json DifferencesJson(const Differences& differences) {
  Json document = {{"removed", Json::array()}, {"added", Json::array()}, {"changed", Json::array()}};
  for (const DiffItem* item : differences.removed) document["removed"].push_back(ItemJson(*item));
  for (const DiffItem* item : differences.added) document["added"].push_back(ItemJson(*item));
  for (const ItemChange& change : differences.changed) {
    Json changes = Json::array();
    for (const FieldChange& field : change.fields) {
      changes.push_back({{"field", field.field},
                         {"old", field.before},
                         {"new", field.after},
                         {"unit", field.unit.empty() ? Json() : Json(field.unit)}});
    }
    // A changed entry carries the earlier item's key and label.
    document["changed"].push_back({{"key", change.before->key}, {"label", change.before->label}, {"changes", changes}});
  }
  return document;
}

std::string DifferenceCounts(const Differences& differences) {
  return std::to_string(differences.removed.size()) + " removed, " + std::to_string(differences.added.size()) +
         " added, " + std::to_string(differences.changed.size()) + " changed";
}
