// Power intervals: each family and type's chain of intervals from 0 W up,
// and the limit definitions that name them.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "module/folder_rules.h"

namespace qordata {
namespace {

using FamilyAndType = std::pair<int, int>;

// The family and type without the interval number: intervals and limits with the same pair belong
// to one chain.
FamilyAndType Group(const PilKey& key) { return {key.m_eFamily, key.m_eOptim}; }

// Visits each interval with the one before it in its family and type (null for
// the first), in ascending number: the lookups walk the numbers so.
template <class Visit>
void EachInChain(CFolderCheck& check, Visit visit) {
  const CPilRecord* previous = nullptr;
  EachRecord<CPilRecord>(check.Databases().intervals, "pil", [&](const CPilRecord& interval) {
    // Resetting whenever the family and type change means each chain's first interval is visited
    // with null.
    if (previous != nullptr && Group(previous->GetKey()) != Group(interval.GetKey())) previous = nullptr;
    visit(previous, interval);
    previous = &interval;
  });
}

// A following interval that does not start where the one before it ends, on
// the side `wrong` picks.
template <class Wrong>
void CheckJoins(CFolderCheck& check, Wrong wrong) {
  EachInChain(check, [&](const CPilRecord* previous, const CPilRecord& interval) {
    // A chain's first interval has no join to check; its start is CheckIntervalsStartAtZero's
    // rule. The expected value is the previous interval's end.
    if (previous == nullptr || !wrong(interval.m_dPMin, previous->m_dPMax)) return;
    check.Report("pil", IntervalKeyText(interval.GetKey()), "PMin",
                 "PMin " + NumberText(interval.m_dPMin) + ", interval " + std::to_string(previous->m_nPilID) +
                     " ends at " + NumberText(previous->m_dPMax),
                 NumberText(previous->m_dPMax));
  });
}

// The interval numbers of each family and type, in visit order.
std::map<FamilyAndType, std::vector<int>> IntervalNumbers(CFolderCheck& check) {
  std::map<FamilyAndType, std::vector<int>> numbers;
  EachRecord<CPilRecord>(check.Databases().intervals, "pil", [&](const CPilRecord& interval) {
    numbers[Group(interval.GetKey())].push_back(interval.m_nPilID);
  });
  return numbers;
}

std::string NumbersText(const std::vector<int>& numbers) {
  std::string text;
  for (int number : numbers) text += (text.empty() ? "" : ", ") + std::to_string(number);
  return text;
}

}  // namespace

void CheckIntervalsStartAtZero(CFolderCheck& check) {
  EachInChain(check, [&](const CPilRecord* previous, const CPilRecord& interval) {
    // Only chain heads are checked, and the comparison with 0.0 is exact.
    if (previous != nullptr || interval.m_dPMin == 0.0) return;
    check.Report("pil", IntervalKeyText(interval.GetKey()), "PMin",
                 "the first interval of its family and type starts at " + NumberText(interval.m_dPMin), "0");
  });
}

void CheckIntervalGaps(CFolderCheck& check) {
  // A start past the previous end: 60 after an interval ending at 50 is a gap. Equal values pass
  // both join rules.
  CheckJoins(check, [](double start, double previousEnd) { return start > previousEnd; });
}

void CheckIntervalOverlaps(CFolderCheck& check) {
  // A start before the previous end: 40 after an interval ending at 50 is an overlap.
  CheckJoins(check, [](double start, double previousEnd) { return start < previousEnd; });
}

void CheckLimitIntervals(CFolderCheck& check) {
  const std::map<FamilyAndType, std::vector<int>> numbers = IntervalNumbers(check);
  EachRecord<COPLRecord>(check.Databases().limits, "opl", [&](const COPLRecord& limit) {
    // A limit whose full key finds an interval is fine.
    if (check.Databases().intervals.Find(limit.GetKey()) != nullptr) return;
    // The expected text lists the family and type's interval numbers, or says it has none.
    const auto known = numbers.find(Group(limit.GetKey()));
    check.Report("opl", std::to_string(limit.m_nID), "PilID",
                 "interval " + std::to_string(limit.m_nPilID) + " of " +
                     FamilyAndTypeText(limit.m_eFamily, limit.m_eOptim) + ": not in the power interval file",
                 known == numbers.end() ? "an interval of the power interval file (the family and type have none)"
                                        : "one of the intervals " + NumbersText(known->second));
  });
}

void CheckIntervalLimits(CFolderCheck& check) {
  std::map<PilKey, std::set<std::string>> limitsOf;
  std::map<FamilyAndType, std::set<std::string>> limitsOfGroup;
  EachRecord<COPLRecord>(check.Databases().limits, "opl", [&](const COPLRecord& limit) {
    // Limits on a missing interval are CheckLimitIntervals' finding and add no names here.
    if (check.Databases().intervals.Find(limit.GetKey()) == nullptr) return;
    limitsOf[limit.GetKey()].insert(limit.m_strName.str());
    limitsOfGroup[Group(limit.GetKey())].insert(limit.m_strName.str());
  });
  // Every name any interval of the group defines must be defined on each interval of it: if
  // interval 1 has CMA_MIN and CMA_MAX and interval 2 only CMA_MIN, interval 2 is reported for
  // CMA_MAX.
  EachRecord<CPilRecord>(check.Databases().intervals, "pil", [&](const CPilRecord& interval) {
    const auto group = limitsOfGroup.find(Group(interval.GetKey()));
    if (group == limitsOfGroup.end()) return;
    // operator[] gives an interval with no limits an empty set, so all its group's names are
    // reported for it.
    const std::set<std::string>& own = limitsOf[interval.GetKey()];
    for (const std::string& name : group->second) {
      if (own.count(name) != 0) continue;
      check.Report("pil", IntervalKeyText(interval.GetKey()), "", "no limit " + FileText(name.c_str()),
                   "a definition of " + FileText(name.c_str()) + ", as other intervals of its family and type have");
    }
  });
}

}  // namespace qordata
