/*
 * Brings designs written under older file revisions up to date. CheckAndCorrectOldRecord rewrites
 * one record according to the revision its file carries, and CheckAndAddMissedRecords adds the
 * variables an older design lacks. Names are matched without regard to case, and revisions by
 * exact equality, so a revision meets only the rules that list it. Three added records go through
 * CUDFRecord's constructor and the rest are built field by field from a table. A record already
 * present under a wanted ID is never replaced.
 */
#include <cmath>
#include <memory>
#include <vector>

#include "design/design_vars.h"
#include "design/user_rec_db.h"
#include "framework/formatting.h"
#include "platform/string_format.h"

namespace {
bool NameIs(const CUDFRecord& r, const char* name) { return r.m_strName.CompareNoCase(name) == 0; }

bool NameIn(const CUDFRecord& r, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (NameIs(r, name)) return true;
  }
  return false;
}

// Compared exactly, so 2.1 matches none of 1.0, 2.0 and 2.5, and a rule listing 1.0 and 2.0 skips
// 2.5.
bool RevisionIn(double revision, std::initializer_list<double> revisions) {
  for (double r : revisions) {
    if (revision == r) return true;
  }
  return false;
}

// A variable added by the upgrade, built field by field without unit conversion.
struct MissedVariable {
  int id;
  const char* name;
  const char* description;
  UDF_TYPE type;
  const char* format;
  double min, max, def, value;
  int isOutput;
};

// Twenty rows, IDs 160 to 180 with no 170; after the format come min, max, default and value, then
// the output flag.
const MissedVariable kFieldByField[] = {
    {160, "KI", "KI Factor", UDF_FLOAT, "%3.2f", 0.4, 1, 1, 1, 0},
    {161, "LL", "Primary Leakage Induc.uH", UDF_FLOAT, "%4.1f", 0, 50, 0, 0, 0},
    {162, "LSEC", "Second. Trace Induc. nH", UDF_INTEGER, "%5d", 0, 60, 0, 0, 0},
    {163, "RSCALE", "JAX RDSON Scale Factor", UDF_FLOAT, "%5.3f", 0, 1, 0.25, 0, 0},
    {164, "PZ", "Prim, Zener Clamp Loss, W", UDF_FLOAT, "%5.1f", 0, 300, 0, 0, 0},
    {165, "KRPKDPMIN", "Min Cont./Disc. Op. Ratio", UDF_FLOAT, "%3.2f", 0.2, 6, 0.5, 0.5, 1},
    {166, "KRPKDPMAX", "Max Cont./Disc. Op. Ratio", UDF_FLOAT, "%3.2f", 0.2, 6, 0.5, 0.5, 1},
    {167, "KRPKDPNOM", "Nom Cont./Disc. Op. Ratio", UDF_FLOAT, "%3.2f", 0.2, 6, 0.5, 0.5, 1},
    {168, "DMAXMIN", "Min of Maximum Dute Cycle", UDF_FLOAT, "%6.2f", 0, 1000, 0, 0, 1},
    {169, "DMAXMAX", "Max of Maximum Dute Cycle", UDF_FLOAT, "%6.2f", 0, 1000, 0, 0, 1},
    {171, "IRMIN", "Min Prim. Ripple Current", UDF_FLOAT, "%6.2f", 0, 100, 0, 0, 1},
    {172, "IRMSMAX", "Max Primary RMS Current", UDF_FLOAT, "%6.2f", 0, 100, 0, 0, 1},
    {173, "IRMSMIN", "Min Primary RMS Current", UDF_FLOAT, "%6.2f", 0, 100, 0, 0, 1},
    {174, "FSMIN", "Mn Switching Frequency,Hz", UDF_INTEGER, "%6d", 40000, 110000, 100000, 100000, 1},
    {175, "FSMAX", "Mx Switching Frequency,Hz", UDF_INTEGER, "%6d", 40000, 110000, 100000, 100000, 1},
    {176, "BMMIN", "Mn Fluxdensity atOP,Gauss", UDF_INTEGER, "%5d", 0, 0, 0, 0, 1},
    {177, "BMMAX", "Mx Fluxdensity atOP,Gauss", UDF_INTEGER, "%5d", 0, 0, 0, 0, 1},
    {178, "POE", "Effective Output Power, W", UDF_FLOAT, "%6.2f", 0, 150, 0, 0, 1},
    {179, "ILIMITMINE", "Effective Min Current, A", UDF_FLOAT, "%6.2f", 0.1, 20, 0.6, 0.6, 1},
    {180, "ILIMITMAXE", "Effective Max Current, A", UDF_FLOAT, "%6.2f", 0.1, 20, 0.6, 0.6, 1},
};

