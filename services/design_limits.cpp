// What the optimizer would ask the limits table for a design: the power
// interval around its output power and every limit the table holds for it.
#include "components/opl_table.h"
#include "components/opt_lim_db.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "framework/enumeration_names.h"
#include "framework/locale_guard.h"
#include "services/database_load.h"
#include "services/design_file.h"
#include "services/design_road.h"
#include "services/input_error.h"
#include "services/input_file.h"

namespace {
// The ID of the output power variable, read below through GetValue.
constexpr int kTotalOutputPower = 24;  // PO

std::string Watts(double power) { return CellText(power) + " W"; }

// The limits the table holds for the interval, each looked up as the optimizer
// looks it up, by the design.
Table LimitsOf(COPLTable& table, CUserRecDB& design, const CPilRecord& interval) {
  // The same three columns as DesignLimits' default table, and no rows.
  Table limits{{"limit", "ID", "value"}, {}};
  for (const SOPLName& entry : g_OPLNames) {
    // The key is family, optimization type, interval number and variable ID; a name the table has
    // no entry for is skipped, so only the limits the table holds become rows.
    if (table.Find({design.GetFamily(), design.GetOptType(), interval.m_nPilID, entry.iVarID}) == nullptr) continue;
    // The value is what the table's own look-up by name returns for the design, not read from the
    // entry Find returned.
    limits.rows.push_back({entry.strVarName, entry.iVarID, table.GetOptLimitsByName(&design, entry.iVarID, -1.0)});
  }
  return limits;
}
}  // namespace

DesignLimits AskDesignLimits(CUserRecDB& design, const std::string& file) {
  COPLTable* table = GetOPLDB();
  if (table == nullptr) throw InputError("(limits table)", "the module holds none");
  DesignLimits found;
  int placed = 0;
  {
    MessageCapture capture;
    // Fills the two power points; its result says whether the power was placed in an interval.
    placed = table->GetPowerInterval(&design, found.lower, found.upper);
    for (const ShownMessage& message : capture.Messages()) found.warnings.push_back(OneLine(message.text));
  }
  // Numbers are shown with a decimal point, whatever the user's locale.
  CQorCLocale cLocale;
  found.power = design.GetValue(kTotalOutputPower);
  // The interval is looked up only when GetPowerInterval placed the power; otherwise it stays null
  // and the warning below explains why there are no limits.
  found.interval =
      placed ? table->GetPowerLimDB()->FindInterval(design.GetFamily(), design.GetOptType(), found.power) : nullptr;
  if (found.interval != nullptr) {
    found.limits = LimitsOf(*table, design, *found.interval);
  } else {
    // For example "d.qdb: no power interval of family … and optimization … holds … W; the table
    // has no limits for this design", with FamilyText and OptimText naming the family and
    // optimization.
    found.warnings.push_back(file + ": no power interval of family " + FamilyText(design.GetFamily()) +
                             " and optimization " + OptimText(design.GetOptType()) + " holds " +
                             Watts(found.power) + "; the table has no limits for this design");
  }
  return found;
}

std::vector<Fact> DesignLimitsFacts(CUserRecDB& design, const std::string& file, DesignForm form,
                                    const DesignLimits& found) {
  const double power = found.power, lower = found.lower, upper = found.upper;
  const CPilRecord* interval = found.interval;
  std::vector<Fact> facts = DesignFileFacts(file, form);
  facts.push_back(NamedValueFact("family", GetFamilyString(design.GetFamily()), design.GetFamily()));
  facts.push_back(NamedValueFact("optimization", GetOptimString(design.GetOptType()), design.GetOptType()));
  facts.push_back({"output power", Watts(power), "power", power});
  // Without an interval both facts still appear, reading "none" and with a JSON null, so the JSON
  // document has the same keys either way.
  if (interval == nullptr) {
    facts.push_back({"interval", "none", "interval", Json()});
    facts.push_back({"power points", "none", "points", Json()});
    return facts;
  }
  const int number = interval->m_nPilID;
  const double pmin = interval->m_dPMin, pmax = interval->m_dPMax;
  // Reads as the interval's number, then "above" its lower bound and "up to" its upper bound, each
  // in watts; JSON gets the three numbers as they are.
  facts.push_back({"interval", std::to_string(number) + ": above " + Watts(pmin) + ", up to " + Watts(pmax), "interval",
                   Json{{"number", number}, {"pmin", pmin}, {"pmax", pmax}}});
  facts.push_back({"power points", Watts(lower) + " and " + Watts(upper), "points",
                   Json{{"lower", lower}, {"upper", upper}}});
  return facts;
}
