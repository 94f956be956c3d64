// The calls of the registry store that platform/registry.h describes: every one
// returns 0 or a status that RegistryErrorText words.
#pragma once

#include <cstdint>

#include "platform/registry.h"

namespace qordata {
// Opens the key at `path` below `parent`, creating each missing key on the way, and
// stores a new handle in *result. A null or empty path opens `parent` itself again.
// The new handle must be closed with RegistryCloseKey.
long RegistryCreateKey(HKEY parent, const char* path, HKEY* result);

// As RegistryCreateKey, but every key of the path must exist (ENOENT otherwise).
// Never writes to the store.
long RegistryOpenKey(HKEY parent, const char* path, HKEY* result);

// Closes a handle. EBADF when it is not open (closed already, or never opened).
long RegistryCloseKey(HKEY key);

// The type (when `type` is not null) and the size in bytes (when `size` is not
// null) of the value `name` of `key`. A null name is the empty name.
long RegistryQueryValue(HKEY key, const char* name, RegistryValueType* type,
                        std::uint32_t* size);

// Copies the data of the value `name` into `buffer`. On entry *size is the
// buffer's capacity; on return it is the stored size. When the stored size exceeds
// the capacity, returns ERANGE and leaves the buffer untouched. `type` may be null.
// REQUIRES: `size` is not null; `buffer` has *size bytes (may be null when 0).
long RegistryReadValue(HKEY key, const char* name, RegistryValueType* type, void* buffer,
                       std::uint32_t* size);

// Stores `size` bytes of `data` as the value `name` of `key` with `type`, replacing
// any value of that name (whose stored name keeps its case). `type` is kRegText,
// kRegNumber (then `size` must be 4) or kRegMultiText; else EINVAL.
long RegistrySetValue(HKEY key, const char* name, RegistryValueType type, const void* data,
                      std::uint32_t size);

// Removes the value `name` of `key`; ENOENT when there is none.
long RegistryDeleteValue(HKEY key, const char* name);

// Removes the key at `path` below `parent` with all its keys and values below.
// The path must name at least one key (EINVAL otherwise); ENOENT when it is missing.
// Handles still open on removed keys give ENOENT from then on.
long RegistryDeleteKey(HKEY parent, const char* path);

// What each system's store provides (registry_posix.cpp, registry_win32.cpp): the
// key at `path` opened as RegistryOpenKey does, or with `create` as RegistryCreateKey.
long RegistryOpenOrCreateKey(HKEY parent, const char* path, HKEY* result, bool create);

// The text for a status: for a kRegErr code or an errno value with a meaning of its
// own here (see above) the registry's text, for other errno values the system's
// English text. Null for 0 and for numbers that are neither; the caller then uses a
// text of its own. The text is static.
const char* RegistryErrorText(long code);
}  // namespace qordata
