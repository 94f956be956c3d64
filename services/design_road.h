// The road of one design through the module as a host walks it (read the
// design, pick a device and a core, ask the limits table, show the pictures,
// save): the tables and facts both front ends show of it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "framework/enumerations.h"
#include "platform/cstring.h"
#include "services/design_file.h"
#include "services/output.h"

class CPilRecord;
class CUserRecDB;

// The variables `design summary` shows, in its order and columns (role,
// variable, value, unit, frozen, description), values with a decimal point.
Table DesignSummaryTable(CUserRecDB& design);

// What the limits table holds for the design, as `design limits` asks it of the
// loaded databases: the output power, the interval holding it (null when none)
// with the two power points around it, every limit of that interval (columns
// limit, ID, value), and the messages the look-up showed or the lack of an
// interval, as warnings. InputError when the module holds no limits table.
struct DesignLimits {
  double power = 0;
  const CPilRecord* interval = nullptr;
  double lower = 0;
  double upper = 0;
  Table limits{{"limit", "ID", "value"}, {}};
  std::vector<std::string> warnings;
};
DesignLimits AskDesignLimits(CUserRecDB& design, const std::string& file);

// The database folder loaded as the start-up load does; every message box the
// load showed, on one line each, and when the load failed, the folder check's
// finding that explains it (StartupExplanation).
struct LoadedDatabases {
  CString folder;
  std::vector<std::string> messages;
};
LoadedDatabases LoadDatabases(const std::string& folder);

// The picture databases are built in: a host fills them in its start-up load,
// the tool here when they are still empty, without the database files, which
// pictures do not need. The messages the load shows are added to `warnings`.
void LoadPictureDatabases(std::vector<std::string>& warnings);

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

// The design's input type, family, package, optimization, device and core,
// after the design file facts, as `design summary` shows them.
std::vector<Fact> DesignSummaryFacts(CUserRecDB& design, const std::string& file, DesignForm form);

// The design file and the form it was read in: "design: FILE (form)" for
// reading, "file" and "form" for JSON.
std::vector<Fact> DesignFileFacts(const std::string& file, DesignForm form);

// The design file, family, optimization, output power, interval and power
// points, as `design limits` shows them above the limits.
std::vector<Fact> DesignLimitsFacts(CUserRecDB& design, const std::string& file, DesignForm form,
                                    const DesignLimits& found);

// The facts as aligned "label: text" lines and then the table (when it has
// rows); CSV is the table alone; JSON is one document with the facts under their
// keys, the warnings, and the rows under `rowsKey`.
void WriteReport(std::ostream& out, const std::vector<Fact>& facts, const Table& table, OutputFormat format,
                 const char* rowsKey, const std::vector<std::string>& warnings);
