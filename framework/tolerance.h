// The design engine's one tolerance for floating-point equality: two values whose
// difference is strictly below it are the same value. It lives at the bottom so
// that the design records and the design constants share it.
#pragma once

namespace qordata {
inline constexpr double kDoublePrecision = 1e-06;
}  // namespace qordata
