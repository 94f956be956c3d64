// qordata info and qordata pictures: the whole database folder as the start-up
// load sees it, and the module's pictures.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "cli/command.h"
#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/opl_table.h"
#include "components/picture_db.h"
#include "components/trf_db.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "framework/enumeration_names.h"
#include "framework/fs_exist.h"
#include "module/startup_load.h"
#include "platform/archive.h"
#include "platform/bitmap.h"
#include "platform/bmp_codec.h"
#include "platform/message_box.h"
#include "services/database_load.h"
#include "services/db_kind.h"
#include "services/file_args.h"
#include "services/folder_check.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "services/output.h"

namespace {
// This last-error code counts as "loaded, with refusals" rather than a failure, but only for steps
// called with validationWarns.
constexpr int kValidationError = 77;

std::string VersionOf(IQorAbstractDB& db) {
  CString version;
  // "-" stands in the version column when the database gives no header version.
  return db.GetHeaderVersion(version) ? version.str() : std::string("-");
}

// The rows of `qordata info`, made in the order of the start-up load. Once a
// step has ended the load, the databases after it were never read.
class LoadReport {
 public:
  explicit LoadReport(const CString& folder) : m_folder(folder) {}

  // One database file of the folder loaded into its global instance.
  void File(const char* kindName, IQorAbstractDB* db, bool validationWarns) {
    // The kind name must be known to FindDbKind, because its result is dereferenced unchecked.
    const DbKind& kind = *FindDbKind(kindName);
    const std::string path = m_folder.str() + KindFileName(kind);
    if (db == nullptr || !Step(CQorFSExist::FileExists(path.c_str()), db->GetLastError(), validationWarns)) {
      Add(kind.description, KindFileName(kind), FormOf(kind, path), Json(), Json(), m_status);
      return;
    }
    // Only a step Step judged loaded gets its version and record count; other rows leave both
    // empty.
    Add(kind.description, KindFileName(kind), FormOf(kind, path), VersionOf(*db), db->GetRecCount(), m_status);
  }

  // The limit definitions and the power intervals, loaded together into the
  // limit table: both must exist, and one verdict covers both.
  void LimitFiles(COPLTable* table) {
    const DbKind& definitions = *FindDbKind("opl");
    const DbKind& intervals = *FindDbKind("pil");
    const std::string oplPath = m_folder.str() + KindFileName(definitions);
    const std::string pilPath = m_folder.str() + KindFileName(intervals);
    const bool oplExists = CQorFSExist::FileExists(oplPath.c_str());
    const bool pilExists = CQorFSExist::FileExists(pilPath.c_str());
    // The stopped flag is read before Step, because Step sets it when this very step ends the
    // load.
    const bool wasStopped = m_stopped;
    // The limit step always tolerates refusals, and it fails as "missing" unless both files exist.
    const bool loaded = Step(oplExists && pilExists, table ? table->GetLastError() : 0, true);
    std::string oplStatus = m_status, pilStatus = m_status;
    // When this step stops the load for a missing file, the one verdict is split between the two
    // rows. With the opl file present and the pil file absent, opl is "not loaded" and pil is
    // "missing". With both absent, opl is "missing" and pil is "not loaded".
    if (!wasStopped && !loaded && (!oplExists || !pilExists)) {
      oplStatus = oplExists ? "not loaded" : "missing";
      pilStatus = !oplExists ? "not loaded" : "missing";
    }
    Json oplVersion, oplRecords, pilVersion, pilRecords;
    if (loaded && table != nullptr) {
      // Versions and record counts are filled in only when the step loaded; the definitions
      // version comes from reading the file again.
      DefinitionsSummary(definitions, oplPath, oplVersion);
      oplRecords = table->GetCount();
      pilVersion = VersionOf(*table->GetPowerLimDB());
      pilRecords = table->GetPowerLimDB()->GetRecCount();
    }
    Add(definitions.description, KindFileName(definitions), FormOf(definitions, oplPath), oplVersion, oplRecords,
        oplStatus);
    Add(intervals.description, KindFileName(intervals), FormOf(intervals, pilPath), pilVersion, pilRecords,
        pilStatus);
  }

  // What the module has built in: the default template, whose failure ends the
  // load, and the pictures, whose failures are warnings.
  void BuiltIn(const char* what, const char* form, Json version, int records, bool fatal) {
    // A built-in part with no records is "failed" unless the load had already stopped. Only a
    // fatal one sets the stopped flag, which turns every later step into "not loaded". A failed
    // picture database leaves the load running.
    if (m_stopped || records == 0) {
      Add(what, "(built in)", form, Json(), Json(), m_stopped ? "not loaded" : "failed");
      m_stopped = m_stopped || fatal;
      return;
    }
    Add(what, "(built in)", form, version, records, "loaded");
  }

  const Table& GetTable() const { return m_table; }