// The value starts at 0 and goes through SetValue unforced, and the value text is printed from
// whatever m_dValue then holds, so text and number agree whether or not SetValue took the row's
// value. RSCALE, with default 0.25 and value 0 under "%5.3f", gets "0.250" and "0.000".
std::unique_ptr<CUDFRecord> BuildFieldByField(const MissedVariable& v) {
  auto record = std::make_unique<CUDFRecord>();
  record->m_nID = static_cast<uint32_t>(v.id);
  record->m_strName = v.name;
  record->m_strDescription = v.description;
  record->m_eType = v.type;
  record->m_strFormatUS = v.format;
  record->m_strFormatSI = "%g";
  record->m_dMin = v.min;
  record->m_dMax = v.max;
  record->m_dValue = 0;
  record->m_dDefault = v.def;
  record->m_strDefaultText = record->PrintWithFormat(record->m_strFormatUS, v.def);
  record->SetValue(v.value, 0);
  record->m_strValueText = record->PrintWithFormat(record->m_strFormatUS, record->m_dValue);
  record->m_bIsOutput = v.isOutput;
  return record;
}
}  // namespace

void CUserRecDB::CheckAndCorrectOldRecord(CUDFRecord& r, double revision) {
  if (revision == 1.0 && NameIn(r, {"IO1", "IO2", "IO3", "IO4", "IO5", "IO6", "IB"})) r.m_strFormatUS = "%6.3f";
  if (RevisionIn(revision, {1.0, 2.0}) && NameIs(r, "TC")) {
    r.m_eType = UDF_FLOAT;
    r.m_strFormatUS = "%5.2f";
  }
  if (revision == 1.0 && NameIs(r, "FL")) r.m_dMax = 100;
  if (revision == 1.0 && NameIs(r, "Z")) {
    r.m_dMin = 0.2;
    r.m_dMax = 0.9;
  }
  if (revision == 1.0 && NameIs(r, "KRPKDP")) r.m_dMin = 0.2;
  if (RevisionIn(revision, {1.0, 2.0}) && NameIs(r, "VDS")) r.m_dMin = 0;
  // Unlike its neighbours, this rule also covers 2.5.
  if (RevisionIn(revision, {1.0, 2.0, 2.5}) && NameIn(r, {"VD1", "VD2", "VD3", "VD4", "VD5", "VD6"})) r.m_dMax = 2.0;
  if (RevisionIn(revision, {1.0, 2.0}) && NameIn(r, {"CIN", "VDS"})) {
    r.m_dDefault = 0;
    // Printed with the record's current US format, so VDS and CIN get texts of different widths ("
    // 0.0" and "   0.0" in the tests).
    r.m_strDefaultText = r.PrintWithFormat(r.m_strFormatUS, 0);
  }
  // At 2.0 the family may sit under REGFLAG's ID; moving it to JAXFAMILY's ID keeps its value and
  // leaves REGFLAG's ID empty.
  if (revision == 2.0 && NameIs(r, "JAXFAMILY")) {
    r.m_dDefault = 14;
    r.m_strDefaultText = qordata::FormatString("%2d", 14);
    if (r.m_nID == DesignVar::REGFLAG) r.m_nID = DesignVar::JAXFAMILY;
  }
  if (revision == 1.0 && NameIs(r, "OPTM")) {
    // A renumbering, not a new choice: a frozen method is moved along too, or the
    // old number would name another method.
    r.SetValue(r.m_dValue + 1, 1);
    r.m_strValueText = r.PrintWithFormat(r.m_strFormatUS, r.m_dValue);
  }
  // No revision test: a stored 5 is renumbered at every revision, the tests showing 0, 1 and 3
  // alike, but unforced, so a frozen record keeps 5, and 5.5 is left alone.
  if (r.m_nID == DesignVar::INVT && r.m_dValue == 5) r.SetValue(eInvtDcHigh, 0);
}

// The revision is not consulted. Candidates are tried in list order: an ID already present is
// skipped whatever its name, and the first refused add (such as a name equal to another's without
// regard to case) returns 0. Records added before it stay, and those not yet added are destroyed
// with the vector. A design lacking 157 to 180 gets 23 records back, since 170 is in neither list.
int CUserRecDB::CheckAndAddMissedRecords(double) {
  std::vector<std::unique_ptr<CUDFRecord>> wanted;
  wanted.push_back(std::make_unique<CUDFRecord>(158, "JAXFAMILY", "Jaxfet Family", UDF_INTEGER, "%2d", 1, 99, 14, 18, 0));
  wanted.push_back(std::make_unique<CUDFRecord>(157, "REGFLAG", "Region Flag", UDF_INTEGER, "%1d", 0, 2, 2, 1, 0));
  wanted.push_back(std::make_unique<CUDFRecord>(159, "JAXPACKAGE", "Jaxfet Package", UDF_INTEGER, "%1d", 1, 9, 1, 1, 0));
  for (const MissedVariable& v : kFieldByField) wanted.push_back(BuildFieldByField(v));
  for (auto& record : wanted) {
    if (Find(static_cast<int>(record->m_nID)) != nullptr) continue;
    // On refusal AddRecord stores nothing, so the vector still owns the record and frees it; after
    // success the design owns it, hence the release.
    if (!AddRecord(record.get(), 1)) return 0;
    record.release();
  }
  return 1;
}
