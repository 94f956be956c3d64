#include "bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

#include <filesystem>

#include "components/comp_db.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/opt_lim_db.h"
#include "components/power_lim_db.h"
#include "components/trf_db.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/message_box.h"

namespace {
int g_messageBoxes = 0;

// Lines of a text source after its header: what a whole load must yield.
int RecordLines(const std::string& path) {
  std::istringstream in(ReadWholeFile(path));
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line != "\r") ++lines;
  }
  return lines - 1;
}

void PackOne(IQorAbstractDB& db, const std::string& source, const std::string& target) {
  const int enciphered = db.IsEncrypted();
  db.SetEncrypted(0);  // the sources are kept in the clear
  if (!db.Read(source.c_str()) || db.GetRecCount() != RecordLines(source)) Die("cannot load " + source + " whole");
  db.SetEncrypted(enciphered);
  WriteBinaryDatabase(db, target);
}
}  // namespace

ScratchFolder::ScratchFolder(const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
  if (::mkdtemp(&pattern[0]) == nullptr) Die("cannot make a scratch folder " + pattern);
  m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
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
    db.ClearLastError();
    db.Serialize(ar);
    ar.Flush();
    file.Close();
  } catch (CException&) {
    Die("cannot write " + path);
  }
  if (db.GetLastError() != 0) Die("cannot serialize into " + path);
}

void PackSampleFolder(const std::string& folder) {
  const std::string data = std::string(QORDATA_SOURCE_DIR) + "/data/";
  std::filesystem::copy_file(data + "QorDb$.cap", folder + "/QorDb$.cap",
                             std::filesystem::copy_options::overwrite_existing);
  const std::pair<const char*, std::function<std::unique_ptr<IQorAbstractDB>()>> kinds[] = {
      {"QorDb$.jax", [] { return std::make_unique<CQorCompDB>(); }},
      {"QorDb$.elf", [] { return std::make_unique<CCompEffDB>(); }},
      {"QorDb$.trf", [] { return std::make_unique<CTrfDB>(); }},
      {"QorDb$.err", [] { return std::make_unique<CErrorDB>(); }},
      {"QorDb$.pil", [] { return std::make_unique<CPowerLimDB>(); }},
      {"QorDb$.opl", [] { return std::make_unique<COptLimDB>(); }},
  };
  for (const auto& [name, make] : kinds) PackOne(*make(), data + name, folder + "/" + name);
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
