#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/registry.h"
#include "platform/registry_store.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/registry_names.h"
#include "platform/win32_util.h"

namespace {

long Status(LSTATUS code) { return qordata::ErrnoFromWin32(static_cast<unsigned long>(code)); }

// A key path in the system's form: names joined by '\\', empty names dropped.
long SystemKeyPath(const char* path, std::string* joined) {
  std::vector<std::string> names;
  if (long rc = qordata::SplitKeyPath(path, &names)) return rc;
  joined->clear();
  for (const std::string& name : names) {
    if (!joined->empty()) *joined += '\\';
    *joined += name;
  }
  return 0;
}

DWORD SystemType(RegistryValueType type) {
  switch (type) {
    case kRegNumber: return REG_DWORD;
    case kRegMultiText: return REG_MULTI_SZ;
    default: return REG_SZ;
  }
}

RegistryValueType OurType(DWORD type) {
  switch (type) {
    case REG_SZ: return kRegText;
    case REG_DWORD: return kRegNumber;
    case REG_MULTI_SZ: return kRegMultiText;
    default: return kRegUnknown;
  }
}

long OpenOrCreate(HKEY parent, const char* path, HKEY* result, bool create) {
  if (result == nullptr) return EINVAL;
  std::string joined;
  if (long rc = SystemKeyPath(path, &joined)) return rc;
  HKEY opened = nullptr;
  const LSTATUS code =
      create ? RegCreateKeyExA(parent, joined.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                               nullptr, &opened, nullptr)
             : RegOpenKeyExA(parent, joined.c_str(), 0, KEY_READ | KEY_WRITE, &opened);
  // A key the user may read but not change opens for reading, as a store that
  // cannot be written is still read on Linux; its writes are then refused.
  if (code == ERROR_ACCESS_DENIED && RegOpenKeyExA(parent, joined.c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS) {
    *result = opened;
    return 0;
  }
  if (code != ERROR_SUCCESS) return Status(code);
  *result = opened;
  return 0;
}

// The type and size of a value; kRegErrTooLarge beyond the registry's limit.
long QueryHeader(HKEY key, const char* name, RegistryValueType* type, std::uint32_t* size) {
  if (long rc = qordata::CheckValueName(name)) return rc;
  DWORD systemType = 0, bytes = 0;
  const LSTATUS code = RegQueryValueExA(key, name, nullptr, &systemType, nullptr, &bytes);
  if (code != ERROR_SUCCESS) return Status(code);
  if (bytes > kRegMaxValueSize) return kRegErrTooLarge;
  if (type) *type = OurType(systemType);
  *size = bytes;
  return 0;
}

}  // namespace

long qordata::RegistryOpenOrCreateKey(HKEY parent, const char* path, HKEY* result, bool create) {
  return OpenOrCreate(parent, path, result, create);
}

long qordata::RegistryCloseKey(HKEY key) {
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return 0;
  return Status(RegCloseKey(key));
}

long qordata::RegistryQueryValue(HKEY key, const char* name, RegistryValueType* type, std::uint32_t* size) {
  std::uint32_t stored = 0;
  if (long rc = QueryHeader(key, name, type, &stored)) return rc;
  if (size) *size = stored;
  return 0;
}

long qordata::RegistryReadValue(HKEY key, const char* name, RegistryValueType* type, void* buffer,
                                std::uint32_t* size) {
  if (!size || (!buffer && *size != 0)) return EINVAL;
  std::uint32_t stored = 0;
  if (long rc = QueryHeader(key, name, nullptr, &stored)) return rc;
  const std::uint32_t capacity = *size;
  *size = stored;
  if (stored > capacity) return ERANGE;
  // Read whole into a block of our own, so that a value that grew since it was
  // measured leaves the caller's buffer untouched.
  std::vector<BYTE> data(stored + 1);
  DWORD systemType = 0, bytes = static_cast<DWORD>(data.size());
  const LSTATUS code = RegQueryValueExA(key, name, nullptr, &systemType, data.data(), &bytes);
  if (code != ERROR_SUCCESS) return Status(code);
  *size = bytes;
  if (bytes > capacity) return ERANGE;
  if (bytes) std::memcpy(buffer, data.data(), bytes);
  if (type) *type = OurType(systemType);
  return 0;
}

long qordata::RegistrySetValue(HKEY key, const char* name, RegistryValueType type, const void* data,
                               std::uint32_t size) {
  if (long rc = CheckValueToStore(name, type, data, size)) return rc;
  // The system stores a text with one byte more when the byte after it in memory
  // is NUL, taking it for a terminator the caller forgot. A copy followed by a
  // byte that is not NUL keeps the stored size the one given, as on Linux.
  std::vector<BYTE> copy(size + 1, 0xFF);
  if (size) std::memcpy(copy.data(), data, size);
  return Status(RegSetValueExA(key, name, 0, SystemType(type), copy.data(), size));
}

long qordata::RegistryDeleteValue(HKEY key, const char* name) {
  if (long rc = CheckValueName(name)) return rc;
  return Status(RegDeleteValueA(key, name));
}

long qordata::RegistryDeleteKey(HKEY parent, const char* path) {
  std::string joined;
  if (long rc = SystemKeyPath(path, &joined)) return rc;
  if (joined.empty()) return EINVAL;
  return Status(RegDeleteTreeA(parent, joined.c_str()));
}
