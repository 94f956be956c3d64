/*
 * Both directions go straight to the C library's mktime and localtime_r.
 */
#include "platform/local_time.h"

namespace qordata {

std::time_t LocalFieldsToTime(std::tm fields) { return std::mktime(&fields); }

std::tm TimeToLocalFields(std::time_t time) {
  std::tm fields{};
  localtime_r(&time, &fields);
  return fields;
}

}  // namespace qordata
