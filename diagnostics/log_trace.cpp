#include "diagnostics/log_trace.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "design/user_rec_db.h"
#include "framework/fs_exist.h"
#include "platform/constant_init.h"
#include "platform/date_time.h"
#include "platform/filesystem.h"
#include "platform/folder_handle.h"
#include "platform/module.h"
#include "platform/string_format.h"

namespace {
constexpr const char* kLogName = "OptDebug.log";
constexpr const char* kSnapshotFolder = "OptDebug";
constexpr const char* kSnapshotBase = "DebugPSSDT";
constexpr const char* kSavedAs = "saved as";
constexpr const char* kUnknownDesign = "Design <unknown>";

// Whether `name` holds `part` at `pos`, letters compared without case.
bool HasAt(const std::string& name, size_t pos, const char* part) {
  const size_t length = std::char_traits<char>::length(part);
  return pos <= name.size() && qordata::CompareNoCase(name.substr(pos, length).c_str(), part) == 0;
}

// "DebugPSSDT", decimal digits, "tmp", three digits, ".udf": what SaveDebug names
// its snapshots through MakeTmpName. Letters in either case, as a case-blind file
// system may hand them back.
bool IsSnapshotName(const std::string& name) {
  if (!HasAt(name, 0, kSnapshotBase)) return false;
  auto isDigit = [&name](size_t i) { return std::isdigit(static_cast<unsigned char>(name[i])) != 0; };
  size_t pos = std::char_traits<char>::length(kSnapshotBase);
  const size_t digits = pos;
  while (pos < name.size() && isDigit(pos)) ++pos;
  if (pos == digits || name.size() != pos + 10 || !HasAt(name, pos, "tmp")) return false;
  return isDigit(pos + 3) && isDigit(pos + 4) && isDigit(pos + 5) && HasAt(name, pos + 6, ".udf");
}

// The snapshot folder of an application folder, held open so that every deletion
// happens inside it, whatever its path comes to point at meanwhile. A snapshot
// folder that is itself a link is not opened: nothing outside the application
// folder is ever deleted.
class CSnapshotFolder {
 public:
  explicit CSnapshotFolder(const CString& appFolder) {
    CString app = qordata::CanonicalPath(appFolder);
    if (app.IsEmpty()) return;
    m_path = qordata::JoinPath(app, kSnapshotFolder);
    m_folder.Open(m_path);
  }

  // Deletes the file a log names when it is a snapshot of this folder.
  void DeleteNamed(const std::string& path) const {
    if (!m_folder.IsOpen()) return;
    const std::string name = path.substr(qordata::LastPathSeparator(path.c_str()) + 1);
    if (!IsSnapshotName(name) || qordata::CanonicalPath(qordata::FolderOf(path.c_str())) != m_path) return;
    // Links and folders stay: unlinking a link would be harmless, but only what
    // SaveDebug made is ours to remove.
    m_folder.RemoveRegularFile(name.c_str());
  }

  // Deletes the regular files with snapshot names; true when any entry has one.
  bool DeleteSnapshots() const {
    bool found = false;
    for (const CString& name : m_folder.List("*")) {
      if (!IsSnapshotName(name.str())) continue;
      found = true;
      m_folder.RemoveRegularFile(name);
    }
    return found;
  }

