#include "services/db_diff.h"

#include <iostream>

#include "services/input_file.h"
#include "services/item_diff.h"
#include "services/messages.h"

namespace {
struct LoadedRecords {
  FileForm form;
  std::vector<DiffItem> items;
};

LoadedRecords RecordsOf(const DbKind& kind, const InputFile& file) {
  LoadOutcome outcome;
  std::unique_ptr<IQorAbstractDB> db = LoadDatabase(kind, file, outcome);
  const std::string partial = PartialText(file.Name(), outcome);
  if (!partial.empty()) Warn(partial + "; what it refused is not compared");
  LoadedRecords loaded{outcome.file, {}};
  kind.forEach(*db, [&kind, &loaded](const IQorAbstractRecord& record) {
    DiffItem item{Json::object(), std::string(), Json::object(), {}};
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

Json Side(const InputFile& file, const LoadedRecords& loaded) {
  return {{"file", file.Name()}, {"form", FormName(loaded.form.form)}, {"records", loaded.items.size()}};
}
}  // namespace

bool DiffDatabaseFiles(const DbKind& kind, const InputFile& file1, const InputFile& file2, OutputFormat format) {
  const LoadedRecords before = RecordsOf(kind, file1);
  const LoadedRecords after = RecordsOf(kind, file2);
  const Differences differences = CompareItems(before.items, after.items);
  if (format == OutputFormat::kJson) {
    Json document = {{"kind", kind.name}, {"old", Side(file1, before)}, {"new", Side(file2, after)},
                     {"equal", differences.Empty()}};
    document.update(DifferencesJson(differences));
    WriteJson(std::cout, document);
    return differences.Empty();
  }
  PrintDifferences(std::cout, differences);
  std::cout << file1.Name() << " and " << file2.Name() << ": ";
  if (differences.Empty()) {
    std::cout << "the same " << before.items.size() << " records\n";
  } else {
    std::cout << DifferenceCounts(differences) << " of " << before.items.size() << " and " << after.items.size()
              << " records\n";
  }
  return differences.Empty();
}
