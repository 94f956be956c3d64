// qordata design report: one design as a self-contained HTML page, with the
// databases the start-up load filled: its settings and results by the summary's
// groups with units (SI a click away), its device and core, its power interval
// and the optimization limits as gauges, the diagnostics, the device's
// efficiency points with the design's operating point, and its pictures.
#pragma once

#include <string>
#include <vector>

#include "services/design_file.h"

class CUserRecDB;

struct DesignReport {
  std::string html;
  int outside = 0;            // judged values outside their band
  bool hasInterval = false;   // a power interval holds the design's output power
  std::vector<std::string> warnings;  // what the load and the look-ups showed, as listed on the page
};

// The page of `design`, read from `file` in `form`, with
// the loaded databases; `warnings` (what the load showed) are listed at the top
// with what the look-ups add.
DesignReport MakeDesignReport(CUserRecDB& design, const std::string& file, DesignForm form,
                              std::vector<std::string> warnings);
