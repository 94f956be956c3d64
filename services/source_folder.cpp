/*
 * Packs a folder of database sources into files the start-up load can read, and translates the
 * folder check's findings back to those sources. The constructor runs Pack for each kind. Pack
 * finds the kind's source and reads it as JSON or CSV into a fresh database, or copies a text-only
 * capacitor list as it is. It then writes the packed file into the temporary folder and notes the
 * line each record starts on. Refused records and unreadable sources become findings, and Locate
 * and AlreadyTold later read the per-source map that Pack filled.
 */
#include "services/source_folder.h"

#include "framework/fs_exist.h"
#include "module/folder_check_context.h"
#include "platform/archive.h"
#include "services/db_check.h"
#include "services/db_csv.h"
#include "services/db_json.h"
#include "services/db_write.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/input_file.h"

namespace {
// The rules a source's own faults come under: the same as a packed file's.
constexpr char kRefusedRule[] = "record-refused";
// Both rule names are looked up in the folder check's rule table to get their severity.
constexpr char kDamagedRule[] = "file-unreadable";

// FileExists gives non-zero for a present file.
bool Exists(const std::string& path) { return CQorFSExist::FileExists(path.c_str()) != 0; }

// The folder's own name of the kind's file with the extension a source adds.
std::string SourceName(const DbKind& kind, const std::string& folder) {
  // ".json" is tried before ".csv", so a folder holding both packs the JSON one.
  const std::string packed = KindFileName(kind);
  for (const char* extension : {".json", ".csv"}) {
    if (Exists(folder + packed + extension)) return packed + extension;
  }
  // The capacitor list has no binary form: its text is its source.
  if (!kind.hasBinary && Exists(folder + packed)) return packed;
  return std::string();
}

qordata::SFolderFinding SourceFinding(const std::string& file, const DbKind& kind, const std::string& record,
                                      const std::string& found, const std::string& expected, const char* rule) {
  // A rule missing from the table is reported as an error; the finding's fourth field is left
  // empty.
  const qordata::SCheckRule* row = qordata::FindFolderCheckRule(rule);
  const auto severity = row != nullptr ? row->severity : qordata::EFindingSeverity::kError;
  return {file, kind.name, record, "", found, expected, rule, severity};
}

void CopyText(const InputFile& file, const std::string& target) {
  // The whole text is read first and written unchanged into the archive at `target`.
  const std::string bytes = file.Read();
  WriteArchiveFile(target, file.Name(), [&bytes](CArchive& ar) {
    ar.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
  });
}
}  // namespace

bool SourceFolder::Holds(const std::string& folder) {
  bool sources = false;
  for (const DbKind& kind : GetDbKinds()) {
    // A binary file of any kind ends the test at once, even after sources were seen.
    if (kind.hasBinary && Exists(folder + KindFileName(kind))) return false;
    sources = sources || !SourceName(kind, folder).empty();
  }
  return sources;
}

// m_packed reads m_temp, so m_temp must stay declared before m_packed in the class.
SourceFolder::SourceFolder(const std::string& folder) : m_packed(m_temp.Path() + "/") {
  for (const DbKind& kind : GetDbKinds()) Pack(kind, folder);
}

void SourceFolder::Pack(const DbKind& kind, const std::string& folder) {
  const std::string sourceName = SourceName(kind, folder);
  if (sourceName.empty()) return;  // the check tells of the missing file
  const std::string packedName = KindFileName(kind);
  // The entry exists before reading starts, so Locate and AlreadyTold still find a damaged source
  // under its packed name.
  Source& source = m_sources[packedName];
  source.name = sourceName;
  // The packed file is registered with the temporary folder and removed along with it.
  const std::string target = m_temp.NewFile(packedName);
  try {
    const InputFile file(folder + sourceName);
    // Equal names mean the bare text capacitor list, which is copied rather than parsed.
    if (sourceName == packedName) {
      CopyText(file, target);
      m_packedAny = true;
      return;
    }
    std::unique_ptr<IQorAbstractDB> db = kind.create();
    int line = 0;
    // `line` holds the line of the latest record made, and a refusal reports that line.
    const SourceLineVisitor made = [&](int at, const IQorAbstractRecord& record) {
      line = at;
      // A refused duplicate keeps the line of the record the database holds.
      source.lines.emplace(qordata::RecordName(kind, record), at);
    };
    const RefusalVisitor refused = [&](const std::string&, const IQorAbstractRecord& record) {
      // The found text is the database's own refusal message.
      m_findings.push_back({SourceFinding(sourceName, kind, qordata::RecordName(kind, record), DatabaseRefusal(*db),
                                         "a record the database takes", kRefusedRule),
                            line});
    };
    // Any extension other than json is read as CSV.
    if (LowerExtension(sourceName) == "json") {
      ReadJsonSource(kind, *db, file, refused, made);
    } else {
      ReadCsvSource(kind, *db, file, refused, made);
    }
    if (kind.hasBinary) {
      WriteDatabaseBinary(*db, target, sourceName);
    } else {
      WriteDatabaseText(*db, target, sourceName);
    }
    m_packedAny = true;
  } catch (const InputError& e) {
    source.damaged = true;
    m_findings.push_back({SourceFinding(sourceName, kind, "", e.what(),
                                        "a source as 'qordata db dump --format json' or '--format csv' writes it",
                                        kDamagedRule),
                          0});
  }
}

CheckedFinding SourceFolder::Locate(const qordata::SFolderFinding& finding) const {
  CheckedFinding located{finding, 0, false};
  const auto source = m_sources.find(finding.file);
  // A file with no source entry is told as the check named it.
  if (source == m_sources.end()) return located;
  located.finding.file = source->second.name;
  const auto line = source->second.lines.find(finding.record);
  // A line is given only for a record-level finding whose record was read.
  if (!finding.record.empty() && line != source->second.lines.end()) located.line = line->second;
  return located;
}

bool SourceFolder::AlreadyTold(const qordata::SFolderFinding& finding) const {
  const auto source = m_sources.find(finding.file);
  // Only whole-file findings (empty record) on a damaged source are suppressed; record findings
  // still pass.
  return finding.record.empty() && source != m_sources.end() && source->second.damaged;
}
