#include "services/database_load.h"

#include "module/startup_load.h"
#include "platform/filesystem.h"
#include "platform/module.h"
#include "services/file_args.h"

namespace {
bool IsFolder(const CString& path) { return qordata::GetPathKind(path) == qordata::PathKind::directory; }

// An install keeps the program in its bin folder and the sample folder in its data
// folder, both under one prefix; the build says how to walk from the one to the
// other ("../share/qordata"), so that any prefix works, Program Files too.
CString InstalledDataFolder() {
  CString folder = qordata::FolderOf(qordata::GetExecutablePath());
  std::istringstream steps(QORDATA_DATA_FROM_BINDIR);
  for (std::string step; std::getline(steps, step, '/');) {
    if (step == "..") {
      folder = qordata::FolderOf(folder);
    } else if (!step.empty() && step != ".") {
      folder = qordata::JoinPath(folder, step.c_str());
    }
  }
  return folder;
}

// The application's database folder; when there is none, the sample folder of the
// same name that was installed with the program, where an installed tool, whose
// own folder is the system's bin folder, finds it.
CString DefaultDatabaseFolder() {
  const CString beside = GetDefaultDirDB();
  if (IsFolder(beside) || qordata::GetExecutablePath().IsEmpty()) return beside;
  const CString name = BaseName(beside.Left(beside.GetLength() - 1).str()).c_str();
  const CString installed = qordata::JoinPath(InstalledDataFolder(), name) + qordata::kPathSeparator;
  return IsFolder(installed) ? installed : beside;
}
}  // namespace

CString DatabaseFolder(const std::string& given) {
  CString folder = given.empty() ? DefaultDatabaseFolder() : CString(given);
  if (!folder.IsEmpty() && !qordata::IsPathSeparator(folder[folder.GetLength() - 1])) folder += qordata::kPathSeparator;
  RequireFolder(folder.str());
  return folder;
}

const char* IconName(unsigned type) {
  switch (type & 0xF0u) {
    case MB_ICONSTOP:
      return "stop";
    case MB_ICONQUESTION:
      return "question";
    case MB_ICONWARNING:
      return "warning";
    case MB_ICONINFORMATION:
      return "information";
    default:
      return "message";
  }
}

MessageCapture::MessageCapture() {
  m_previous = SetMessageBoxHandler([this](const char*, const char* text, unsigned type) {
    m_shown.push_back({type, text ? text : ""});
    return static_cast<int>(IDOK);
  });
}

MessageCapture::~MessageCapture() { SetMessageBoxHandler(m_previous); }

CapturedLoad LoadFolderCapturing(const CString& folder) {
  MessageCapture capture;
  CapturedLoad load;
  load.loaded = LoadAllDB(folder) != 0;
  load.messages = capture.Messages();
  return load;
}
