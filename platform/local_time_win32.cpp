/*
 * Converts between local calendar fields and seconds since 1970. Times from 1970 on go through the
 * C runtime. Earlier ones go through the system's calendar, counted in steps from 1601.
 */
#include "platform/local_time.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

namespace qordata {

namespace {
// The C runtime keeps no time before 1970; the system's calendar does, counted in
// 100-nanosecond steps from 1601.
constexpr int64_t kStepsPerSecond = 10000000;
constexpr int64_t kStepsBefore1970 = 116444736000000000LL;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DayOfYear(const SYSTEMTIME& date) {
  static const int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int leapDay = date.wMonth > 2 && IsLeapYear(date.wYear) ? 1 : 0;
  // The result is zero-based like tm_yday: 1 March of a leap year gives 59 + 1 + 1 - 1 = 60.
  return kDaysBefore[date.wMonth - 1] + leapDay + date.wDay - 1;
}
}  // namespace

std::time_t LocalFieldsToTime(std::tm fields) {
  const std::time_t time = std::mktime(&fields);
  // The runtime's answer stands when it succeeded or the year is 1970 or later; only a failed
  // earlier date goes to the system.
  if (time != -1 || fields.tm_year >= 70) return time;
  SYSTEMTIME local = {};
  local.wYear = static_cast<WORD>(fields.tm_year + 1900);
  local.wMonth = static_cast<WORD>(fields.tm_mon + 1);
  local.wDay = static_cast<WORD>(fields.tm_mday);
  local.wHour = static_cast<WORD>(fields.tm_hour);
  local.wMinute = static_cast<WORD>(fields.tm_min);
  local.wSecond = static_cast<WORD>(fields.tm_sec);
  SYSTEMTIME utc;
  FILETIME steps;
  // The system's calendar starts in 1601, so earlier years give -1.
  if (fields.tm_year + 1900 < 1601 || !TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) ||
      !SystemTimeToFileTime(&utc, &steps)) {
    return -1;
  }
  const uint64_t since1601 = static_cast<uint64_t>(steps.dwHighDateTime) << 32 | steps.dwLowDateTime;
  // One second before 1970 is kStepsBefore1970 minus 10,000,000 steps, which gives -1.
  return static_cast<std::time_t>((static_cast<int64_t>(since1601) - kStepsBefore1970) / kStepsPerSecond);
}

std::tm TimeToLocalFields(std::time_t time) {
  std::tm fields{};
  if (time >= 0) {
    localtime_s(&fields, &time);
    return fields;
  }
  const int64_t since1601 = static_cast<int64_t>(time) * kStepsPerSecond + kStepsBefore1970;
  // Before 1601 the step count goes below zero, so the fields stay all zero.
  if (since1601 < 0) return fields;
  FILETIME steps;
  steps.dwLowDateTime = static_cast<DWORD>(since1601);
  steps.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(since1601) >> 32);
  SYSTEMTIME utc, local;
  if (!FileTimeToSystemTime(&steps, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return fields;
  fields.tm_year = local.wYear - 1900;
  fields.tm_mon = local.wMonth - 1;
  fields.tm_mday = local.wDay;
  fields.tm_hour = local.wHour;
  fields.tm_min = local.wMinute;
  fields.tm_sec = local.wSecond;
  fields.tm_wday = local.wDayOfWeek;
  // SYSTEMTIME has no day of the year, so it is derived from the date.
  fields.tm_yday = DayOfYear(local);
  return fields;
}

}  // namespace qordata
