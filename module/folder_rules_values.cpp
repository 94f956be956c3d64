// Values a record must keep within itself or against its own file: bounds in
// order, an efficiency in percent, quantities above zero, names of their own.
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "module/folder_rules.h"

namespace qordata {
namespace {

// A lower bound above its upper bound, told at the lower bound's field.
void ReportCrossed(CFolderCheck& check, const char* kind, const std::string& record, const std::string& minField,
                   double min, const std::string& maxField, double max) {
  // Written as !(min > max) so equal bounds pass, and a NaN on either side makes the comparison
  // false and reports nothing.
  if (!(min > max)) return;
  check.Report(kind, record, minField, minField + " " + NumberText(min) + " above " + maxField + " " + NumberText(max),
               "at most " + NumberText(max));
}

// The definition's name with one "_MIN" made "_MAX", for each "_MIN" it holds:
// "CMA_MIN" pairs with "CMA_MAX", "KRPKDP_MIN_POINT1" with "KRPKDP_MAX_POINT1".
std::vector<std::string> MaxPartners(const std::string& name) {
  std::vector<std::string> partners;
  // Searching again from at + 1 finds every occurrence, and each partner replaces only that one:
  // "A_MIN_MIN" gives "A_MAX_MIN" and "A_MIN_MAX".
  for (size_t at = name.find("_MIN"); at != std::string::npos; at = name.find("_MIN", at + 1)) {
    partners.push_back(name.substr(0, at) + "_MAX" + name.substr(at + 4));
  }
  return partners;
}

// Limits are indexed by interval key and name; emplace keeps the first of duplicate pairs, so
// later duplicates are not compared.
void CheckLimitPairs(CFolderCheck& check) {
  std::map<std::pair<PilKey, std::string>, const COPLRecord*> byName;
  EachRecord<COPLRecord>(check.Databases().limits, "opl", [&](const COPLRecord& limit) {
    byName.emplace(std::make_pair(limit.GetKey(), limit.m_strName.str()), &limit);
  });
  // Partners are looked up only on the same interval; a "_MIN" name without its "_MAX" partner is
  // not checked.
  for (const auto& [key, limit] : byName) {
    for (const std::string& partnerName : MaxPartners(key.second)) {
      const auto partner = byName.find({key.first, partnerName});
      if (partner == byName.end()) continue;
      const std::string max = FileText(partnerName.c_str()) + " (" + std::to_string(partner->second->m_nID) + ")";
      const std::string id = std::to_string(limit->m_nID);
      // Value1 and Value2 are compared separately, each reported at the lower limit's field with
      // the partner's name and ID in the text.
      ReportCrossed(check, "opl", id, "Value1", limit->m_dValue1, max + " Value1", partner->second->m_dValue1);
      ReportCrossed(check, "opl", id, "Value2", limit->m_dValue2, max + " Value2", partner->second->m_dValue2);
    }
  }
}

// A field to check: the name used in reports and a pointer to the record's double member.
template <class R>
struct SPositiveField {
  const char* name;
  double R::*member;
};

// N is deduced from the array, so each table is walked whole for every record of the file `kind`
// names.
template <class R, size_t N>
void CheckPositiveFields(CFolderCheck& check, const char* kind, const SPositiveField<R> (&fields)[N]) {
  EachRecord<R>(check.Databases().Of(kind), kind, [&](const R& record) {
    for (const SPositiveField<R>& field : fields) {
      const double value = record.*field.member;
      // Zero and negative values are reported; a NaN fails the comparison and is reported too.
      if (value > 0.0) continue;
      check.Report(kind, std::to_string(record.m_nID), field.name, std::string(field.name) + " " + NumberText(value),
                   "above 0");
    }
  });
}

}  // namespace

void CheckMinAboveMax(CFolderCheck& check) {
  EachRecord<CQorCompRec>(check.Databases().devices, "jax", [&](const CQorCompRec& device) {
    const std::string id = std::to_string(device.m_nID);
    ReportCrossed(check, "jax", id, "ILimitMin", device.m_dILimitMin, "ILimitMax", device.m_dILimitMax);
    ReportCrossed(check, "jax", id, "FSMin", device.m_dFSMin, "FSMax", device.m_dFSMax);
  });
  EachRecord<CPilRecord>(check.Databases().intervals, "pil", [&](const CPilRecord& interval) {
    ReportCrossed(check, "pil", IntervalKeyText(interval.GetKey()), "PMin", interval.m_dPMin, "PMax", interval.m_dPMax);
  });
  CheckLimitPairs(check);
}

void CheckEfficiencyRange(CFolderCheck& check) {
  EachRecord<CQorCompEffRec>(check.Databases().efficiency, "elf", [&](const CQorCompEffRec& point) {
    // The range is (0, 100]: 0 is reported, 100 is not, and a NaN fails both comparisons and is
    // reported.
    if (point.m_dEfficiency > 0.0 && point.m_dEfficiency <= 100.0) return;
    check.Report("elf", std::to_string(point.m_nID), "Efficiency",
                 "Efficiency " + NumberText(point.m_dEfficiency) + " %", "above 0 and at most 100 %");
  });
}

void CheckPositive(CFolderCheck& check) {
  static const SPositiveField<CTrfRecord> coreFields[] = {{"AE", &CTrfRecord::m_dAE},
                                                          {"LE", &CTrfRecord::m_dLE},
                                                          {"AL", &CTrfRecord::m_dAL},
                                                          {"AW", &CTrfRecord::m_dAW},
                                                          {"BW", &CTrfRecord::m_dBW}};
  static const SPositiveField<CQorCompRec> deviceFields[] = {
      {"BVDSS", &CQorCompRec::m_dBVDSS}, {"FSMin", &CQorCompRec::m_dFSMin}, {"ILimitMin", &CQorCompRec::m_dILimitMin}};
  // Devices are checked before cores, so their findings come first.
  CheckPositiveFields(check, "jax", deviceFields);
  CheckPositiveFields(check, "trf", coreFields);
}

void CheckCoreNames(CFolderCheck& check) {
  std::map<std::string, int> firstOfName;  // the name in capitals: the core of lowest ID
  EachRecord<CTrfRecord>(check.Databases().cores, "trf", [&](const CTrfRecord& core) {
    // The name is folded on a copy, so the report quotes the core's own spelling.
    CString folded = core.m_strCoreType;
    // emplace keeps the first core of each folded name: "Ab" after "AB" is reported as a duplicate
    // of the first core, and so is each later one.
    const auto [first, added] = firstOfName.emplace(folded.MakeUpper().str(), core.m_nID);
    if (added) return;
    check.Report("trf", std::to_string(core.m_nID), "CoreType",
                 "CoreType " + FileText(core.m_strCoreType) + ", as core " + std::to_string(first->second),
                 "a name no other core has");
  });
}

}  // namespace qordata
