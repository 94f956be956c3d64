/*
 * Builds an id and name table from the QORDATA_DESIGN_VARIABLES list and finds names by binary
 * search, which needs that list in ascending id order; an id not in it gives nullptr.
 */
#include "design/design_vars.h"

#include <algorithm>
#include <iterator>

namespace {
const DesignVar::Entry kVariables[] = {
#define QORDATA_DESIGN_VARIABLE_ENTRY(id, name) {id, #name},
    QORDATA_DESIGN_VARIABLES(QORDATA_DESIGN_VARIABLE_ENTRY)
#undef QORDATA_DESIGN_VARIABLE_ENTRY
};
}  // namespace

namespace DesignVar {
const Entry* Begin() { return std::begin(kVariables); }
const Entry* End() { return std::end(kVariables); }

const char* NameOf(int id) {
  const Entry* found =
      std::lower_bound(Begin(), End(), id, [](const Entry& entry, int wanted) { return entry.id < wanted; });
  return found != End() && found->id == id ? found->name : nullptr;
}
}  // namespace DesignVar
