// The diagnostics a report gives a design from what the databases hold, worded
// from the message database as a host words its own (CDesignDiags): a value
// outside its optimization band or outside its variable's own range is told by
// the message named after the variable and the side ("VOR_HIGH", "VACMIN_LOW"),
// when the message database has one; a design no power interval holds, and a
// design with a DC input, by the messages for those.
#pragma once

#include <string>
#include <vector>

#include "services/report/limit_gauges.h"

class CUserRecDB;

struct DiagnosticLine {
  std::string severity;  // "info", "warn" or "fail"
  std::string variable;  // the variable's name; empty for a remark on the whole design
  std::string message;   // the message database's name of the message
  std::string text;
  std::string tip;
  std::string extra;
};

// The checks of `design` against its gauges, its summary variables' own ranges
// (`summaryNames`) and its interval (`hasInterval`): the variable warnings in ID
// order, then the remarks on the whole design. Empty when the message database
// is not loaded.
std::vector<DiagnosticLine> CheckDesign(CUserRecDB& design, const std::vector<Gauge>& gauges,
                                        const std::vector<std::string>& summaryNames, bool hasInterval);
