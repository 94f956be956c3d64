// The sample database folder as the build makes it from the sources in data/
// (data/CMakeLists.txt packs each JSON source with qordata into the QorData
// folder beside the tool): every database loads through the library's own
// readers with every record of its source, and the data hangs together the way
// the start-up load and the optimizer need it to.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "components/capacity_db.h"
#include "components/comp_db.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/opl_table.h"
#include "components/opt_lim_db.h"
#include "components/power_lim_db.h"
#include "components/trf_db.h"
#include "design/user_rec_db.h"
#include "diagnostics/design_diags.h"
#include "framework/accessors.h"
#include "framework/enumeration_names.h"
#include "module/module_app.h"
#include "module/startup_load.h"
#include "platform/string_table.h"
#include "tests/support/temp_dir.h"

#ifndef QORDATA_SAMPLE_FOLDER
#error "data/CMakeLists.txt names the packed sample folder"
#endif

namespace {

// String table entries of the folder's file names.
enum : unsigned { kCapFile = 1024, kJaxFile, kElfFile, kTrfFile, kErrFile, kOplFile, kPilFile };

constexpr int kTotalOutputPower = 24;

std::string SourceDir() {
  const char* root = std::getenv("QORDATA_TEST_SOURCE_DIR");
  if (root != nullptr && *root != '\0') return std::string(root) + "/data";
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data").string();
}

std::string FileName(unsigned fileNameString) { return qordata::ResourceString(fileNameString).str(); }

// The source of a database file: the file's own name, plus ".json" for the
// kinds that are packed.
std::string Source(unsigned fileNameString) {
  const std::string name = FileName(fileNameString);
  return SourceDir() + "/" + name + (fileNameString == kCapFile ? "" : ".json");
}

std::string Packed(unsigned fileNameString) {
  return std::string(QORDATA_SAMPLE_FOLDER) + "/" + FileName(fileNameString);
}

// The position of the first byte above 127 or, when lines must end in CR LF,
// of the first line feed without its carriage return; npos when there is none.
size_t FirstStrayByte(const std::string& bytes, bool crlf) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const bool loneLineFeed = crlf && bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
    if (loneLineFeed || static_cast<unsigned char>(bytes[i]) > 127) return i;
  }
  return std::string::npos;
}

// Reads a file of the packed folder as the start-up load does: the capacitor
// list as text, every other database as its binary block. The caller checks
// that it loaded with ASSERT_NO_FATAL_FAILURE.
template <typename DB>
void LoadPacked(DB& db, unsigned fileNameString) {
  const std::string path = Packed(fileNameString);
  ASSERT_TRUE(std::filesystem::exists(path)) << path << ": the build's sample_data target makes it";
  if (fileNameString == kCapFile) {
    ASSERT_EQ(1, db.Read(path.c_str())) << path;
  } else {
    ASSERT_EQ(1, db.ReadBinary(path.c_str())) << path;
  }
}

template <typename DB>
int RecordsPacked(unsigned fileNameString) {
  DB db;
  LoadPacked(db, fileNameString);
  return db.GetRecCount();
}

std::vector<uint32_t> Members(int (*relation)(EFamilyType, CDWordArray&), EFamilyType family) {
  CDWordArray list;
  relation(family, list);
  return list.Items();
}

std::vector<EFamilyType> Families() {
  CDWordArray list;
  GetFamilyList(list);
  std::vector<EFamilyType> families;
  for (uint32_t family : list.Items()) families.push_back(static_cast<EFamilyType>(family));
  return families;
}

// Device names carry their package in the 7th character: P for the P/G parts,
// Y for Y/F, R for R.
EPackageType PackageOfName(const CString& name) {
  if (name.GetLength() < 7) return static_cast<EPackageType>(0);
  switch (name[6]) {
    case 'P':
      return ePackagePG;
    case 'Y':
      return ePackageYF;
    case 'R':
      return ePackageR;
    default:
      return static_cast<EPackageType>(0);
  }
}

// The die a device is cut from: its name without the package letter. Efficiency
// points are given per die, under this name.
CString DieOf(const CString& name) { return name.Left(6); }

// The group of a die: family × 10 + the die's size, its last digit.
int GroupOfDie(EFamilyType family, const CString& die) { return family * 10 + (die[die.GetLength() - 1] - '0'); }

// The tests run in the user's locale: the files read the same in every locale.
class SampleDataTest : public testing::Test {};

