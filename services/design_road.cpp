/*
 * Loads the database folder and the picture databases, turning every message box they show into a
 * one-line warning, names enumeration values together with their numbers, and writes a road
 * command's facts and table. Each Fact carries both sides: a label and text for reading and a key
 * and value for JSON. WriteReport chooses the side by the output format.
 */
#include "services/design_road.h"

#include <algorithm>

#include "components/picture_db.h"
#include "framework/accessors.h"
#include "framework/enumeration_names.h"
#include "module/startup_load.h"
#include "services/database_load.h"
#include "services/design_file.h"
#include "services/folder_check.h"
#include "services/input_error.h"
#include "services/input_file.h"

LoadedDatabases LoadDatabases(const std::string& folder) {
  LoadedDatabases loaded{DatabaseFolder(folder), {}};
  // Messages are kept whether or not the load succeeds.
  const CapturedLoad load = LoadFolderCapturing(loaded.folder);
  for (const ShownMessage& message : load.messages) loaded.messages.push_back(OneLine(message.text));
  // The folder check is run only after a failed load; an empty explanation adds no message.
  const std::string explanation = load.loaded ? std::string() : StartupExplanation(loaded.folder.str());
  if (!explanation.empty()) loaded.messages.push_back("explained by the folder check: " + explanation);
  return loaded;
}

namespace {
// Written once for both picture databases, which share GetCount and Load.
template <typename PictureDB>
void RequirePictures(PictureDB* pictures, std::vector<std::string>& warnings) {
  if (pictures == nullptr) throw InputError("(pictures)", "the module holds none");
  // A database that already holds pictures is left as it is and not loaded a second time.
  if (pictures->GetCount() > 0) return;
  MessageCapture capture;
  pictures->Load();
  for (const ShownMessage& message : capture.Messages()) warnings.push_back(OneLine(message.text));
}
}  // namespace

void LoadPictureDatabases(std::vector<std::string>& warnings) {
  RequirePictures(GetDesignPictDB(), warnings);
  RequirePictures(GetCompPictDB(), warnings);
}

namespace {
std::string NamedValue(const CString& name, int value) {
  // A value without a name reads, for example, "unknown (14)".
  return (name.IsEmpty() ? std::string("unknown") : name.str()) + " (" + std::to_string(value) + ")";
}
}  // namespace

std::string FamilyText(EFamilyType family) { return NamedValue(GetFamilyString(family), family); }

std::string PackageText(EPackageType package) { return NamedValue(GetPackageString(package), package); }

std::string OptimText(EOptimType optim) { return NamedValue(GetOptimString(optim), optim); }

Fact NamedValueFact(const char* label, const CString& name, int value) {
  Json named = Json::object();
  named["value"] = value;
  // The number is always present; the name is JSON null when there is none.
  named["name"] = name.IsEmpty() ? Json() : Json(name.str());
  return {label, NamedValue(name, value), label, named};
}

std::vector<Fact> DesignFileFacts(const std::string& file, DesignForm form) {
  const char* name = DesignFormName(form);
  // The second fact has no label, so only JSON shows it; reading gets "design: a.qdb (binary
  // design archive)".
  return {{"design", file + " (" + name + ")", "file", file}, {"", "", "form", name}};
}

void WriteReport(std::ostream& out, const std::vector<Fact>& facts, const Table& table, OutputFormat format,
                 const char* rowsKey, const std::vector<std::string>& warnings) {
  if (format == OutputFormat::kJson) {
    Json document = Json::object();
    // A later fact with the same key replaces an earlier one.
    for (const Fact& fact : facts) document[fact.key] = fact.value;
    document["warnings"] = warnings;
    WriteTable(out, table, format, document, rowsKey);
    return;
  }
  if (format == OutputFormat::kTable) {
    size_t width = 0;
    // Labels "design" (6) and "output power" (12) give width 12, so "design:" is followed by 8
    // spaces and "output power:" by 2, lining up the texts.
    for (const Fact& fact : facts) width = std::max(width, fact.label.size());
    for (const Fact& fact : facts) {
      if (fact.label.empty()) continue;
      out << fact.label << ':' << std::string(width - fact.label.size() + 2, ' ') << fact.text << '\n';
    }
    // A table without rows ends the report after the facts, with no blank line and no header.
    if (table.rows.empty()) return;
    out << '\n';
  }
  // CSV arrives here directly, so it gets no facts.
  WriteTable(out, table, format, Json(), rowsKey);
}
