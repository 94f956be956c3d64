#include "services/database_load.h"

#include "module/startup_load.h"
#include "platform/filesystem.h"
#include "services/file_args.h"

CString DatabaseFolder(const std::string& given) {
  CString folder = given.empty() ? GetDefaultDirDB() : CString(given);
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