 private:
  // Judges one step; true when its database was loaded (perhaps with refusals).
  bool Step(bool exists, int code, bool validationWarns) {
    // Once stopped, the load reads nothing more, so every later step is reported as "not loaded".
    if (m_stopped) {
      m_status = "not loaded";
      return false;
    }
    if (!exists) {
      m_status = "missing";
    } else if (code > 0 && !(validationWarns && code == kValidationError)) {
      m_status = "failed";
    } else {
      // A code of zero or below counts as a clean load.
      m_status = code > 0 ? "loaded, with refusals" : "loaded";
      return true;
    }
    m_stopped = true;
    return false;
  }

  static Json FormOf(const DbKind& kind, const std::string& path) {
    // The form column is empty when the file is absent or when form detection throws InputError.
    if (!CQorFSExist::FileExists(path.c_str())) return Json();
    try {
      return FormName(DetectForm(kind, InputFile(path)).form);
    } catch (const InputError&) {
      return Json();
    }
  }

  // The limit table keeps no header of the definitions file, so it is read once more.
  static void DefinitionsSummary(const DbKind& kind, const std::string& path, Json& version) {
    try {
      LoadOutcome outcome;
      // The outcome of this second load is ignored; only the header version is taken from it.
      std::unique_ptr<IQorAbstractDB> db = LoadDatabase(kind, InputFile(path), outcome);
      version = VersionOf(*db);
    } catch (const InputError&) {
      version = Json();
    }
  }

  void Add(const std::string& what, const std::string& file, Json form, Json version, Json records,
           const std::string& status) {
    m_table.rows.push_back({what, file, form, version, records, status});
  }

