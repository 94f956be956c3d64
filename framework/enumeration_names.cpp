/*
 * Maps design enumeration values to names held in the module's string table and back, lists the
 * values of an enumeration and the members related to a key, and answers questions on input-type
 * limits and editable design variables. All answers come from constant tables scanned linearly
 * from the top. The helpers stop at the first row whose value or key is negative, so table order
 * sets both list order and which row wins a look-up. Names are fetched by ID at every call, and a
 * reverse look-up fetches each row's name in turn until one equals the text. The public functions
 * only pick a table and pass their enum as an int.
 */
#include "framework/enumeration_names.h"

#include <cstdlib>

#include "platform/string_table.h"

namespace {

// Every table below ends with a row whose first entry is negative, so that a
// value of -1 passed in by the host never matches the end mark.
constexpr int kEnd = -1;
// An ID of 0 marks a row with no short name; ShortName skips such rows and never fetches ID 0.
constexpr unsigned kNoShortName = 0;

// One enumeration value with the string-table IDs of its long and short names.
struct NameRow {
  int value;
  unsigned longId;
  unsigned shortId;
};

const NameRow kTopologyNames[] = {
    {eFlyback, 1033, kNoShortName},
    {eForward, 1032, kNoShortName},
    {kEnd, 0, kNoShortName},
};

const NameRow kRegionNames[] = {
    {eRegionAsia, 1034, kNoShortName},
    {eRegionEurope, 1035, kNoShortName},
    {eRegionAmericas, 1036, kNoShortName},
    {kEnd, 0, kNoShortName},
};

const NameRow kFamilyNames[] = {
    {eFamilyJaxKQ130, 1037, kNoShortName}, {eFamilyJaxKQ65, 1038, kNoShortName},
    {eFamilyJaxKW130, 1039, kNoShortName}, {eFamilyJaxKW65, 1040, kNoShortName},
    {eFamilyJax22X, 1041, kNoShortName},   {eFamilyMivofet2, 1042, kNoShortName},
    {eFamilyDCDC, 1043, kNoShortName},     {kEnd, 0, kNoShortName},
};

// For P, G, Y and F the short ID is the long one, so their short name equals their long name. R,
// PG and YF use separate IDs.
const NameRow kPackageNames[] = {
    {ePackageP, 1044, 1044}, {ePackageG, 1045, 1045}, {ePackageY, 1046, 1046},
    {ePackageF, 1047, 1047}, {ePackageR, 1048, 6},    {ePackagePG, 1049, 5},
    {ePackageYF, 1050, 4},   {kEnd, 0, kNoShortName},
};

// Only the efficiency-driven current-limit reduction has a short ID distinct from its long one.
const NameRow kOptimNames[] = {
    {eOptimNone, 1051, 1051},
    {eOptimCost, 1052, 1052},
    {eOptimEfficiency, 1053, 1053},
    {eOptimCostIlimReduction, 1054, 1054},
    {eOptimEffIlimReduction, 1055, 1067},
    {kEnd, 0, kNoShortName},
};

const NameRow kInvtNames[] = {
    {eInvtUniversal, 1056, kNoShortName}, {eInvtSingle100, 1057, kNoShortName},
    {eInvtSingle115, 1058, kNoShortName}, {eInvtSingle230, 1059, kNoShortName},
    {eInvtDcLow, 1060, kNoShortName},     {eInvtDcHigh, 1061, kNoShortName},
    {eInvtUserAc, 1062, kNoShortName},    {eInvtUserDc, 1063, kNoShortName},
    {kEnd, 0, kNoShortName},
};

// One (key, member) pair per row; a key with several members takes several rows.
struct RelationRow {
  int key;
  int member;
};

// Flyback has six families and Forward two, so GetTopologyFamilies(eForward) returns 2. DCDC
// belongs to no topology here.
const RelationRow kTopologyFamilies[] = {
    {eFlyback, eFamilyJaxKQ130}, {eFlyback, eFamilyJaxKQ65}, {eFlyback, eFamilyJaxKW130},
    {eFlyback, eFamilyJaxKW65},  {eFlyback, eFamilyJax22X},  {eFlyback, eFamilyMivofet2},
    {eForward, eFamilyJaxKQ130}, {eForward, eFamilyJaxKQ65}, {kEnd, kEnd},
};

// For example, JaxKQ130 lists PG, YF and R in that order. P, G, Y and F are offered to no family.
const RelationRow kFamilyPackages[] = {
    {eFamilyJaxKQ130, ePackagePG}, {eFamilyJaxKQ130, ePackageYF}, {eFamilyJaxKQ130, ePackageR},
    {eFamilyJaxKQ65, ePackageYF},  {eFamilyJaxKQ65, ePackageR},   {eFamilyJaxKW130, ePackagePG},
    {eFamilyJaxKW130, ePackageYF}, {eFamilyJaxKW65, ePackageYF},  {eFamilyJax22X, ePackagePG},
    {eFamilyJax22X, ePackageYF},   {eFamilyMivofet2, ePackagePG}, {eFamilyDCDC, ePackagePG},
    {kEnd, kEnd},
};

// DCDC has no goal of its own; "no optimization" and the cost-driven current-limit
// reduction are offered to no family.
const RelationRow kFamilyOptims[] = {
    {eFamilyJaxKQ130, eOptimCost}, {eFamilyJaxKQ130, eOptimEfficiency}, {eFamilyJaxKQ130, eOptimEffIlimReduction},
    {eFamilyJaxKQ65, eOptimCost},  {eFamilyJaxKQ65, eOptimEfficiency},  {eFamilyJaxKQ65, eOptimEffIlimReduction},
    {eFamilyJaxKW130, eOptimCost}, {eFamilyJaxKW130, eOptimEfficiency}, {eFamilyJaxKW130, eOptimEffIlimReduction},
    {eFamilyJaxKW65, eOptimCost},  {eFamilyJaxKW65, eOptimEfficiency},  {eFamilyJaxKW65, eOptimEffIlimReduction},
    {eFamilyJax22X, eOptimCost},   {eFamilyJax22X, eOptimEfficiency},   {eFamilyMivofet2, eOptimCost},
    {kEnd, kEnd},
};

// Frequency 0 marks a direct-current input. This table has no end row and is walked with a
// range-for.
struct InvtLimitsRow {
  EInvtType invt;
  int frequency;
  int vMin;
  int vMax;
};

// The "User" types share the numbers of a preset and come after it, so that a
// look-up by numbers finds the preset.
const InvtLimitsRow kInvtLimits[] = {
    {eInvtUniversal, 50, 85, 265}, {eInvtSingle100, 50, 85, 115}, {eInvtSingle115, 60, 98, 135},
    {eInvtSingle230, 50, 195, 265}, {eInvtUserAc, 50, 85, 265},   {eInvtDcLow, 0, 36, 72},
    {eInvtDcHigh, 0, 200, 375},     {eInvtUserDc, 0, 200, 375},
};

// (topology, design variable ID) pairs; the IDs are those of the default template.
const RelationRow kEditableVars[] = {
    {eFlyback, 26},   // Z, loss allocation factor
    {eFlyback, 25},   // N, efficiency estimate
    {eFlyback, 49},   // KRPKDP, continuous/discontinuous operation ratio
    {eFlyback, 160},  // KI factor
    {eFlyback, 30},   // CIN, input capacitance
    {eFlyback, 205},  // SRC6, mag amp or post regulator source
    {eFlyback, 32},   // VOR, reflected output voltage
    {eFlyback, 68},   // L, primary number of layers
    {eFlyback, 147},  // NSM, secondary main number of turns
    {kEnd, kEnd},
};

// Mivofet II designs do not expose the operation ratio.
const RelationRow kEditableVarsMivofet[] = {
    {eFlyback, 26}, {eFlyback, 25},  {eFlyback, 160}, {eFlyback, 30}, {eFlyback, 205},
    {eFlyback, 32}, {eFlyback, 68},  {eFlyback, 147}, {kEnd, kEnd},
};

// The end row is never compared, because the loop stops before it; any negative value therefore
// gives an empty name.
CString LongName(const NameRow* table, int value) {
  for (const NameRow* row = table; row->value >= 0; ++row) {
    if (row->value == value) return qordata::ResourceString(row->longId);
  }
  return CString();
}

// A matching row without a short ID is passed over. Each value appears once, so the result is then
// empty. For example, ePackageR fetches ID 6.
CString ShortName(const NameRow* table, int value) {
  for (const NameRow* row = table; row->value >= 0; ++row) {
    if (row->value == value && row->shortId != kNoShortName) return qordata::ResourceString(row->shortId);
  }
  return CString();
}

// A null text returns -1 before any name is fetched. Otherwise each row's long name is loaded and
// compared in table order, so an unmatched text costs one fetch per row.
int ValueOfLongName(const NameRow* table, const char* text) {
  if (text == nullptr) return kEnd;
  for (const NameRow* row = table; row->value >= 0; ++row) {
    if (qordata::ResourceString(row->longId) == text) return row->value;
  }
  return kEnd;
}

// Empties the list, then appends every value cast to uint32_t; the regions give a count of 3.
int ListValues(const NameRow* table, CDWordArray& list) {
  list.RemoveAll();
  for (const NameRow* row = table; row->value >= 0; ++row) list.Add(static_cast<uint32_t>(row->value));
  return list.GetSize();
}

// The whole relation is scanned, so a key's rows need not be adjacent. An unknown key leaves the
// list empty and returns 0.
int ListMembers(const RelationRow* relation, int key, CDWordArray& list) {
  list.RemoveAll();
  for (const RelationRow* row = relation; row->key >= 0; ++row) {
    if (row->key == key) list.Add(static_cast<uint32_t>(row->member));
  }
  return list.GetSize();
}

// True only for an exact (key, member) row; the end row is never compared.
bool HasPair(const RelationRow* relation, int key, int member) {
  for (const RelationRow* row = relation; row->key >= 0; ++row) {
    if (row->key == key && row->member == member) return true;
  }
  return false;
}

// The leading decimal number as atoi reads it (blanks, sign, digits), but without
// its undefined behaviour on overflow: strtol saturates instead.
long LeadingNumber(const char* text) { return text == nullptr ? 0 : std::strtol(text, nullptr, 10); }

}  // namespace

