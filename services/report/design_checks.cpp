/*
 * Turns a design's values into the diagnostics a report lists, worded by the loaded message
 * database. CheckDesign files a range warning through CheckRange for each summary variable outside
 * its own range and each gauge outside its band. It then adds whole-design remarks for a missing
 * interval and a DC input, and reads everything back from CDesignDiags as DiagnosticLine values.
 * Message codes are found by name with MessageCode, so a range check whose message the database
 * lacks files nothing.
 */
#include "services/report/design_checks.h"

#include <cmath>

#include "components/error_db.h"
#include "design/user_rec_db.h"
#include "diagnostics/design_diags.h"
#include "diagnostics/design_messages.h"
#include "framework/accessors.h"
#include "services/db_kind.h"
#include "services/output.h"

namespace {
// The code of the message database's message of that name; 0 when none.
int MessageCode(const std::string& name) {
  // The name field is the kind's field whose name equals kind->nameField; no message kind, no
  // loaded database or no such field each give 0.
  const DbKind* kind = FindDbKind("err");
  IQorAbstractDB* messages = GetErrorDB();
  int code = 0;
  if (kind == nullptr || messages == nullptr) return 0;
  const SDbField* nameField = nullptr;
  for (const SDbField& field : kind->fields) {
    if (std::string(field.name) == kind->nameField) nameField = &field;
  }
  if (nameField == nullptr) return 0;
  // Every record is visited, but only the first match sets code, so a duplicated name yields the
  // earliest record's ID.
  kind->forEach(*messages, [&](const IQorAbstractRecord& record) {
    if (code == 0 && FieldJson(*nameField, record) == name) code = static_cast<const CErrRecord&>(record).m_nID;
  });
  return code;
}

// A NaN bound is an open side: Band(NaN, 5) reads "at most 5", and Band(85, 265) reads "85 to
// 265".
std::string Band(double min, double max) {
  if (std::isnan(min)) return "at most " + CellText(max);
  if (std::isnan(max)) return "at least " + CellText(min);
  return CellText(min) + " to " + CellText(max);
}

// Files the message for `variable` being below `min` or above `max`, when the
// message database words it.
void CheckRange(CDesignDiags& diags, CUserRecDB& design, const std::string& variable, double min, double max,
                const std::string& what) {
  const CUDFRecord* record = design.Find(variable.c_str());
  if (record == nullptr) return;
  const double value = record->m_dValue;
  // A NaN bound is never crossed, and below min is tested before above max. With min 85, max 265
  // and value 80, side is "_LOW", so VACMIN looks up the message VACMIN_LOW.
  const char* side = !std::isnan(min) && value < min ? "_LOW" : !std::isnan(max) && value > max ? "_HIGH" : nullptr;
  if (side == nullptr) return;
  const int code = MessageCode(variable + side);
  if (code == 0) return;
  const std::string extra = variable + " is " + CellText(value) + "; " + what + " " + Band(min, max);
  // The warning is tied to the variable's record ID, which Line later turns back into the
  // variable's name.
  diags.AddWarning(static_cast<int>(record->m_nID), code, extra.c_str());
}

const char* Severity(const CDesignWarning& warning) {
  return warning.IsError() ? "fail" : warning.IsWarning() ? "warn" : "info";
}

std::string MessageName(int code) {
  CErrorDB* messages = GetErrorDB();
  const CErrRecord* record = messages != nullptr ? messages->Find(code) : nullptr;
  return record != nullptr ? record->m_strName.str() : std::string();
}

DiagnosticLine Line(const CDesignWarning& warning, CUserRecDB& design) {
  // A variable ID of 0 marks a remark on the whole design, which is shown with an empty variable.
  const CUDFRecord* record = warning.GetVarID() != 0 ? design.Find(warning.GetVarID()) : nullptr;
  return {Severity(warning), record != nullptr ? record->m_strName.str() : std::string(),
          MessageName(warning.GetErrorCode()), warning.GetText().str(), warning.GetTip().str(),
          warning.GetExtra().str()};
}
}  // namespace

std::vector<DiagnosticLine> CheckDesign(CUserRecDB& design, const std::vector<Gauge>& gauges,
                                        const std::vector<std::string>& summaryNames, bool hasInterval) {
  CDesignDiags diags;
  for (const std::string& name : summaryNames) {
    const CUDFRecord* record = design.Find(name.c_str());
    // A variable whose range is empty has none to keep to.
    if (record == nullptr || !(record->GetMinValue() < record->GetMaxValue())) continue;
    CheckRange(diags, design, name, record->GetMinValue(), record->GetMaxValue(), "its range is");
  }
  for (const Gauge& gauge : gauges) {
    if (gauge.Outside()) CheckRange(diags, design, gauge.variable, gauge.min, gauge.max, gauge.name + " allows");
  }
  // These remarks are filed after all variable warnings and are read back after them.
  if (!hasInterval) diags.AddGlobalWarning(MessageCode(qordata::kNoLimitsMessage), nullptr);
  if (design.IsDC()) diags.AddGlobalWarning(MessageCode(qordata::kDcInputMessage), nullptr);

  std::vector<DiagnosticLine> lines;
  for (const CDesignWarning* w = diags.GetFirstWarning(); w != nullptr; w = diags.GetNextWarning()) {
    lines.push_back(Line(*w, design));
  }
  for (const CDesignWarning* w = diags.GetFirstGlobalWarning(); w != nullptr; w = diags.GetNextGlobalWarning()) {
    lines.push_back(Line(*w, design));
  }
  return lines;
}
