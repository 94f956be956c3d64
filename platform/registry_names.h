// The registry's rules for names, the same whichever store holds the values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace qordata {

// Splits a key path on '\\' and '/', skipping empty names; ENAMETOOLONG when a
// name is longer than kRegMaxKeyName.
long SplitKeyPath(const char* path, std::vector<std::string>* names);

// ENAMETOOLONG when a value name is longer than kRegMaxValueName, else 0.
long CheckValueName(const char* name);

// Whether a value may be stored as given: EINVAL for an unknown type, a number not
// of 4 bytes or missing data, kRegErrTooLarge beyond kRegMaxValueSize, the name's
// status else.
long CheckValueToStore(const char* name, RegistryValueType type, const void* data, std::uint32_t size);

}  // namespace qordata
