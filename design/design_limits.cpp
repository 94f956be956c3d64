// The members of the limits table that take a design: they read the design's
// family, optimization type and total output power and ask the table by value,
// so the table itself never needs to know what a design is.
#include "components/opl_table.h"
#include "design/design_vars.h"
#include "design/user_rec_db.h"

double COPLTable::GetOptLimitsByName(CUserRecDB* design, int varID, double power) const {
  if (design == nullptr) return 0.0;
  if (power == -1.0) power = design->GetValue(DesignVar::PO);
  return GetOptLimitsByID(design->GetFamily(), design->GetOptType(), varID, power);
}

double COPLTable::Get4PointsScaleOptLimit(CUserRecDB*, int, int) const { return 0.0; }

int COPLTable::GetPowerInterval(CUserRecDB* design, double& lower, double& upper) {
  if (design == nullptr) return 0;
  return GetPowerInterval(design->GetFamily(), design->GetOptType(), design->GetValue(DesignVar::PO), lower,
                          upper);
}

