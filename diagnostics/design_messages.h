// The messages a design check raises by name, whatever else the message
// database words: a design that no power interval holds, and one with a DC
// input. A message database without them leaves those remarks out of every
// design's diagnostics without a word, so the folder check asks for them.
#pragma once

#include <vector>

namespace qordata {

extern const char kNoLimitsMessage[];  // "OPT_NO_LIMITS"
extern const char kDcInputMessage[];   // "DC_INPUT"

// Both, in that order.
const std::vector<const char*>& RaisedMessageNames();

}  // namespace qordata
