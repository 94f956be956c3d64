// The registry's rules for names, the same whichever store holds the values.
#pragma once

#include <string>
#include <vector>

namespace qordata {

// Splits a key path on '\\' and '/', skipping empty names; ENAMETOOLONG when a
// name is longer than kRegMaxKeyName.
long SplitKeyPath(const char* path, std::vector<std::string>* names);

// ENAMETOOLONG when a value name is longer than kRegMaxValueName, else 0.
long CheckValueName(const char* name);

}  // namespace qordata
