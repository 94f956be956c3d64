// Test support: a fresh temporary folder removed with everything in it at the end,
// and scoped environment and locale changes that undo themselves.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/filesystem.h"
#include "platform/locale.h"

class TempDir {
 public:
  TempDir() {
    const CString made = qordata::CreateUniqueFolder(qordata::TemporaryFolder(), "qordata-test-");
    if (made.IsEmpty()) std::abort();
    m_path = made.str();
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(qordata::NativePath(m_path), ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  // `name` in the folder, joined as the module joins a folder and a name.
  std::string File(const std::string& name) const { return qordata::JoinPath(m_path.c_str(), name.c_str()).str(); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(qordata::NativePath(File(name)), std::ios::binary);
    out << bytes;
  }
  std::string Read(const std::string& name) const { return ReadFile(File(name)); }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(qordata::NativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string m_path;
};

// Sets (or, with null, unsets) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    if (m_had) m_old = old;
    Set(name, value);
  }
  ~ScopedEnv() { Set(m_name.c_str(), m_had ? m_old.c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Windows keeps no empty variable: there an empty value unsets it.
  static void Set(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
#endif
  }
  std::string m_name, m_old;
  bool m_had = false;
};

// Switches the process to a named locale for the scope; Ok() is false when the
// machine lacks it (the set-up script generates de_DE.UTF-8). Name() is what the C
// runtime calls the locale in force, which on Windows is not the POSIX name given.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : m_old(std::setlocale(LC_ALL, nullptr)) {
    const char* now = std::setlocale(LC_ALL, qordata::RuntimeLocaleName(name));
    m_ok = now != nullptr;
    if (m_ok) m_name = now;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool Ok() const { return m_ok; }
  const std::string& Name() const { return m_name; }

 private:
  std::string m_old, m_name;
  bool m_ok = false;
};

// What the C runtime calls the locale named `name`, or "" when the machine lacks it.
inline std::string RuntimeNameOf(const char* name) { return ScopedLocale(name).Name(); }
