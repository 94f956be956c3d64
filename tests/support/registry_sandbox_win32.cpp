#include "tests/support/registry_sandbox.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <sddl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
const char kSandboxes[] = "Software\\QorDataTestSandboxes";
const char* const kRootNames[] = {"CurrentUser", "LocalMachine"};
const HKEY kRoots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};

// A sandbox that cannot be made would let a test write the real registry.
void Require(LSTATUS status, const char* what) {
  if (status == ERROR_SUCCESS) return;
  std::fprintf(stderr, "registry sandbox: %s failed (%ld)\n", what, static_cast<long>(status));
  std::abort();
}

std::vector<std::string> Names(HKEY key, bool values) {
  std::vector<std::string> names;
  for (DWORD index = 0;; ++index) {
    char name[16384];
    DWORD length = sizeof name;
    const LSTATUS status = values ? RegEnumValueA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr)
                                  : RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) return names;
    names.emplace_back(name, length);
  }
}

// The sandboxes alive, innermost last: a sandbox made inside another gives the
// roots back to the one outside it when it ends.
std::vector<std::string>& Alive() {
  static std::vector<std::string> alive;
  return alive;
}

// Points both roots at the keys of `sandbox`, made below the user's real key
// (both made before either root is pointed elsewhere).
void PointRootsAt(const std::string& sandbox) {
  for (HKEY root : kRoots) RegOverridePredefKey(root, nullptr);
  HKEY made[2] = {};
  for (int i = 0; i < 2; ++i) {
    const std::string path = sandbox + "\\" + kRootNames[i];
    Require(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &made[i], nullptr),
            "making a root");
  }
  for (int i = 0; i < 2; ++i) {
    Require(RegOverridePredefKey(kRoots[i], made[i]), "redirecting a root");
    RegCloseKey(made[i]);  // the system keeps a handle of its own
  }
}

}  // namespace

std::string RegistrySandbox::SandboxName() {
  static std::atomic<unsigned> made{0};
  return std::string(kSandboxes) + "\\" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++);
}

void RedirectRegistryRoots(const std::string& sandbox) {
  PointRootsAt(sandbox);
  Alive().push_back(sandbox);
}

void RestoreRegistryRoots(const std::string& sandbox) {
  for (HKEY root : kRoots) RegOverridePredefKey(root, nullptr);
  RegDeleteTreeA(HKEY_CURRENT_USER, sandbox.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, kSandboxes);  // fails, harmlessly, while other sandboxes live
  Alive().pop_back();
  if (!Alive().empty()) PointRootsAt(Alive().back());
}

long SetSystemValue(HKEY key, const char* name, unsigned long systemType, const std::string& bytes) {
  // Followed by a byte that is not NUL, so that the system adds no terminator.
  const std::string data = bytes + '\xFF';
  return RegSetValueExA(key, name, 0, systemType, reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(bytes.size()));
}

long DenyChanges(HKEY parent, const char* path) {
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExA(parent, path, 0, WRITE_DAC, &key);
  if (status != ERROR_SUCCESS) return status;
  // Reading and removing (KEY_READ | DELETE) for everyone, nothing else for
  // anyone (a protected list, so nothing is inherited from above); removing lets
  // the sandbox go.
  PSECURITY_DESCRIPTOR readOnly = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;0x30019;;;WD)", SDDL_REVISION_1, &readOnly, nullptr)) {
    status = static_cast<LSTATUS>(GetLastError());
  } else {
    status = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, readOnly);
    LocalFree(readOnly);
  }
  RegCloseKey(key);
  return status;
}

std::vector<std::string> StoredValueNames(HKEY key) { return Names(key, true); }
std::vector<std::string> StoredKeyNames(HKEY key) { return Names(key, false); }
