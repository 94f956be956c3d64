/*
 * Defines the two message names a design check raises and returns them as one shared list, the
 * no-limits name first.
 */
#include "diagnostics/design_messages.h"

namespace qordata {

const char kNoLimitsMessage[] = "OPT_NO_LIMITS";
const char kDcInputMessage[] = "DC_INPUT";

const std::vector<const char*>& RaisedMessageNames() {
  static const std::vector<const char*> names{kNoLimitsMessage, kDcInputMessage};
  return names;
}

}  // namespace qordata