// Each wrapper only names the table; the enum converts to int for the look-up.
CString GetTopologyString(ETopology topology) { return LongName(kTopologyNames, topology); }
CString GetRegionString(ECoreRegionType region) { return LongName(kRegionNames, region); }
CString GetFamilyString(EFamilyType family) { return LongName(kFamilyNames, family); }
CString GetPackageString(EPackageType package) { return LongName(kPackageNames, package); }
CString GetOptimString(EOptimType optim) { return LongName(kOptimNames, optim); }
CString GetInvtString(EInvtType invt) { return LongName(kInvtNames, invt); }

CString GetPackageShortString(EPackageType package) { return ShortName(kPackageNames, package); }
CString GetOptimShortString(EOptimType optim) { return ShortName(kOptimNames, optim); }

int GetRegionList(CDWordArray& list) { return ListValues(kRegionNames, list); }
int GetFamilyList(CDWordArray& list) { return ListValues(kFamilyNames, list); }
int GetOptimList(CDWordArray& list) { return ListValues(kOptimNames, list); }

// The number wins over the name, so "15abc" gives family 15 when that lies in range. A text with
// no leading digits reads as 0, falls outside the range and goes to the name look-up. An
// overflowing number saturates, also falls outside and goes the same way.
EFamilyType GetFamilyFromString(const char* text) {
  const long number = LeadingNumber(text);
  if (number >= eFamilyJaxKQ130 && number <= eFamilyMivofet2) return static_cast<EFamilyType>(number);
  return static_cast<EFamilyType>(ValueOfLongName(kFamilyNames, text));
}

