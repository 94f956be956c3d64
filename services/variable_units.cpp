#include "services/variable_units.h"

#include <map>

#include "design/udf_record.h"
#include "variables/uom.h"
#include "variables/var_def.h"

namespace {
// The definition of each design variable ID: a scalar's own, and a list's for
// each of its six outputs.
std::map<unsigned, const CQorVarDef*> DefinitionsByVariable() {
  std::map<unsigned, const CQorVarDef*> byVariable;
  CDWordArray ids;
  GetVarFactory().GetVarIDs(ids);
  for (int i = 0; i < ids.GetSize(); ++i) {
    const CQorVarDef* def = GetVarFactory().GetVarDef(static_cast<int>(ids[i]));
    if (def == nullptr) continue;
    const int outputs = def->m_bList ? 6 : 1;
    for (int output = 0; output < outputs; ++output) {
      byVariable[static_cast<unsigned>(GetFirstOutputID(*def) + output)] = def;
    }
  }
  return byVariable;
}

// A definition names the variable when their names agree: a list's name ends
// in "x" where its variables have the output number.
bool Names(const CQorVarDef& def, const std::string& variable) {
  std::string name = def.m_pszName;
  if (!def.m_bList) return name == variable;
  name.pop_back();
  return variable.compare(0, name.size(), name) == 0;
}
}  // namespace

std::string VariableUnit(const CUDFRecord& record, bool si) {
  static const std::map<unsigned, const CQorVarDef*> definitions = DefinitionsByVariable();
  const auto found = definitions.find(record.m_nID);
  if (found == definitions.end() || !Names(*found->second, record.m_strName.str())) return std::string();
  const char* unit = found->second->m_pszUom;
  if (!si || record.m_pToSI == nullptr) return unit;
  const CQorUom* partner = GetUomFactory().GetUomSI(GetUomFactory().GetUom(unit));
  return partner != nullptr ? partner->GetID().str() : unit;
}
