/*
 * Helpers shared by the benchmark programs: a temporary folder removed on destruction, file size
 * and whole-file reads, a database's binary form written through its own Serialize, a fatal exit,
 * and a message-box handler that counts instead of showing. Every failure here ends the process
 * through Die with status 2.
 */
#include "bench/bench_support.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "framework/abstract_db.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/message_box.h"

namespace {
int g_messageBoxes = 0;
}  // namespace

ScratchFolder::ScratchFolder(const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
  // mkdtemp replaces the trailing XXXXXX in place, so it is handed the string's own buffer.
  if (::mkdtemp(&pattern[0]) == nullptr) Die("cannot make a scratch folder " + pattern);
  m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when the removal fails.
  std::filesystem::remove_all(m_path, ignored);
}

uint64_t FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Die("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteBinaryDatabase(IQorAbstractDB& db, const std::string& path) {
  try {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    // Cleared first so that an error left from earlier work does not fail this write.
    db.ClearLastError();
    db.Serialize(ar);
    ar.Flush();
    file.Close();
  } catch (CException&) {
    Die("cannot write " + path);
  }
  if (db.GetLastError() != 0) Die("cannot serialize into " + path);
}

void Die(const std::string& message) {
  std::cerr << "bench: " << message << "\n";
  std::exit(2);
}

void CountMessageBoxes() {
  SetMessageBoxHandler([](const char*, const char*, unsigned) {
    ++g_messageBoxes;
    return IDOK;
  });
}

int MessageBoxCount() { return g_messageBoxes; }
