/*
 * Holds the registry's store-independent parts: checks of names and values, the open and create
 * calls that both go through RegistryOpenOrCreateKey, and the text for each status.
 */
#include "platform/registry.h"
#include "platform/registry_store.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/registry_names.h"

namespace qordata {

// Separators and the terminator flush the name built so far only when it is non-empty, so
// "A\\\\B/" gives {A, B} and a null or empty path gives no names with status 0.
long SplitKeyPath(const char* path, std::vector<std::string>* names) {
  names->clear();
  if (!path) return 0;
  std::string name;
  for (const char* p = path;; ++p) {
    if (*p == '\\' || *p == '/' || *p == '\0') {
      if (!name.empty()) names->push_back(std::move(name));
      name.clear();
      if (*p == '\0') return 0;
    } else {
      name += *p;
      // The length is checked as each byte is added, so a 256-byte name fails at once without
      // reading further.
      if (name.size() > kRegMaxKeyName) return ENAMETOOLONG;
    }
  }
}

long CheckValueName(const char* name) {
  // A null name passes.
  return name && std::strlen(name) > kRegMaxValueName ? ENAMETOOLONG : 0;
}

long CheckValueToStore(const char* name, RegistryValueType type, const void* data, std::uint32_t size) {
  const bool knownType = type == kRegText || type == kRegNumber || type == kRegMultiText;
  // The type is checked before the size, so an oversized value of an unknown type gives EINVAL;
  // null data is allowed only with size 0.
  if (!knownType || (type == kRegNumber && size != 4) || (!data && size != 0)) return EINVAL;
  if (size > kRegMaxValueSize) return kRegErrTooLarge;
  return CheckValueName(name);
}

#ifdef _WIN32
namespace {
// The C runtime's text for an errno value, or null for a number it does not know
// (for which it gives the text of an unknown error rather than none).
const char* KnownErrorText(int code) {
  // The text is copied into a string because a later strerror call may overwrite the buffer it
  // returned.
  static const std::string unknown = std::strerror(-1);
  const char* text = std::strerror(code);
  return unknown == text ? nullptr : text;
}
}  // namespace
#endif

}  // namespace qordata

long qordata::RegistryCreateKey(HKEY parent, const char* path, HKEY* result) {
  return RegistryOpenOrCreateKey(parent, path, result, true);
}

long qordata::RegistryOpenKey(HKEY parent, const char* path, HKEY* result) {
  return RegistryOpenOrCreateKey(parent, path, result, false);
}

const char* qordata::RegistryErrorText(long code) {
  switch (code) {
    case 0:
      return nullptr;
    case kRegErrNotDatabase:
      return "The registry store is not a database";
    case kRegErrDamaged:
      return "The registry store is damaged";
    case kRegErrForeign:
      return "The registry store is a database of another program";
    case kRegErrReadOnly:
      return "The registry store cannot be written";
    case kRegErrCannotOpen:
      return "The registry store cannot be opened";
    case kRegErrFailed:
      return "The registry store failed";
    case kRegErrStoreChanged:
      return "The registry key belongs to a registry store no longer in use";
    case kRegErrTooLarge:
      return "The registry value is too large";
    case kRegErrNoLocation:
      return "There is no place for the registry store: neither QORDATA_REGISTRY nor HOME is set";
    case ENOENT:
      return "The registry key or value does not exist";
    case EBADF:
      return "The registry key is not open";
    case ENAMETOOLONG:
      return "The registry key or value name is too long";
    case ERANGE:
      return "The buffer is too small for the registry value";
    case EBUSY:
      return "The registry store is kept busy by another program";
    default:
#ifdef _WIN32
      // Only codes 1 to 4095 are looked up as errno values; any other code, negative ones
      // included, has no text.
      return code > 0 && code < 4096 ? KnownErrorText(static_cast<int>(code)) : nullptr;
#else
      // strerrordesc_np returns null for a number it does not know, rather than a generic wording.
      return code > 0 && code < 4096 ? strerrordesc_np(static_cast<int>(code)) : nullptr;
#endif
  }
}
