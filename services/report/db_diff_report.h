// qordata db diff --report: the differences of two database files as a
// self-contained HTML page: the records removed and added, each changed
// record's changed fields old and new, and for efficiency points each changed
// device group's curves, old and new on one plot.
#pragma once

#include <string>

#include "services/db_diff.h"

std::string MakeDbDiffReport(const DatabaseDiff& diff);