  CString m_folder;
  bool m_stopped = false;
  std::string m_status;
  Table m_table{{"database", "file", "form", "version", "records", "status"}, {}};
};

// What a user should know of a block the load could not open: the likeliest
// cause is a key other than the one the files were packed with.
std::string IncompatibleNote(const std::vector<ShownMessage>& shown) {
  // The first message that contains the text produces the note, which ends with the cipher key in
  // use. With no such message the note is empty.
  for (const ShownMessage& message : shown) {
    if (message.text.find("Incompatible database version") == std::string::npos) continue;
    return "\"Incompatible database version\" is a block of another module version, or one enciphered with "
           "another key than " +
           CipherKeyInUse();
  }
  return std::string();
}

struct FolderOptions {
  std::string folder;
  std::string format = "table";
};

int FolderInfo(const FolderOptions& options) {
  const CString folder = DatabaseFolder(options.folder);
  // The folder is loaded first, with the messages it shows captured. The report then reads the
  // global instances that load left behind.
  const CapturedLoad load = LoadFolderCapturing(folder);
  const std::vector<ShownMessage>& shown = load.messages;
  const bool loaded = load.loaded;

  LoadReport report(folder);
  // These calls must follow the start-up load's order, because the stopped flag carries from each
  // step to the next. A failed default template therefore marks everything after it "not loaded".
  report.File("err", GetErrorDB(), false);
  CUserRecDB* design = GetUdfDB();
  report.BuiltIn("default template", "text", design ? Json(VersionOf(*design)) : Json(),
                 design ? design->GetRecCount() : 0, true);
  report.File("cap", GetCapacityDB(), false);
  report.File("jax", GetCompDB(), false);
  report.File("elf", GetEffDB(), true);
  report.File("trf", GetTransDB(), false);
  report.LimitFiles(GetOPLDB());
  report.BuiltIn("design pictures", "-", Json(), GetDesignPictDB() ? GetDesignPictDB()->GetCount() : 0, false);
  report.BuiltIn("component pictures", "-", Json(), GetCompPictDB() ? GetCompPictDB()->GetCount() : 0, false);

  const std::string note = IncompatibleNote(shown);
  // The load's messages name a file; the folder check names the record and field at fault.
  const std::string explanation = loaded ? std::string() : StartupExplanation(folder.str());
  const OutputFormat format = ParseOutputFormat(options.format);
  if (format == OutputFormat::kJson) {
    Json document;
    document["folder"] = folder.str();
    document["loaded"] = loaded;
    document["databases"] = RowsAsJson(report.GetTable());
    document["messages"] = Json::array();
    for (const ShownMessage& message : shown) {
      // Each captured message becomes an object with its icon kind and its full text.
      document["messages"].push_back({{"kind", IconName(message.type)}, {"text", message.text}});
    }
    document["note"] = note.empty() ? Json() : Json(note);
    document["explained_by"] = explanation.empty() ? Json() : Json(explanation);
    WriteJson(std::cout, document);
  } else {
    // The folder line, the messages, the note and the result line appear only in table format.
    // Other non-JSON formats print the bare table.
    if (format == OutputFormat::kTable) std::cout << "folder: " << folder.str() << '\n';
    WriteTable(std::cout, report.GetTable(), format, Json(), "");
    if (format == OutputFormat::kTable) {
      for (const ShownMessage& message : shown) {
        std::cout << "message (" << IconName(message.type) << "):\n";
        // A message of several lines is printed one line at a time, each indented four spaces.
        std::istringstream lines(message.text);
        for (std::string line; std::getline(lines, line);) std::cout << "    " << line << '\n';
      }
      if (!note.empty()) std::cout << "note: " << note << '\n';
      if (!explanation.empty()) std::cout << "explained by: " << explanation << '\n';
      std::cout << "result: " << (loaded ? "loaded" : "load failed") << '\n';
    }
  }
  // The exit status follows the load alone, whatever the rows say.
  return loaded ? kExitSuccess : kExitFound;
}

struct PictureOptions {
  std::string folder;
};

// Which keys of the loaded picture databases show each bitmap.
struct PictureUse {
  // The counts are how many lookup keys of each picture database resolve to this resource;
  // `bitmap` is the last one found.
  int designKeys = 0;
  int componentKeys = 0;
  const QorBitmap* bitmap = nullptr;
};

// Packages are bit sets over five bits, so every key is among these.
constexpr int kPackageValues = 32;

void CollectUses(const CDesignPictDB& design, const CCompPictDB& component, std::map<unsigned, PictureUse>& uses) {
  // Each listed family is crossed with the 32 package values. Design keys are tried once with the
  // first member 0 and once with 1, and component keys once per pair.
  CDWordArray families;
  GetFamilyList(families);
  for (int f = 0; f < families.GetSize(); ++f) {
    const auto family = static_cast<EFamilyType>(families[f]);
    for (int p = 0; p < kPackageValues; ++p) {
      const auto package = static_cast<EPackageType>(p);
      for (int dc = 0; dc <= 1; ++dc) {
        if (CPictureRecord* record = design.Find({dc, family, package})) {
          // Only the low 16 bits of the resource ID are used as the key, so keys that share a
          // picture add to one entry.
          PictureUse& use = uses[record->GetResourceID() & 0xFFFFu];
          ++use.designKeys;
          use.bitmap = qordata::PictureOf(record->GetBitmap());
        }
      }
      if (CPictureRecord* record = component.Find({family, package})) {
        PictureUse& use = uses[record->GetResourceID() & 0xFFFFu];
        ++use.componentKeys;
        use.bitmap = qordata::PictureOf(record->GetBitmap());
      }
    }
  }
}

int ExportPictures(const PictureOptions& options) {
  // The output folder is made before anything is loaded, so a folder that cannot be made stops the
  // command first.
  MakeFolders(options.folder);
  CDesignPictDB design;
  CCompPictDB component;
  // These are local picture databases loaded here, not the global instances that FolderInfo reads.
  design.Load();
  component.Load();
  std::map<unsigned, PictureUse> uses;
  CollectUses(design, component, uses);

  Table table{{"file", "width", "height", "design keys", "component keys"}, {}};
  // Resource IDs are 16 bits wide: every embedded picture is among them, used
  // by a picture database or not.
  for (unsigned id = 0; id <= 0xFFFFu; ++id) {
    auto found = uses.find(id);
    std::unique_ptr<QorBitmap> loaded;
    // A bitmap found through a picture database is used as it is. Otherwise the resource is
    // loaded, and `loaded` owns it until the end of this pass.
    const QorBitmap* bitmap = found != uses.end() ? found->second.bitmap : nullptr;
    if (bitmap == nullptr) {
      loaded = qordata::LoadBitmapResource(id);
      bitmap = loaded.get();
    }
    // IDs with no picture produce neither a file nor a row.
    if (bitmap == nullptr) continue;
    // For example, folder "out" and ID 301 give "out/301.bmp".
    const std::string path = options.folder + "/" + std::to_string(id) + ".bmp";
    WriteBitmap(*bitmap, path);
    // A picture that no key uses is listed with zero design and zero component keys.
    const PictureUse use = found != uses.end() ? found->second : PictureUse();
    table.rows.push_back({path, bitmap->width, bitmap->height, use.designKeys, use.componentKeys});
  }
  // When no ID has a picture, an InputError is thrown instead of printing an empty table.
  if (table.rows.empty()) throw InputError("(pictures)", "the module holds none");
  WriteTable(std::cout, table, OutputFormat::kTable, Json(), "");
  return kExitSuccess;
}
}  // namespace

// Each callback only stores the action to run. The options live in shared pointers so they outlive
// this function, and the parser has filled them before the action runs.
void AddFolderCommands(CLI::App& app, CommandAction& action) {
  auto info = std::make_shared<FolderOptions>();
  CLI::App* command = app.add_subcommand(
      "info", "load a whole database folder as the application's start-up does and list every database in it: "
              "file, form, version, records, and every message the load showed; exit status 1 when the load failed");
  command->add_option("FOLDER", info->folder, kDatabaseFolderHelp);
  AddFormatOption(*command, info->format);
  command->callback([&action, info] { action = [info] { return FolderInfo(*info); }; });

  CLI::App* pictures = app.add_subcommand("pictures", "the module's built-in pictures");
  auto exported = std::make_shared<PictureOptions>();
  command = pictures->add_subcommand("export", "write every picture as <ID>.bmp (8-bit BMP) into a folder");
  // The folder argument is required, because the export always writes somewhere.
  command->add_option("DIR", exported->folder, "folder to write into (made, with the folders above it, when missing)")
      ->required();
  command->callback([&action, exported] { action = [exported] { return ExportPictures(*exported); }; });
}
