// Test support: a registry of the test's own, so that no test reads or changes
// the user's real settings. On Linux it is a store file in a fresh folder named
// by QORDATA_REGISTRY; on Windows both roots, HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE, are redirected for the process to fresh keys of their own,
// removed with everything below them at the end.
#pragma once

#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/support/temp_dir.h"

#ifdef _WIN32
// (In registry_sandbox_win32.cpp, so that no test includes the system's headers.)
void RedirectRegistryRoots(const std::string& sandbox);
void RestoreRegistryRoots(const std::string& sandbox);

// Stores a value of any of the system's types (REG_BINARY, REG_QWORD, ...) past
// the module's own setters; the system's status.
long SetSystemValue(HKEY key, const char* name, unsigned long systemType, const std::string& bytes);
// Lets everyone read (and remove) the key at `path` below `parent` but nobody
// change it; the system's status.
long DenyChanges(HKEY parent, const char* path);
// The names of the values and keys right below `key`, spelled as they are kept.
std::vector<std::string> StoredValueNames(HKEY key);
std::vector<std::string> StoredKeyNames(HKEY key);
#endif

class RegistrySandbox {
 public:
#ifdef _WIN32
  RegistrySandbox() : m_sandbox(SandboxName()) { RedirectRegistryRoots(m_sandbox); }
  ~RegistrySandbox() { RestoreRegistryRoots(m_sandbox); }
#else
  RegistrySandbox() : m_env("QORDATA_REGISTRY", StorePath().c_str()) {}
  // The store file; it is made on first use.
  std::string StorePath() const { return m_dir.File("registry.sqlite3"); }
  const TempDir& Folder() const { return m_dir; }
#endif
  RegistrySandbox(const RegistrySandbox&) = delete;
  RegistrySandbox& operator=(const RegistrySandbox&) = delete;

 private:
#ifdef _WIN32
  // Below the real HKEY_CURRENT_USER, unique to the process and the sandbox.
  static std::string SandboxName();
  std::string m_sandbox;
#else
  TempDir m_dir;
  ScopedEnv m_env;
#endif
};
