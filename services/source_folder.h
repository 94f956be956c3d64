// A database folder kept as sources, as data/ holds it: each kind's JSON or CSV
// source under the folder's file name with ".json" or ".csv" added
// ("QorDb$.jax.json") and the capacitor list in its text form ("QorDb$.cap") or
// as a source. The folder check reads the files the start-up load reads, so
// the sources are packed into a temporary folder first; each record keeps the
// source file and line it came from, so that a finding can name them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "services/db_kind.h"
#include "services/folder_check.h"
#include "services/temp_folder.h"

class SourceFolder {
 public:
  // True when `folder` holds a source of some kind and none of the binary
  // files the start-up load reads (a folder with both is checked as it loads).
  static bool Holds(const std::string& folder);

  // Packs every source of `folder` into a temporary folder. A source that
  // cannot be read, and each record its database refused, is a finding
  // (Findings); the check goes on with the others.
  explicit SourceFolder(const std::string& folder);

  // The folder of packed files, ending in a separator.
  const std::string& Packed() const { return m_packed; }
  // False when no source could be packed: there is no folder to check.
  bool PackedAny() const { return m_packedAny; }
  // What reading the sources found.
  const std::vector<CheckedFinding>& Findings() const { return m_findings; }
  // A finding of the packed folder told in terms of the sources: the source's
  // name for the file's, and the line its record starts on.
  CheckedFinding Locate(const qordata::SFolderFinding& finding) const;
  // True when the finding concerns a whole file whose source Findings already
  // names as damaged, which would tell the same fault twice.
  bool AlreadyTold(const qordata::SFolderFinding& finding) const;

 private:
  struct Source {
    std::string name;                   // the source's file name in the folder
    std::map<std::string, int> lines;   // record (as findings name it) to line
    bool damaged = false;
  };

  void Pack(const DbKind& kind, const std::string& folder);

  TempFolder m_temp;
  std::string m_packed;
  std::map<std::string, Source> m_sources;  // by the packed file's name
  std::vector<CheckedFinding> m_findings;
  bool m_packedAny = false;
};
