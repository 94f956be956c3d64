// qordata design summary | limits | select | pictures: the road of one design
// through the module as a host walks it, one command a step.
#pragma once

#include <string>

struct DesignSummaryOptions {
  std::string file;
  std::string format = "table";
};
// The variables a designer sets and reads, with their units; exit status 0.
int ShowDesignSummary(const DesignSummaryOptions& options);

struct DesignLimitsOptions {
  std::string file;
  std::string folder;  // database folder; empty: the application's
  std::string format = "table";
};
// The power interval and the optimization limits the limits table holds for the
// design; exit status 1 when no interval holds the design's power.
int ShowDesignLimits(const DesignLimitsOptions& options);

struct DesignSelectOptions {
  std::string file;
  std::string folder;
  bool pickDevice = false;
  int device = 0;
  bool pickCore = false;
  int core = 0;
  std::string out;
};
// Copies the chosen device and core into the design and saves it as `out`.
int SelectDesignComponents(const DesignSelectOptions& options);

struct DesignPicturesOptions {
  std::string file;
  std::string folder;  // where the BMP files go
};
// Writes the design's schematic and package pictures; exit status 1, nothing
// written, when the module has no picture for the design.
int ExportDesignPictures(const DesignPicturesOptions& options);
