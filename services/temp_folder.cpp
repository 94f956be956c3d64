#include "services/temp_folder.h"

#include "platform/filesystem.h"
#include "services/file_args.h"
#include "services/input_error.h"

TempFolder::TempFolder() {
  // Only the user may enter the folder: nobody else can see what goes in.
  const CString parent = qordata::TemporaryFolder();
  const CString made = qordata::CreateUniqueFolder(parent, "qordata-");
  if (made.IsEmpty()) throw InputError(parent.str(), "cannot make a temporary folder: " + ErrnoText());
  m_path = made.str();
}

TempFolder::~TempFolder() {
  for (const std::string& file : m_files) qordata::RemoveFile(file.c_str());
  qordata::RemoveFolder(m_path.c_str());
}

std::string TempFolder::NewFile(const std::string& name) {
  m_files.push_back(m_path + "/" + name);
  return m_files.back();
}
