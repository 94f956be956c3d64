/*
 * Loads two database files of one kind in any form, turns every record into a DiffItem, and hands
 * both lists to CompareItems. RecordsOf warns about what a load refused and carries on, so the
 * diff covers only accepted records. PrintDatabaseDiff writes either a JSON document or the table
 * form followed by a counts line.
 */
#include "services/db_diff.h"

#include <iostream>

#include "services/input_file.h"
#include "services/messages.h"

namespace {
DiffedFile RecordsOf(const DbKind& kind, const InputFile& file) {
  LoadOutcome outcome;
  std::unique_ptr<IQorAbstractDB> db = LoadDatabase(kind, file, outcome);
  const std::string partial = PartialText(file.Name(), outcome);
  if (!partial.empty()) Warn(partial + "; what it refused is not compared");
  DiffedFile loaded{file.Name(), outcome.file, {}};
  kind.forEach(*db, [&kind, &loaded](const IQorAbstractRecord& record) {
    DiffItem item{Json::object(), std::string(), Json::object(), {}};
    // Every field goes into fields. Only the first keyFields fields also form the key and the
    // label; with two key fields the label reads "<name> <value>, <name> <value>".
    for (size_t i = 0; i < kind.fields.size(); ++i) {
      const SDbField& field = kind.fields[i];
      const Json value = FieldJson(field, record);
      item.fields[field.name] = value;
      if (i >= kind.keyFields) continue;
      item.key[field.name] = value;
      item.label += (item.label.empty() ? "" : ", ") + std::string(field.name) + " " + ExactText(value);
    }
    loaded.items.push_back(std::move(item));
  });
  return loaded;
}

Json Side(const DiffedFile& file) {
  return {{"file", file.name}, {"form", FormName(file.form.form)}, {"records", file.items.size()}};
}
}  // namespace

std::unique_ptr<DatabaseDiff> DiffDatabaseFiles(const DbKind& kind, const InputFile& file1,
                                                const InputFile& file2) {
  auto diff = std::make_unique<DatabaseDiff>();
  diff->kind = &kind;
  diff->before = RecordsOf(kind, file1);
  diff->after = RecordsOf(kind, file2);
  // Filled last because differences point into before.items and after.items; the diff lives on the
  // heap so those vectors never move.
  diff->differences = CompareItems(diff->before.items, diff->after.items);
  return diff;
}

void PrintDatabaseDiff(const DatabaseDiff& diff, OutputFormat format) {
  const Differences& differences = diff.differences;
  if (format == OutputFormat::kJson) {
    Json document = {{"kind", diff.kind->name}, {"old", Side(diff.before)}, {"new", Side(diff.after)},
                     {"equal", differences.Empty()}};
    document.update(DifferencesJson(differences));
    WriteJson(std::cout, document);
    return;
  }
  PrintDifferences(std::cout, differences);
  std::cout << diff.before.name << " and " << diff.after.name << ": ";
  if (differences.Empty()) {
    // When nothing differs, the count printed is the old file's record count.
    std::cout << "the same " << diff.before.items.size() << " records\n";
  } else {
    std::cout << DifferenceCounts(differences) << " of " << diff.before.items.size() << " and "
              << diff.after.items.size() << " records\n";
  }
}
