/*
 * Implements CTime on a time_t. It converts to and from local calendar fields through
 * LocalFieldsToTime and TimeToLocalFields, and formats with strftime once "%#c" has been expanded
 * into plain strftime fields.
 */
#include "platform/date_time.h"

#include <string>

#include "platform/local_time.h"

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // -1 leaves it to the conversion to decide whether daylight saving applies.
  fields.tm_isdst = -1;
  m_time = qordata::LocalFieldsToTime(fields);
}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

std::tm CTime::Local() const { return qordata::TimeToLocalFields(m_time); }

CString CTime::Format(const char* pattern) const {
  if (pattern == nullptr) return CString();
  std::string format(pattern);
  // Searching resumes at the replacement, which holds no "%#c", so each occurrence is expanded
  // once and the loop ends.
  for (size_t pos = format.find("%#c"); pos != std::string::npos; pos = format.find("%#c", pos)) {
    format.replace(pos, 3, "%A, %B %d, %Y %H:%M:%S");
  }
  std::tm fields = Local();
  char buffer[512];
  // strftime returns 0 when the result would not fit in 512 bytes, and then the string is empty.
  size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &fields);
  return CString(buffer, static_cast<int>(n));
}
