// qordata design select: the user's pick of a device and a core copied into a
// design, as the host copies it, and the design saved.
#include <iostream>
#include <map>

#include "cli/design_road_commands.h"
#include "cli/exit_status.h"
#include "components/comp_db.h"
#include "components/trf_db.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "framework/locale_guard.h"
#include "platform/code_page.h"
#include "services/db_kind.h"
#include "services/design_file.h"
#include "services/design_road.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "services/messages.h"

namespace {
// A variable as it stood before the selection: the raw value and text are what ChangesSince
// compares, and the formatted string is what it prints in the "before" column.
struct Shown {
  double value;
  CString text;
  CString formatted;
};

// Walks every record of the design and keys a snapshot by record ID, so a later record with the
// same ID replaces an earlier one. Format code 101 is the same one ChangesSince uses for the
// "after" column, so both columns read alike.
std::map<uint32_t, Shown> ValuesOf(const CUserRecDB& design) {
  std::map<uint32_t, Shown> values;
  CUserRecDB::RecordIterator it;
  for (CUDFRecord* r = design.GetFirstRecord(it); r != nullptr; r = design.GetNextRecord(it)) {
    values[r->m_nID] = {r->m_dValue, r->m_strValueText, r->GetFormattedString(101)};
  }
  return values;
}

// Every variable whose value or text differs from `before`, as the design shows it.
Table ChangesSince(const std::map<uint32_t, Shown>& before, const CUserRecDB& design) {
  // The header row names the four columns; rows start empty and get one entry per changed
  // variable.
  Table changes{{"ID", "variable", "before", "after"}, {}};
  CUserRecDB::RecordIterator it;
  for (CUDFRecord* r = design.GetFirstRecord(it); r != nullptr; r = design.GetNextRecord(it)) {
    auto old = before.find(r->m_nID);
    // A record with no snapshot is skipped, so a variable that appears only after the save gets no
    // row.
    if (old == before.end()) continue;
    // A row needs the value or the text to differ. For example, a value of 3.0 with text "A" both
    // before and after is skipped, even if its formatted string would print differently.
    if (old->second.value == r->m_dValue && old->second.text == r->m_strValueText) continue;
    // The ID is narrowed to int for the table, and names and formatted texts go from the host code
    // page to UTF-8.
    changes.rows.push_back({static_cast<int>(r->m_nID), qordata::HostToUtf8(r->m_strName.str()),
                            qordata::HostToUtf8(old->second.formatted.str()),
                            qordata::HostToUtf8(r->GetFormattedString(101).str())});
  }
  return changes;
}

// The kind name must be one FindDbKind knows, because its result is dereferenced unchecked. The
// path is the loaded folder's text followed by that kind's file name.
std::string DatabaseFile(const LoadedDatabases& databases, const char* kind) {
  return databases.folder.str() + KindFileName(*FindDbKind(kind));
}

CQorCompRec* FindDevice(const LoadedDatabases& databases, int id) {
  // A missing global component database and a missing ID both end in the same InputError naming
  // the "jax" file. For example, ID 42 gives "has no device 42".
  CQorCompRec* device = GetCompDB() ? GetCompDB()->Find(id) : nullptr;
  if (device == nullptr) throw InputError(DatabaseFile(databases, "jax"), "has no device " + std::to_string(id));
  return device;
}

CTrfRecord* FindCore(const LoadedDatabases& databases, int id) {
  // This is the same lookup as FindDevice, but in the global transformer database, and the error
  // names the "trf" file.
  CTrfRecord* core = GetTransDB() ? GetTransDB()->Find(id) : nullptr;
  if (core == nullptr) throw InputError(DatabaseFile(databases, "trf"), "has no core " + std::to_string(id));
  return core;
}

// The design keeps its family and package whatever device is copied into it.
void WarnOfOtherFamily(const CQorCompRec& device, CUserRecDB& design, std::vector<std::string>& warnings) {
  // The warning is raised only when the family or the package differs; when both match, nothing is
  // added.
  if (device.m_eFamily == design.GetFamily() && device.GetPackage() == design.GetPackage()) return;
  warnings.push_back("device " + std::to_string(device.m_nID) + " " + qordata::HostToUtf8(device.m_strName.str()) +
                     " is of family " + FamilyText(device.m_eFamily) + ", package " + PackageText(device.GetPackage()) +
                     "; the design stays family " + FamilyText(design.GetFamily()) + ", package " +
                     PackageText(design.GetPackage()));
}
}  // namespace

// Both databases are loaded, and any requested device or core is looked up, before the design
// changes. An unknown ID therefore throws before anything is saved or written.
int SelectDesignComponents(const DesignSelectOptions& options) {
  CUserRecDB design;
  const DesignForm form = LoadDesign(design, InputFile(options.file));
  const LoadedDatabases databases = LoadDatabases(options.folder);
  // The messages from loading the databases open the warning list; a family warning may follow
  // them.
  std::vector<std::string> warnings = databases.messages;
  // When the option was not given, a null pointer is passed on to the save below in place of a
  // device.
  CQorCompRec* device = options.pickDevice ? FindDevice(databases, options.device) : nullptr;
  CTrfRecord* core = options.pickCore ? FindCore(databases, options.core) : nullptr;
  if (device != nullptr) WarnOfOtherFamily(*device, design, warnings);

  // The values the selection prints into the design's texts take a point.
  CQorCLocale cLocale;
  // The snapshot is taken after the locale guard is in place and before the saves, so the before
  // and after texts are formatted under the same locale.
  const std::map<uint32_t, Shown> before = ValuesOf(design);
  // The device is saved before the core. Both saves fall between the snapshot and ChangesSince, so
  // the table covers what both of them changed.
  design.SaveJAXRecord(device, 0);
  design.SaveTRFRecord(core, 0);
  const Table changes = ChangesSince(before, design);
  // The output form is chosen from the output file's name, not from the form the design was read
  // in.
  WriteDesign(design, FormOfName(options.out), options.out);

  // The facts start with those of the input file and its form; the device, core and change count
  // are appended in that order.
  std::vector<Fact> facts = DesignFileFacts(options.file, form);
  if (device != nullptr) {
    facts.push_back({"device", std::to_string(device->m_nID) + " " + qordata::HostToUtf8(device->m_strName.str()),
                     "device", device->m_nID});
  }
  if (core != nullptr) {
    facts.push_back({"core", std::to_string(core->m_nID) + " " + qordata::HostToUtf8(core->m_strCoreType.str()), "core",
                     core->m_nID});
  }
  // The count is the number of table rows, which is the number of variables whose value or text
  // changed.
  facts.push_back({"changed", std::to_string(changes.rows.size()) + " variables", "changed", changes.rows.size()});
  Warn(warnings);
  WriteReport(std::cout, facts, changes, OutputFormat::kTable, "", warnings);
  // This confirms the written file and its form.
  std::cout << "wrote " << options.out << " (" << DesignFormName(FormOfName(options.out)) << ")\n";
  return kExitSuccess;
}
