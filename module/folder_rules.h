// The folder check's rules across files, one function a rule, and the table
// that names them (folder_check_rules.cpp). Each function reports the findings
// of its own rule only; the table has set it as the current one.
#pragma once

#include "module/folder_check_context.h"

namespace qordata {

// The row of the table named `name`. REQUIRES: the table has it.
const SCheckRule& Rule(const char* name);

// Runs every rule across files, in the table's order.
void RunFolderRules(CFolderCheck& check);

// Devices and their efficiency points (folder_rules_devices.cpp).
void CheckDeviceGroups(CFolderCheck& check);
void CheckDeviceFamilies(CFolderCheck& check);
void CheckDevicePackages(CFolderCheck& check);
void CheckDevicePackagesOfFamily(CFolderCheck& check);
void CheckFamiliesHaveIntervals(CFolderCheck& check);
void CheckEfficiencyGroups(CFolderCheck& check);

// Power intervals and the limits defined on them (folder_rules_intervals.cpp).
void CheckIntervalsStartAtZero(CFolderCheck& check);
void CheckIntervalGaps(CFolderCheck& check);
void CheckIntervalOverlaps(CFolderCheck& check);
void CheckLimitIntervals(CFolderCheck& check);
void CheckIntervalLimits(CFolderCheck& check);

// Values of single records (folder_rules_values.cpp).
void CheckMinAboveMax(CFolderCheck& check);
void CheckEfficiencyRange(CFolderCheck& check);
void CheckPositive(CFolderCheck& check);
void CheckCoreNames(CFolderCheck& check);

// The messages the diagnostics raise and read (folder_rules_messages.cpp).
void CheckRaisedMessages(CFolderCheck& check);
void CheckMessageSections(CFolderCheck& check);

}  // namespace qordata