EPackageType GetPackageFromString(const char* text) {
  return static_cast<EPackageType>(ValueOfLongName(kPackageNames, text));
}

// Numbers 1 to 4 index the older numbering at number - 1, so "3" gives eOptimCostIlimReduction.
// Only the name "No Optimization" can yield eOptimNone.
EOptimType GetOptimFromString(const char* text) {
  static const EOptimType kOlderNumbering[] = {eOptimCost, eOptimEfficiency, eOptimCostIlimReduction,
                                               eOptimEffIlimReduction};
  const long number = LeadingNumber(text);
  if (number >= 1 && number <= 4) return kOlderNumbering[number - 1];
  return static_cast<EOptimType>(ValueOfLongName(kOptimNames, text));
}

int GetTopologyFamilies(ETopology topology, CDWordArray& list) {
  return ListMembers(kTopologyFamilies, topology, list);
}
int GetFamilyPackages(EFamilyType family, CDWordArray& list) { return ListMembers(kFamilyPackages, family, list); }
int GetFamilyOptims(EFamilyType family, CDWordArray& list) { return ListMembers(kFamilyOptims, family, list); }

// The first row of that type fills all three outputs; eInvtSingle115 gives 60, 98 and 135.
bool GetInvtLimits(EInvtType invt, int& frequency, int& vMin, int& vMax) {
  for (const InvtLimitsRow& row : kInvtLimits) {
    if (row.invt != invt) continue;
    frequency = row.frequency;
    vMin = row.vMin;
    vMax = row.vMax;
    return true;
  }
  return false;
}

// Table order settles ties: (50, 85, 265) returns eInvtUniversal before eInvtUserAc is reached,
// and (0, 200, 375) returns eInvtDcHigh. Unmatched limits such as (60, 90, 250) give User AC, and
// (0, 10, 20) gives User DC.
EInvtType GetInvtByLimits(int frequency, int vMin, int vMax) {
  for (const InvtLimitsRow& row : kInvtLimits) {
    if (row.frequency == frequency && row.vMin == vMin && row.vMax == vMax) return row.invt;
  }
  return frequency != 0 ? eInvtUserAc : eInvtUserDc;
}

// The family picks the table, and only the Mivofet II table lacks ID 49. Thus (eFlyback, 49,
// eFamilyMivofet2) gives 0, while any other family gives 1, and any topology without rows gives 0.
int IsQorVarEditable(ETopology topology, int varID, EFamilyType family) {
  const RelationRow* editable = family == eFamilyMivofet2 ? kEditableVarsMivofet : kEditableVars;
  return HasPair(editable, topology, varID) ? 1 : 0;
}
