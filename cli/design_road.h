// qordata design summary | limits | select | pictures: the road of one design
// through the module as a host walks it (read the design, pick a device and a
// core, ask the limits table, show the pictures, save), one command a step.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/output.h"
#include "framework/enumerations.h"
#include "platform/cstring.h"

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

// --- Shared by the road commands ---

// The database folder loaded as the start-up load does; every message box the
// load showed, on one line each.
struct LoadedDatabases {
  CString folder;
  std::vector<std::string> messages;
};
LoadedDatabases LoadDatabases(const std::string& folder);

// Prints each as "qordata: warning: TEXT" on standard error.
void PrintWarnings(const std::vector<std::string>& warnings);

// One line above a road command's table: a label and its text for reading (no
// line without a label), a key and a value for JSON.
struct Fact {
  std::string label;
  std::string text;
  std::string key;
  Json value;
};

// "JAXKQ 130 kHz (14)": a value with its name ("unknown" for a value without one).
std::string FamilyText(EFamilyType family);
std::string PackageText(EPackageType package);
std::string OptimText(EOptimType optim);

// An enumeration value as a fact: "label: JAXKQ 130 kHz (14)" to read, and
// {"value": 14, "name": "JAXKQ 130 kHz"} under the label for JSON.
Fact NamedValueFact(const char* label, const CString& name, int value);

// The design file and its form: "design: FILE (form)" for reading, "file" and
// "form" for JSON.
std::vector<Fact> DesignFileFacts(const std::string& file);

// The facts as aligned "label: text" lines and then the table (when it has
// rows); CSV is the table alone; JSON is one document with the facts under their
// keys, the warnings, and the rows under `rowsKey`.
void WriteReport(std::ostream& out, const std::vector<Fact>& facts, const Table& table, OutputFormat format,
                 const char* rowsKey, const std::vector<std::string>& warnings);