 private:
  CString m_path;
  qordata::CFolderHandle m_folder;
};

// The lines of a file separated by CR LF, as the trace writes them; false when it
// cannot be read. Empty lines do not end the list: the host may log them.
bool ReadLines(const CString& path, std::vector<std::string>& lines) {
  if (CQorFSExist::DirExists(path)) return false;
  std::ifstream in(qordata::NativePath(path.str()), std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return true;
}

// Saves the design into a new unique file of `folder` named "PSSDT$...". The
// empty file made to claim the name is removed when the write fails.
int SaveTemporary(CUserRecDB& design, const CString& folder) {
  CString path = qordata::CreateUniqueFile(folder, "PSSDT$");
  if (path.IsEmpty()) return 0;
  int written = design.Write(path);
  if (!written) qordata::RemoveFile(path);
  return written;
}
}  // namespace

// Ready before any constructor of the module or its host runs: no static
// initialisation order can reach it unbuilt.
QORDATA_CONSTANT_INIT CCriticalSection CLogTrace::m_gCritSection;

CLogTrace::CLogTrace(CUserRecDB* design) : m_pDesign(design) {}

CLogTrace::~CLogTrace() = default;

int CLogTrace::SetAppName(const char* name) {
  if (name == nullptr) return 0;
  m_strAppName = name;
  return 1;
}

int CLogTrace::AppendLine(const char* line) {
  if (*GetFileName() == '\0') SetFileName(kLogName);
  int written = OpenFileAppend() && WriteString(line, 0);
  return CloseFile() && written;
}

int CLogTrace::WriteLine(const char* line) {
  if (line == nullptr) return 0;
  CSingleLock lock(&m_gCritSection, true);
  return AppendLine(line);
}

int CLogTrace::WriteLine(const char* format, const char* argument) {
  if (!m_bActive || format == nullptr) return 0;
  return WriteLine(qordata::FormatString(format, argument ? argument : ""));
}

int CLogTrace::WriteLine(const char* format, int argument) {
  if (!m_bActive || format == nullptr) return 0;
  return WriteLine(qordata::FormatString(format, argument));
}

int CLogTrace::ResetFile() {
  CloseFile();
  if (*GetFileName() == '\0') SetFileName(kLogName);
  // The base would delete a bare name in the current folder; the log lives where
  // WriteLine put it.
  if (!qordata::RemoveFile(ResolvePath())) return SetSysError(0);
  return ClearLastError();
}

int CLogTrace::OnStartup(int active, int startup) {
  m_bActive = active;
  m_bStartup = startup;
  if (!startup) return 0;
  WriteLine("\n\n" + CString('*', 69));
  CString now = CTime::GetCurrentTime().Format("%#c");
  return WriteLine(qordata::FormatString("Log Trace for %s started on %s", m_strAppName.c_str(), now.c_str()));
}

int CLogTrace::SaveDebug(int optimisation, int step) {
  if (!m_bActive) return 1;
  CString name = kUnknownDesign;
  CString appFolder = qordata::GetApplicationFolder();
  if (appFolder.IsEmpty() || m_pDesign == nullptr) return 0;
  if (!m_pDesign->GetFileName().IsEmpty()) name = m_pDesign->GetFileName();
  const int dirty = m_pDesign->IsDirty();

  int result = 0;
  const long long number = 100LL * optimisation + step;
  if (number < 1) {
    result = SaveTemporary(*m_pDesign, appFolder);
  } else {
    CString folder = qordata::JoinPath(appFolder, kSnapshotFolder);
    qordata::CreateFolder(folder);  // an existing folder is fine; any other failure fails the write below
    CString path;
    const CString base = qordata::FormatString("%s%lldtmp", kSnapshotBase, number);
    if (!MakeTmpName(path, folder + qordata::kPathSeparator, base, "udf")) return 0;
    // A line claiming a snapshot that was not written would make it a success.
    if (m_pDesign->Write(path)) {
      CString now = CTime::GetCurrentTime().Format("%x %X");
      CString line =
          qordata::FormatString("%s * Design: %s (Opt %d, step %d) ", now.c_str(), name.c_str(), optimisation, step);
      result = WriteLine(line + kSavedAs + qordata::FormatString(" %s", path.c_str()));
    }
  }
  m_pDesign->SetFileName(name);
  m_pDesign->SetDirty(dirty);
  return result;
}

int CLogTrace::DebugCleanup() {
  CString appFolder = qordata::GetApplicationFolder();
  if (appFolder.IsEmpty()) return 0;
  if (!CQorFSExist::CheckBackslash(appFolder)) appFolder += qordata::kPathSeparator;
  if (!SetFileName(appFolder + kLogName)) return 0;

  CSnapshotFolder snapshots(appFolder);
  std::vector<std::string> lines;
  if (!ReadLines(GetFileName(), lines)) return snapshots.DeleteSnapshots() ? 1 : 0;
  for (const std::string& line : lines) {
    size_t found = line.find(kSavedAs);
    if (found == std::string::npos) continue;
    size_t from = found + std::char_traits<char>::length(kSavedAs) + 1;
    if (from < line.size()) snapshots.DeleteNamed(line.substr(from));
  }
  DeleteFile();
  return 1;
}
