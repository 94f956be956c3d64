// CTime: a moment in local time, with the framework's formatting.
//
// Local time comes from localtime_r (Windows: localtime_s) / mktime, so daylight saving is the system's.
// Format takes strftime patterns; "%#c" is the long form: a long date and time such
// as "Saturday, December 12, 2026 21:06:59".
#pragma once

#include <ctime>

#include "platform/cstring.h"
#include "platform/export.h"

// The system's headers on Windows make GetCurrentTime a macro of their own.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

class QORDATA_API CTime {
 public:
  CTime() = default;
  explicit CTime(std::time_t t) : m_time(t) {}
  // From local calendar fields (month 1-12); daylight saving decided by the system.
  CTime(int year, int month, int day, int hour, int minute, int second);

  static CTime GetCurrentTime();
  std::time_t GetTime() const { return m_time; }

  int GetYear() const { return Local().tm_year + 1900; }
  int GetMonth() const { return Local().tm_mon + 1; }
  int GetDay() const { return Local().tm_mday; }
  int GetHour() const { return Local().tm_hour; }
  int GetMinute() const { return Local().tm_min; }
  int GetSecond() const { return Local().tm_sec; }

  CString Format(const char* pattern) const;

  bool operator==(const CTime& other) const { return m_time == other.m_time; }
  bool operator!=(const CTime& other) const { return m_time != other.m_time; }

 private:
  std::tm Local() const;
  std::time_t m_time = 0;
};