TEST_F(SampleDataTest, EveryDatabaseIsPackedWithEveryRecordOfItsSource) {
  struct Case {
    unsigned file;
    int records;
    std::function<int(unsigned)> packed;
  };
  const Case cases[] = {
      {kCapFile, 43, RecordsPacked<CCapacityDB>},  {kJaxFile, 52, RecordsPacked<CQorCompDB>},
      {kElfFile, 560, RecordsPacked<CCompEffDB>},  {kTrfFile, 29, RecordsPacked<CTrfDB>},
      {kErrFile, 44, RecordsPacked<CErrorDB>},     {kPilFile, 77, RecordsPacked<CPowerLimDB>},
      {kOplFile, 1078, RecordsPacked<COptLimDB>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Source(c.file));
    const std::string bytes = TempDir::ReadFile(Source(c.file));
    ASSERT_FALSE(bytes.empty());
    // A byte above 127 would not survive the line scrambler of the text forms,
    // and the text reader cuts lines at CR LF only.
    const bool text = c.file == kCapFile;
    EXPECT_EQ(std::string::npos, FirstStrayByte(bytes, text));
    int records = 0;
    if (text) {
      EXPECT_EQ("\r\n", bytes.substr(bytes.size() - 2));
      for (size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++records;
    } else {
      const nlohmann::json source = nlohmann::json::parse(bytes);
      EXPECT_EQ(FileName(c.file).substr(FileName(c.file).rfind('.') + 1), source["kind"]);
      records = static_cast<int>(source["records"].size());
    }
    EXPECT_EQ(c.records, records);
    EXPECT_EQ(c.records, c.packed(c.file)) << "the database took every record of its source";
  }
}

// The start-up load of the folder reads every number with a point whatever locale
// the host runs in, and leaves the host's locale in force when it ends.
TEST_F(SampleDataTest, StartUpLoadIsTheSameInEveryLocale) {
  std::vector<double> firstValues;
  for (const char* name : {"C", "de_DE.UTF-8"}) {
    SCOPED_TRACE(name);
    ScopedLocale host(name);
    ASSERT_TRUE(host.Ok()) << "the set-up script generates de_DE.UTF-8";
    QorDataExtDetach();
    QorDataExtAttach();
    ASSERT_EQ(1, LoadAllDB(CString(QORDATA_SAMPLE_FOLDER) + "/"));
    EXPECT_EQ(host.Name(), std::setlocale(LC_ALL, nullptr));
    ASSERT_EQ(43, GetCapacityDB()->GetRecCount());
    std::vector<double> values;
    for (int i = 0; i < GetCapacityDB()->GetRecCount(); ++i) {
      std::unique_ptr<IQorAbstractRecord> record(GetCapacityDB()->GetRecord(i));
      values.push_back(static_cast<CCapacityRecord*>(record.get())->m_dValue);
    }
    if (firstValues.empty()) firstValues = values;
    EXPECT_EQ(firstValues, values);
    EXPECT_EQ(4.7, GetCapacityDB()->GetC(4.0));
  }
  QorDataExtDetach();
  QorDataExtAttach();
}

TEST_F(SampleDataTest, CapacitorsAreStandardValues) {
  CCapacityDB db;
  ASSERT_NO_FATAL_FAILURE(LoadPacked(db, kCapFile));
  const std::set<int> e12 = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
  std::set<double> values;
  for (int i = 0; i < db.GetRecCount(); ++i) {
    std::unique_ptr<IQorAbstractRecord> record(db.GetRecord(i));
    const double value = static_cast<CCapacityRecord*>(record.get())->m_dValue;
    values.insert(value);
    ASSERT_GE(value, 1.0);
    ASSERT_LE(value, 10000.0);
    double mantissa = value;
    while (mantissa >= 10.0) mantissa /= 10.0;
    EXPECT_EQ(1u, e12.count(static_cast<int>(mantissa * 10 + 0.5))) << value;
  }
  // No gap in the coarser E6 series over the whole range.
  for (double decade = 1.0; decade < 10000.0; decade *= 10.0) {
    for (double step : {1.0, 1.5, 2.2, 3.3, 4.7, 6.8}) {
      const double value = decade == 1.0 ? step : std::round(step * decade);
      EXPECT_EQ(1u, values.count(value)) << value;
    }
  }
  EXPECT_EQ(4.7, db.GetC(4.0));
  EXPECT_EQ(220.0, db.GetNextC(180.0));
}

TEST_F(SampleDataTest, DevicesCoverEveryFamilyAndPackage) {
  CQorCompDB db;
  ASSERT_NO_FATAL_FAILURE(LoadPacked(db, kJaxFile));
  std::set<std::pair<int, int>> offered;
  std::map<CString, const CQorCompRec*> firstOfDie;
  for (int i = 0; i < db.GetRecCount(); ++i) {
    const CQorCompRec& d = *db.GetRecord(i);
    SCOPED_TRACE(static_cast<const char*>(d.m_strName));
    const EPackageType package = d.GetPackage();
    EXPECT_EQ(PackageOfName(d.m_strName), package);
    const std::vector<uint32_t> allowed = Members(GetFamilyPackages, d.m_eFamily);
    EXPECT_NE(allowed.end(), std::find(allowed.begin(), allowed.end(), static_cast<uint32_t>(package)));
    EXPECT_EQ(package == ePackagePG, d.IsPPkg() != 0);
    EXPECT_EQ(package == ePackageR, d.IsRPkg() != 0);
    offered.insert({d.m_eFamily, package});

    EXPECT_LT(0.1, d.m_dILimitMin);
    EXPECT_LT(d.m_dILimitMin, d.m_dILimitMax);
    EXPECT_GT(4.0, d.m_dILimitMax);
    EXPECT_LT(40.0, d.m_dFSMin);
    EXPECT_LT(d.m_dFSMin, d.m_dFSMax);
    EXPECT_GT(150.0, d.m_dFSMax);
    EXPECT_EQ(d.m_eFamily == eFamilyMivofet2, d.m_dFSDelta > 0.0) << "only family 19 widens its frequency range";
    EXPECT_EQ(700.0, d.m_dBVDSS);
    EXPECT_LT(0.0, d.m_dRScale);
    EXPECT_EQ(GroupOfDie(d.m_eFamily, DieOf(d.m_strName)), d.m_nGID);

    // One die behaves alike in every package, and is one group.
    auto die = firstOfDie.emplace(DieOf(d.m_strName), &d).first->second;
    EXPECT_EQ(die->m_nGID, d.m_nGID);
    EXPECT_EQ(die->m_eFamily, d.m_eFamily);
    EXPECT_EQ(die->m_dILimitMin, d.m_dILimitMin);
    EXPECT_EQ(die->m_dILimitMax, d.m_dILimitMax);
    EXPECT_EQ(die->m_dRScale, d.m_dRScale);
  }
  // Devices are of families 14 to 19; DCDC designs pick no device.
  for (EFamilyType family : Families()) {
    if (family == eFamilyDCDC) continue;
    for (uint32_t package : Members(GetFamilyPackages, family)) {
      EXPECT_EQ(1u, offered.count({family, static_cast<int>(package)})) << family << " " << package;
    }
  }
}

TEST_F(SampleDataTest, EfficiencyPointsCoverEveryDevice) {
  CQorCompDB devices;
  CCompEffDB points;
  ASSERT_NO_FATAL_FAILURE(LoadPacked(devices, kJaxFile));
  ASSERT_NO_FATAL_FAILURE(LoadPacked(points, kElfFile));
  std::map<CString, int> groupOfDie;
  std::map<int, CString> dieOfGroup;
  std::map<int, std::set<double>> lineVoltages;
  for (int i = 0; i < points.GetRecCount(); ++i) {
    const CQorCompEffRec& p = *points.GetRecord(i);
    SCOPED_TRACE(p.m_nID);
    EXPECT_EQ(p.m_nGID, groupOfDie.emplace(p.m_strName, p.m_nGID).first->second) << "one group per die";
    EXPECT_EQ(p.m_strName, dieOfGroup.emplace(p.m_nGID, p.m_strName).first->second) << "one die per group";
    EXPECT_NE(999, p.m_nGID) << "the group of a device that has none";
    lineVoltages[p.m_nGID].insert(p.m_dVACMin);
    EXPECT_LT(0.0, p.m_dPOut);
    EXPECT_LT(60.0, p.m_dEfficiency);
    EXPECT_GT(92.0, p.m_dEfficiency);
    EXPECT_LT(0.0, p.m_dDissip);
    EXPECT_GT(p.m_dPOut * (100.0 - p.m_dEfficiency) / p.m_dEfficiency, p.m_dDissip)
        << "the device takes a share of the losses only";
  }
  std::set<CString> dies;
  for (int i = 0; i < devices.GetRecCount(); ++i) {
    const CQorCompRec& d = *devices.GetRecord(i);
    SCOPED_TRACE(static_cast<const char*>(d.m_strName));
    dies.insert(DieOf(d.m_strName));
    // The design looks a chosen device's points up by its group.
    ASSERT_EQ(1u, dieOfGroup.count(d.m_nGID)) << "the device's group has efficiency points";
    EXPECT_EQ(DieOf(d.m_strName), dieOfGroup[d.m_nGID]);
    EXPECT_EQ((std::set<double>{85.0, 195.0}), lineVoltages[d.m_nGID]) << "universal and 230 V input";
  }
  EXPECT_EQ(dies.size(), groupOfDie.size()) << "no points for a die no device is cut from";
}

TEST_F(SampleDataTest, CoresHaveDimensionsAndRegionMarks) {
  CTrfDB db;
  ASSERT_NO_FATAL_FAILURE(LoadPacked(db, kTrfFile));
  std::set<std::string> shapes;
  std::set<int> preferredIn;
  for (int i = 0; i < db.GetRecCount(); ++i) {
    const CTrfRecord& c = *db.GetRecord(i);
    SCOPED_TRACE(static_cast<const char*>(c.m_strCoreType));
    const std::string type(c.m_strCoreType);
    shapes.insert(type.substr(0, type.find_first_of("0123456789")));
    for (double dimension : {c.m_dAE, c.m_dLE, c.m_dAL, c.m_dBW, c.m_dAW}) EXPECT_LT(0.0, dimension);
    EXPECT_LT(c.m_dBW * 0.5, c.m_dAW) << "a winding area holds at least half a millimetre over its width";
    EXPECT_LE(1000.0, c.m_dBAC);
    EXPECT_GE(2500.0, c.m_dBAC);
    for (double fraction : {c.m_dSF, c.m_dWF}) {
      EXPECT_LT(0.0, fraction);
      EXPECT_GT(1.0, fraction);
    }
    for (int mark : {c.m_nPrefAmericas, c.m_nPrefEurope, c.m_nPrefAsia}) EXPECT_LE(mark, 1) << "P or R";
    for (ECoreRegionType region : {eRegionAsia, eRegionEurope, eRegionAmericas}) {
      if (c.CheckIfPrefered(region)) preferredIn.insert(region);
    }
  }
  EXPECT_EQ((std::set<std::string>{"EE", "EF", "EFD", "ETD", "RM", "PQ"}), shapes);
  EXPECT_EQ(3u, preferredIn.size()) << "every region has preferred cores";
}

// The words of a text split as the design diagnostics split a message: at
// blanks, line breaks, tabs and '^'.
std::vector<std::string> Words(const char* text) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = text;; ++p) {
    if (*p == '\0' || std::strchr(" \n\r\t^", *p) != nullptr) {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == '\0') return words;
    } else {
      word += *p;
    }
  }
}

