// Conversion of a floating-point value to a 32-bit integer by truncation toward
// zero, defined for every input: values beyond the int range saturate at INT_MIN /
// INT_MAX (infinities included) and NaN gives 0. Values come from design files and
// conversions that can overflow, where a plain cast would be undefined.
#pragma once

#include <climits>
#include <cmath>

inline int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT_MAX;
  if (value <= -2147483648.0) return INT_MIN;
  return static_cast<int>(value);
}
