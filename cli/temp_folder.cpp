/*
 * Makes a private temporary folder under TMPDIR when that is set and non-empty, else under /tmp,
 * and records every path NewFile hands out inside it. NewFile creates nothing. The destructor
 * removes each recorded file and then the folder, so files made in it without NewFile keep the
 * folder from being removed.
 */
#include "cli/temp_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "cli/cli_error.h"
#include "cli/file_args.h"

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qordata-XXXXXX";
  // mkdtemp makes the folder with mode 0700: nobody else can see what goes in.
  if (mkdtemp(pattern.data()) == nullptr) throw InputError(pattern, "cannot make a temporary folder: " + ErrnoText());
  m_path = pattern;
}

TempFolder::~TempFolder() {
  for (const std::string& file : m_files) std::remove(file.c_str());
  rmdir(m_path.c_str());
}

std::string TempFolder::NewFile(const std::string& name) {
  m_files.push_back(m_path + "/" + name);
  return m_files.back();
}
