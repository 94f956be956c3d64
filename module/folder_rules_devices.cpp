// Devices against the enumerations, their efficiency points and the power
// intervals of their family.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/enumeration_names.h"
#include "module/folder_rules.h"
#include "platform/arrays.h"

namespace qordata {
namespace {

// A family counts as known when GetFamilyString gives it a non-empty name; the device rules treat
// any other value as outside the enumeration.
bool KnownFamily(EFamilyType family) { return !GetFamilyString(family).IsEmpty(); }
bool KnownPackage(EPackageType package) { return !GetPackageString(package).IsEmpty(); }

// Fills a CDWordArray through `relation` (GetFamilyPackages or GetFamilyOptims) and returns its
// items as a vector; the int that `relation` returns is ignored.
std::vector<uint32_t> FamilyList(int (*relation)(EFamilyType, CDWordArray&), EFamilyType family) {
  CDWordArray list;
  relation(family, list);
  return list.Items();
}

// Joins the values with ", ": {1, 4, 16} gives "1, 4, 16", and an empty list gives an empty text.
std::string ListText(const std::vector<uint32_t>& values) {
  std::string text;
  for (uint32_t value : values) text += (text.empty() ? "" : ", ") + std::to_string(value);
  return text;
}

// Every group ID that has at least one efficiency point; repeated groups collapse into one entry.
std::set<int> EfficiencyGroups(CFolderCheck& check) {
  std::set<int> groups;
  EachRecord<CQorCompEffRec>(check.Databases().efficiency, "elf",
                             [&](const CQorCompEffRec& point) { groups.insert(point.m_nGID); });
  return groups;
}

}  // namespace

// One finding per device, so two devices of a group without points give two findings, each at its
// own device's GID field.
void CheckDeviceGroups(CFolderCheck& check) {
  const std::set<int> groups = EfficiencyGroups(check);
  EachRecord<CQorCompRec>(check.Databases().devices, "jax", [&](const CQorCompRec& device) {
    if (groups.count(device.m_nGID) != 0) return;
    check.Report("jax", std::to_string(device.m_nID), "GID",
                 "group " + std::to_string(device.m_nGID) + ": no efficiency points",
                 "efficiency points of group " + std::to_string(device.m_nGID) + " in the efficiency file");
  });
}

void CheckDeviceFamilies(CFolderCheck& check) {
  EachRecord<CQorCompRec>(check.Databases().devices, "jax", [&](const CQorCompRec& device) {
    if (KnownFamily(device.m_eFamily)) return;
    check.Report("jax", std::to_string(device.m_nID), "Family", "family " + std::to_string(device.m_eFamily),
                 "a family of 14 to 20");
  });
}

void CheckDevicePackages(CFolderCheck& check) {
  EachRecord<CQorCompRec>(check.Databases().devices, "jax", [&](const CQorCompRec& device) {
    if (KnownPackage(device.m_ePackage)) return;
    check.Report("jax", std::to_string(device.m_nID), "Package", "package " + std::to_string(device.m_ePackage),
                 "a package of 1, 2, 4, 8, 16, 3 or 12");
  });
}

// Only devices whose family and package are both known reach the family's package list.
void CheckDevicePackagesOfFamily(CFolderCheck& check) {
  EachRecord<CQorCompRec>(check.Databases().devices, "jax", [&](const CQorCompRec& device) {
    // An unknown family or package has a rule of its own.
    if (!KnownFamily(device.m_eFamily) || !KnownPackage(device.m_ePackage)) return;
    const std::vector<uint32_t> allowed = FamilyList(GetFamilyPackages, device.m_eFamily);
    // The list holds DWORDs, so the package is compared as uint32_t.
    if (std::find(allowed.begin(), allowed.end(), static_cast<uint32_t>(device.m_ePackage)) != allowed.end()) return;
    // The expected text lists every package the family allows, such as "1, 4, 16".
    check.Report("jax", std::to_string(device.m_nID), "Package",
                 "package " + std::to_string(device.m_ePackage) + " in family " + std::to_string(device.m_eFamily),
                 "a package family " + std::to_string(device.m_eFamily) + " allows: " + ListText(allowed));
  });
}

void CheckFamiliesHaveIntervals(CFolderCheck& check) {
  // Each family once, told at its device of lowest ID.
  std::map<EFamilyType, int> firstDevice;
  EachRecord<CQorCompRec>(check.Databases().devices, "jax", [&](const CQorCompRec& device) {
    // emplace keeps the first device visited for each family and ignores later ones; unknown
    // families are left to CheckDeviceFamilies.
    if (KnownFamily(device.m_eFamily)) firstDevice.emplace(device.m_eFamily, device.m_nID);
  });
  // Each (family, optimization type) pair that has at least one interval in the power interval
  // file.
  std::set<std::pair<int, int>> covered;
  EachRecord<CPilRecord>(check.Databases().intervals, "pil",
                         [&](const CPilRecord& interval) { covered.emplace(interval.m_eFamily, interval.m_eOptim); });
  for (const auto& [family, device] : firstDevice) {
    // Each type the family's enumeration lists needs an interval, so a family that misses two
    // types gets two findings at the same device.
    for (uint32_t optim : FamilyList(GetFamilyOptims, family)) {
      if (covered.count({family, static_cast<int>(optim)}) != 0) continue;
      check.Report("jax", std::to_string(device), "Family",
                   FamilyAndTypeText(family, static_cast<EOptimType>(optim)) + ": no power intervals",
                   "power intervals of the family and type in the power interval file");
    }
  }
}

void CheckEfficiencyGroups(CFolderCheck& check) {
  std::set<int> deviceGroups;
  EachRecord<CQorCompRec>(check.Databases().devices, "jax",
                          [&](const CQorCompRec& device) { deviceGroups.insert(device.m_nGID); });
  // Each group once, told at its point of lowest ID.
  std::map<int, std::pair<int, int>> orphans;  // group: lowest point ID, points
  EachRecord<CQorCompEffRec>(check.Databases().efficiency, "elf", [&](const CQorCompEffRec& point) {
    if (deviceGroups.count(point.m_nGID) != 0) return;
    // A new group enters with count 0, and the increment below makes it 1; std::min keeps the
    // lowest ID whatever the visit order. Points 12, 5 and 9 of an orphan group give (5, 3),
    // reported once at point 5 as "3 points".
    auto [it, added] = orphans.emplace(point.m_nGID, std::make_pair(point.m_nID, 0));
    if (!added) it->second.first = std::min(it->second.first, point.m_nID);
    ++it->second.second;
  });
  for (const auto& [group, found] : orphans) {
    check.Report("elf", std::to_string(found.first), "GID",
                 "group " + std::to_string(group) + ": " + std::to_string(found.second) + " points, no device",
                 "a group some device of the device file has");
  }
}

}  // namespace qordata