bool IsLabel(const std::string& word) { return word.back() == ':' || word.back() == '?'; }

TEST_F(SampleDataTest, MessagesHaveTheSectionsOfTheirKind) {
  CErrorDB db;
  ASSERT_NO_FATAL_FAILURE(LoadPacked(db, kErrFile));
  enum { kInfo, kWarn, kFail };
  const std::map<int, int> sectionOfKind = {{16, kFail}, {32, kWarn}, {48, kWarn}, {64, kInfo}};
  for (int i = 0; i < db.GetRecCount(); ++i) {
    const CErrRecord& m = *db.GetRecord(i);
    SCOPED_TRACE(m.m_nID);
    EXPECT_FALSE(m.m_strName.IsEmpty());
    EXPECT_FALSE(m.m_strDescr.IsEmpty());
    CString sections[3], fix;
    ASSERT_TRUE(CDesignDiags::ParseWarningText(m.m_strText, sections[kInfo], sections[kWarn], sections[kFail], fix));
    ASSERT_EQ(1u, sectionOfKind.count(m.m_nMsgType));
    const int main = sectionOfKind.at(m.m_nMsgType);
    for (int section : {kInfo, kWarn, kFail}) {
      EXPECT_EQ(section == main, !sections[section].IsEmpty()) << "the message box kind decides the section";
    }
    if (main != kInfo) {
      EXPECT_FALSE(fix.IsEmpty()) << "warnings and failures tell the remedy";
    }
    // Every word outside a label reaches a section: no word before the first
    // label, and no unknown label that would drop the words after it.
    size_t textWords = 0;
    for (const std::string& word : Words(m.m_strText)) textWords += IsLabel(word) ? 0 : 1;
    EXPECT_EQ(textWords, Words(sections[main]).size() + Words(fix).size());
  }
  EXPECT_NE(nullptr, db.Find(7));
}

