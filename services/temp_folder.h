// A folder of the tool's own under the system's temporary folder, made private
// (mode 0700) and removed, with every file it was asked to name, when the object
// goes. It holds what the library can only read or write by file name: standard
// input handed on as a file, standard output before it is copied out, the text
// forms that 'db compare' compares.
#pragma once

#include <string>
#include <vector>

class TempFolder {
 public:
  // InputError when no folder can be made.
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The path of a file `name` in the folder, removed with it; nothing is made.
  std::string NewFile(const std::string& name);
  // The folder itself, without a final separator.
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  std::vector<std::string> m_files;
};
