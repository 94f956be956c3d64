// Local calendar time and the seconds since 1970 that stand for it, both ways,
// with daylight saving as the system keeps it. Times before 1970 are seconds
// below zero, on every system.
#pragma once

#include <ctime>

namespace qordata {

// The time of the local calendar fields (tm_isdst -1: the system decides); -1
// when the system cannot place them.
std::time_t LocalFieldsToTime(std::tm fields);

// The local calendar fields of `time`; all zero when the system cannot place it.
std::tm TimeToLocalFields(std::time_t time);

}  // namespace qordata