TEST_F(SampleDataTest, IntervalsCoverEveryFamilyAndOptimization) {
  CPowerLimDB db;
  ASSERT_NO_FATAL_FAILURE(LoadPacked(db, kPilFile));
  int covered = 0;
  for (EFamilyType family : Families()) {
    for (uint32_t optim : Members(GetFamilyOptims, family)) {
      SCOPED_TRACE(testing::Message() << family << " " << optim);
      double bound = 0.0;
      int n = 0;
      while (const CPilRecord* interval = db.Find(family, static_cast<EOptimType>(optim), n + 1)) {
        EXPECT_EQ(bound, interval->m_dPMin) << "interval " << n + 1 << " starts where the last one ended";
        EXPECT_LT(interval->m_dPMin, interval->m_dPMax);
        bound = interval->m_dPMax;
        ++n;
      }
      EXPECT_LE(2, n);
      EXPECT_LE(300.0, bound) << "the top interval reaches 300 W";
      covered += n;
    }
  }
  EXPECT_EQ(db.GetRecCount(), covered) << "no intervals for pairs the relations do not allow";
}

TEST_F(SampleDataTest, LimitDefinitionsCoverEveryInterval) {
  CPowerLimDB intervals;
  COptLimDB limits;
  ASSERT_NO_FATAL_FAILURE(LoadPacked(intervals, kPilFile));
  ASSERT_NO_FATAL_FAILURE(LoadPacked(limits, kOplFile));
  std::set<std::string> known;
  for (const SOPLName& entry : g_OPLNames) known.insert(entry.strVarName);

  std::map<PilKey, std::set<std::string>> namesOfKey;
  for (int i = 0; i < limits.GetRecCount(); ++i) {
    const COPLRecord& l = *limits.GetRecord(i);
    SCOPED_TRACE(l.m_nID);
    const std::string name(l.m_strName);
    EXPECT_EQ(1u, known.count(name)) << name;
    EXPECT_NE(nullptr, intervals.Find(l.GetKey())) << "the limits table needs the interval of every definition";
    EXPECT_LT(0.0, l.m_dValue2);
    namesOfKey[l.GetKey()].insert(name);
    const size_t min = name.find("_MIN");
    if (min != std::string::npos) {
      const COPLRecord* upper = limits.Find((name.substr(0, min) + "_MAX" + name.substr(min + 4)).c_str(), l.GetKey());
      if (upper != nullptr) {
        EXPECT_LT(l.m_dValue2, upper->m_dValue2) << name;
      }
    }
  }
  ASSERT_EQ(static_cast<size_t>(intervals.GetRecCount()), namesOfKey.size()) << "every interval has definitions";
  const std::set<std::string>& first = namesOfKey.begin()->second;
  for (const auto& entry : namesOfKey) EXPECT_EQ(first, entry.second) << "the same limits for every interval";
}

