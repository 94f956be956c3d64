// A design as its designer sees it, the values typed in and the results read
// off, instead of all 287 variables.
#include <cstring>

#include "design/user_rec_db.h"
#include "framework/enumeration_names.h"
#include "framework/locale_guard.h"
#include "platform/code_page.h"
#include "services/design_file.h"
#include "services/design_road.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "variables/var_def.h"

namespace {
constexpr int kOutputsInList = 6;

struct Meaning {
  std::string unit;
  std::string description;
};

// The unit and description of a design variable from the variable definitions;
// a per-output variable takes its list's, numbered. Empty for a variable no
// definition covers.
Meaning MeaningOf(int id) {
  const CQorVarFactory& definitions = GetVarFactory();
  const CQorVarDef* own = definitions.GetVarDef(id);
  if (own != nullptr && !own->m_bList) return {own->m_pszUom, own->m_pszDescr};
  CDWordArray ids;
  definitions.GetVarIDs(ids);
  for (int i = 0; i < ids.GetSize(); ++i) {
    const CQorVarDef* list = definitions.GetVarDef(static_cast<int>(ids[i]));
    if (list == nullptr || !list->m_bList) continue;
    const int output = id - GetFirstOutputID(*list);
    if (output >= 0 && output < kOutputsInList) {
      return {list->m_pszUom, std::string(list->m_pszDescr) + " " + std::to_string(output + 1)};
    }
  }
  return {};
}

// The names of the variables shown, in order: for the designer's settings and
// then for the results. A name ending in '#' stands for one variable per enabled
// output, the '#' replaced by the output's number; a run of such names is shown
// output by output (VO1, IO1, VO2, IO2).
const char* const kSettings[] = {"VACMIN", "VACMAX", "FL", "VO#", "IO#", "N", "CIN", "VOR", "FS"};
const char* const kResults[] = {"PO#", "PO", "VMIN", "VMAX", "DMAX", "IP", "IRMS", "LP",
                                "NP",  "NS#", "BM", "BP", "VDRAIN"};

void AddRow(Table& table, const char* role, const CUDFRecord& record) {
  const Meaning meaning = MeaningOf(static_cast<int>(record.m_nID));
  table.rows.push_back(
      {role, qordata::HostToUtf8(record.m_strName.str()), qordata::HostToUtf8(record.GetFormattedString(101).str()),
       meaning.unit.empty() ? Json() : Json(meaning.unit), record.GetUserSet() != 0,
       meaning.description.empty() ? qordata::HostToUtf8(record.m_strDescription.str()) : meaning.description});
}

bool PerOutput(const char* name) { return name[std::strlen(name) - 1] == '#'; }

void AddRow(Table& table, const char* role, const std::string& name, CUserRecDB& design) {
  if (const CUDFRecord* record = design.Find(name.c_str())) AddRow(table, role, *record);
}

template <size_t N>
void AddRows(Table& table, const char* role, const char* const (&names)[N], CUserRecDB& design) {
  for (size_t i = 0; i < N;) {
    if (!PerOutput(names[i])) {
      AddRow(table, role, names[i++], design);
      continue;
    }
    size_t end = i;
    while (end < N && PerOutput(names[end])) ++end;
    for (int n = 0; n < CUserRecDB::NUM_OUTS; ++n) {
      if (!design.IsOutputEnabled(n)) continue;
      for (size_t k = i; k < end; ++k) {
        const std::string name = names[k];
        AddRow(table, role, name.substr(0, name.size() - 1) + std::to_string(n + 1), design);
      }
    }
    i = end;
  }
}

// The chosen device or core: its ID and the name the design keeps of it.
Fact Component(const char* label, int id, const CString& name) {
  Json value = Json::object();
  value["ID"] = id;
  value["name"] = qordata::HostToUtf8(name.str());
  return {label, std::to_string(id) + " " + value["name"].get<std::string>(), label, value};
}

}  // namespace

std::vector<Fact> DesignSummaryFacts(CUserRecDB& design, const std::string& file, DesignForm form) {
  std::vector<Fact> facts = DesignFileFacts(file, form);
  facts.push_back(NamedValueFact("input", GetInvtString(design.GetINVType()), design.GetINVType()));
  facts.push_back(NamedValueFact("family", GetFamilyString(design.GetFamily()), design.GetFamily()));
  facts.push_back(NamedValueFact("package", GetPackageString(design.GetPackage()), design.GetPackage()));
  facts.push_back(NamedValueFact("optimization", GetOptimString(design.GetOptType()), design.GetOptType()));
  facts.push_back(Component("device", design.GetJAXID(), design.GetStrValue("JAXNAME")));
  facts.push_back(Component("core", design.GetTransID(), design.GetStrValue("CR_TYPE")));
  return facts;
}

Table DesignSummaryTable(CUserRecDB& design) {
  Table table{{"role", "variable", "value", "unit", "frozen", "description"}, {}};
  AddRows(table, "setting", kSettings, design);
  AddRows(table, "result", kResults, design);
  return table;
}