int LimitID(const CString& name) {
  for (const SOPLName& entry : g_OPLNames) {
    if (name == entry.strVarName) return entry.iVarID;
  }
  return 0;
}

TEST_F(SampleDataTest, LimitLookUpsFindEveryLimitOfADesign) {
  ASSERT_EQ(1, LoadPSSDT());
  COPLTable table;
  ASSERT_EQ(1, table.LoadOptLimitsTable(Packed(kOplFile).c_str(), Packed(kPilFile).c_str()));
  COptLimDB limits;
  ASSERT_NO_FATAL_FAILURE(LoadPacked(limits, kOplFile));
  int looked = 0;
  for (EFamilyType family : Families()) {
    for (uint32_t optim : Members(GetFamilyOptims, family)) {
      SCOPED_TRACE(testing::Message() << family << " " << optim);
      CUserRecDB design;
      ASSERT_TRUE(design.CopyRecords(*GetUdfDB()));
      design.SetFamily(family);
      design.SetOptType(static_cast<EOptimType>(optim));
      ASSERT_EQ(static_cast<int>(optim), design.GetOptType());
      for (int n = 1; const CPilRecord* interval = table.GetPowerLimDB()->Find(family, design.GetOptType(), n); ++n) {
        const double mid = (interval->m_dPMin + interval->m_dPMax) / 2;
        ASSERT_EQ(1, design.SetValue(kTotalOutputPower, mid, 1));
        double lower = 0.0, upper = 0.0;
        EXPECT_EQ(1, table.GetPowerInterval(&design, lower, upper)) << mid << " W";
        for (int i = 0; i < limits.GetRecCount(); ++i) {
          const COPLRecord& limit = *limits.GetRecord(i);
          if (limit.GetKey() != interval->GetKey()) continue;
          const double found = table.GetOptLimitsByName(&design, LimitID(limit.m_strName), -1.0);
          EXPECT_NE(0.0, found) << limit.m_strName << " at " << mid << " W";
          EXPECT_EQ(limit.m_dValue2, found) << limit.m_strName << " at " << mid << " W";
          ++looked;
        }
      }
    }
  }
  EXPECT_EQ(limits.GetRecCount(), looked) << "every definition is found through the design it is for";
}

}  // namespace
