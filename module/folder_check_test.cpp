// The folder check over the sample folder the build packs, and over copies of
// it with one fault planted through the databases' own API.
#include "module/folder_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/comp_db.h"
#include "components/db_kinds.h"
#include "components/eff_db.h"
#include "components/error_db.h"
#include "components/opt_lim_db.h"
#include "components/power_lim_db.h"
#include "components/trf_db.h"
#include "framework/accessors.h"
#include "framework/last_error.h"
#include "module/module_app.h"
#include "module/startup_load.h"
#include "platform/archive.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "tests/support/temp_dir.h"

#ifndef QORDATA_SAMPLE_FOLDER
#error "data/CMakeLists.txt names the packed sample folder"
#endif

namespace {

using qordata::EFindingSeverity;
using qordata::SFolderFinding;

// Keeps every finding in the order the check reports it; the tests filter these afterwards with
// OfRule.
class Collected : public qordata::IFolderCheckReporter {
 public:
  void Report(const SFolderFinding& finding) override { findings.push_back(finding); }
  std::vector<SFolderFinding> findings;
};

// One line per finding for failure messages, e.g. "not-positive QorDb$.jax [101] BVDSS: found /
// expected".
std::string Describe(const SFolderFinding& f) {
  return f.rule + " " + f.file + " [" + f.record + "] " + f.field + ": " + f.found + " / " + f.expected;
}

std::string FileOf(const char* kind) { return qordata::ResourceString(FindDbKind(kind)->fileNameString).str(); }

// The records of a database in its own order, as pointers to the stored ones.
template <class R, class DB>
std::vector<R*> Records(DB& db) {
  std::vector<R*> records;
  int pos = 0;
  // Stops at the first null record; the list is collected first so callers can delete records
  // while looping over the vector rather than the database.
  for (R* record = db.GetFirstRecord(pos); record != nullptr; ++pos) {
    records.push_back(record);
    record = db.GetNextRecord(pos);
  }
  return records;
}

// A copy of the sample folder to plant faults in.
class SampleCopy {
 public:
  // Copies every entry of the packed sample folder into a fresh temporary directory, so each
  // SampleCopy starts from the unchanged sample and planted faults never reach it.
  SampleCopy() {
    for (const auto& entry : std::filesystem::directory_iterator(QORDATA_SAMPLE_FOLDER)) {
      std::filesystem::copy_file(entry.path(), std::filesystem::path(m_dir.path()) / entry.path().filename());
    }
  }

  std::string Folder() const { return m_dir.path(); }
  std::string Path(const char* kind) const { return m_dir.File(FileOf(kind)); }

  // Reads the kind's binary file, lets `change` edit the database, and writes
  // the block back as the packer does.
  template <class DB>
  void Change(const char* kind, const std::function<void(DB&)>& change) {
    DB db;
    // ASSERT_EQ returns from Change on failure, before `change` runs, so a file that does not read
    // leaves the copy untouched.
    ASSERT_EQ(1, db.ReadBinary(Path(kind).c_str())) << kind;
    change(db);
    CMemFile memory;
    CArchive ar(&memory, CArchive::store);
    db.Serialize(ar);
    const std::vector<unsigned char> block = memory.Detach();
    m_dir.Write(FileOf(kind), std::string(block.begin(), block.end()));
  }

  void Write(const char* kind, const std::string& bytes) const { m_dir.Write(FileOf(kind), bytes); }
  void Remove(const char* kind) const { std::filesystem::remove(Path(kind)); }

  std::vector<SFolderFinding> Check(int* errors = nullptr) const {
    Collected collected;
    const int counted = qordata::CheckDatabaseFolder(Folder(), collected);
    if (errors != nullptr) *errors = counted;
    return collected.findings;
  }

 private:
  TempDir m_dir;
};

// The bounds are kept in order (0.4 below 0.5, 120 below 140) and BVDSS positive, so an added
// device trips only the rule its group, family or package targets.
std::unique_ptr<CQorCompRec> NewDevice(CQorCompDB& devices, int gid, EFamilyType family, EPackageType package) {
  auto device = std::make_unique<CQorCompRec>();
  device->m_nID = devices.GetNewRecordID();
  device->m_strName = "PLANTED1";
  device->m_nGID = gid;
  device->m_eFamily = family;
  device->m_ePackage = package;
  device->m_dILimitMin = 0.4;
  device->m_dILimitMax = 0.5;
  device->m_dFSMin = 120;
  device->m_dFSMax = 140;
  device->m_dBVDSS = 700;
  return device;
}

void AddDevice(CQorCompDB& devices, int gid, EFamilyType family, EPackageType package) {
  // ASSERT_EQ here returns from AddDevice alone; the fault's lambda goes on, but the recorded
  // failure still fails the test.
  ASSERT_EQ(1, devices.AddRecord(NewDevice(devices, gid, family, package).release(), 1));
}

// Throws when the sample has no such interval, so a fault aimed at a missing one fails instead of
// dereferencing null.
CPilRecord& Interval(CPowerLimDB& intervals, EFamilyType family, EOptimType optim, int number) {
  CPilRecord* interval = intervals.Find(family, optim, number);
  if (interval == nullptr) throw std::logic_error("the sample has no such interval");
  return *interval;
}

COPLRecord& Limit(COptLimDB& limits, int id) {
  for (COPLRecord* limit : Records<COPLRecord>(limits)) {
    if (limit->m_nID == id) return *limit;
  }
  throw std::logic_error("the sample has no such limit");
}

// One planted fault and the single finding it must cause: rule, severity, kind, record name and
// field.
struct PlantedFault {
  const char* rule;
  EFindingSeverity severity;
  const char* kind;
  const char* record;
  const char* field;
  std::function<void(SampleCopy&)> plant;
};

const EFindingSeverity kError = EFindingSeverity::kError;
const EFindingSeverity kWarning = EFindingSeverity::kWarning;

// Built once; some rules, such as min-above-max and not-positive, have several faults.
const std::vector<PlantedFault>& PlantedFaults() {
  static const std::vector<PlantedFault> faults{
      {"file-missing", kError, "cap", "", "", [](SampleCopy& s) { s.Remove("cap"); }},
      {"file-unreadable", kError, "trf", "", "", [](SampleCopy& s) { s.Write("trf", "no block at all"); }},
      {"record-refused", kError, "jax", "101", "",
       [](SampleCopy& s) {
         // Device 101 takes device 100's name; the block is written without validation, and the
         // check's revalidation refuses the second holder, record 101.
         s.Change<CQorCompDB>("jax", [](CQorCompDB& db) { db.Find(101)->m_strName = db.Find(100)->m_strName; });
       }},
      {"device-group-without-efficiency", kError, "jax", "255", "GID",
       [](SampleCopy& s) {
         // Group 777 has no efficiency points; the added device's ID is expected to be 255 on the
         // sample, as in the faults below that add one.
         s.Change<CQorCompDB>("jax", [](CQorCompDB& db) { AddDevice(db, 777, eFamilyJaxKQ130, ePackagePG); });
       }},
      {"device-family-unknown", kError, "jax", "255", "Family",
       [](SampleCopy& s) {
         // 21 is outside the families 14 to 20; group 141 is used instead of 777 so that
         // device-group-without-efficiency raises no second error.
         s.Change<CQorCompDB>("jax",
                              [](CQorCompDB& db) { AddDevice(db, 141, static_cast<EFamilyType>(21), ePackagePG); });
       }},
      {"device-package-unknown", kError, "jax", "255", "Package",
       [](SampleCopy& s) {
         s.Change<CQorCompDB>(
             "jax", [](CQorCompDB& db) { AddDevice(db, 141, eFamilyJaxKQ130, static_cast<EPackageType>(5)); });
       }},
      {"device-package-not-of-family", kError, "jax", "170", "Package",
       [](SampleCopy& s) {
         // Device 170 keeps a known package that the test expects its family not to allow.
         s.Change<CQorCompDB>("jax", [](CQorCompDB& db) { db.Find(170)->m_ePackage = ePackagePG; });
       }},
      {"family-without-intervals", kError, "jax", "250", "Family",
       [](SampleCopy& s) {
         // Every interval of the family goes, and below every limit of it too: limits left behind
         // would raise limit-without-interval, a second error.
         s.Change<CPowerLimDB>("pil", [](CPowerLimDB& db) {
           for (CPilRecord* interval : Records<CPilRecord>(db)) {
             if (interval->m_eFamily == eFamilyMivofet2) {
               ASSERT_EQ(1, db.DeleteRecord(interval));
             }
           }
         });
         s.Change<COptLimDB>("opl", [](COptLimDB& db) {
           for (COPLRecord* limit : Records<COPLRecord>(db)) {
             if (limit->m_eFamily == eFamilyMivofet2) {
               ASSERT_EQ(1, db.DeleteRecord(limit));
             }
           }
         });
       }},
      {"interval-not-from-zero", kError, "pil", "14/256/1", "PMin",
       [](SampleCopy& s) {
         // Interval 1 of the family and type no longer starts at 0 W.
         s.Change<CPowerLimDB>("pil",
                               [](CPowerLimDB& db) { Interval(db, eFamilyJaxKQ130, eOptimCost, 1).m_dPMin = 2; });
       }},
      {"interval-gap", kError, "pil", "14/256/2", "PMin",
       [](SampleCopy& s) {
         // The test expects this PMin to leave a gap after interval 1, not an overlap.
         s.Change<CPowerLimDB>("pil",
                               [](CPowerLimDB& db) { Interval(db, eFamilyJaxKQ130, eOptimCost, 2).m_dPMin = 12; });
       }},
      {"interval-overlap", kError, "pil", "14/256/3", "PMin",
       [](SampleCopy& s) {
         s.Change<CPowerLimDB>("pil",
                               [](CPowerLimDB& db) { Interval(db, eFamilyJaxKQ130, eOptimCost, 3).m_dPMin = 15; });
       }},
      {"limit-without-interval", kError, "opl", "1", "PilID",
       [](SampleCopy& s) { s.Change<COptLimDB>("opl", [](COptLimDB& db) { Limit(db, 1).m_nPilID = 42; }); }},
      {"min-above-max", kError, "jax", "100", "ILimitMin",
       [](SampleCopy& s) { s.Change<CQorCompDB>("jax", [](CQorCompDB& db) { db.Find(100)->m_dILimitMin = 0.3; }); }},
      {"min-above-max", kError, "jax", "100", "FSMin",
       [](SampleCopy& s) { s.Change<CQorCompDB>("jax", [](CQorCompDB& db) { db.Find(100)->m_dFSMin = 150; }); }},
      {"min-above-max", kError, "pil", "14/256/6", "PMin",
       [](SampleCopy& s) {
         s.Change<CPowerLimDB>("pil",
                               [](CPowerLimDB& db) { Interval(db, eFamilyJaxKQ130, eOptimCost, 6).m_dPMax = 70; });
       }},
      {"min-above-max", kError, "opl", "10", "Value2",
       [](SampleCopy& s) { s.Change<COptLimDB>("opl", [](COptLimDB& db) { Limit(db, 10).m_dValue2 = 600; }); }},
      {"efficiency-out-of-range", kError, "elf", "1", "Efficiency",
       [](SampleCopy& s) {
         // GetRecord(0) is the first stored point, expected to be record 1; 130 is above the 100
         // percent bound.
         s.Change<CCompEffDB>(
             "elf", [](CCompEffDB& db) { static_cast<CQorCompEffRec*>(db.GetRecord(0))->m_dEfficiency = 130; });
       }},
      {"not-positive", kError, "trf", "1", "AE",
       [](SampleCopy& s) { s.Change<CTrfDB>("trf", [](CTrfDB& db) { db.Find(1)->m_dAE = 0; }); }},
      {"not-positive", kError, "jax", "101", "BVDSS",
       [](SampleCopy& s) { s.Change<CQorCompDB>("jax", [](CQorCompDB& db) { db.Find(101)->m_dBVDSS = -700; }); }},
      {"message-missing", kError, "err", "", "Name",
       [](SampleCopy& s) {
         // Message 40 is deleted; the finding names no record, since the message is absent, only
         // the field Name.
         s.Change<CErrorDB>("err", [](CErrorDB& db) { ASSERT_EQ(1, db.DeleteRecord(db.Find(40))); });
       }},
      {"message-without-section", kError, "err", "7", "Text",
       [](SampleCopy& s) {
         // A text with none of the Info:, Warn:, Fail: or Fix: labels.
         s.Change<CErrorDB>("err", [](CErrorDB& db) { db.Find(7)->m_strText = "The output power is too high."; });
       }},
      {"efficiency-without-device", kWarning, "elf", "561", "GID",
       [](SampleCopy& s) {
         // Group 888 belongs to no device; this is a warning, so the error count stays 0 for this
         // fault.
         s.Change<CCompEffDB>("elf", [](CCompEffDB& db) {
           auto point = std::make_unique<CQorCompEffRec>();
           point->m_nID = db.GetNewRecordID();
           point->m_nGID = 888;
           point->m_dVACMin = 85;
           point->m_dVOut = 5;
           point->m_dPOut = 2;
           point->m_dEfficiency = 80;
           ASSERT_EQ(1, db.AddRecord(point.release(), 1));
         });
       }},
      {"interval-missing-limit", kWarning, "pil", "14/256/1", "",
       [](SampleCopy& s) {
         // Deleting limit definition 14 leaves interval 14/256/1, as the test expects, without a
         // limit its siblings have.
         s.Change<COptLimDB>("opl", [](COptLimDB& db) { ASSERT_EQ(1, db.DeleteRecord(&Limit(db, 14))); });
       }},
      {"duplicate-core-name", kWarning, "trf", "2", "CoreType",
       [](SampleCopy& s) { s.Change<CTrfDB>("trf", [](CTrfDB& db) { db.Find(2)->m_strCoreType = "ee13"; }); }},
  };
  return faults;
}

std::vector<SFolderFinding> OfRule(const std::vector<SFolderFinding>& findings, const std::string& rule) {
  std::vector<SFolderFinding> of;
  for (const SFolderFinding& finding : findings) {
    if (finding.rule == rule) of.push_back(finding);
  }
  return of;
}

TEST(FolderCheck, SampleFolderHasNoFinding) {
  SampleCopy sample;
  int errors = -1;
  const std::vector<SFolderFinding> findings = sample.Check(&errors);
  // Any finding, warning or error, fails the test with its Describe line, so the sample must pass
  // every rule with nothing to say.
  for (const SFolderFinding& finding : findings) ADD_FAILURE() << Describe(finding);
  EXPECT_EQ(0, errors);
}

// Each planted fault is found once, by its rule, named by file, record and
// field; no other rule finds an error in it.
TEST(FolderCheck, EveryPlantedFaultIsFoundByItsRule) {
  // Each fault gets a fresh copy of the sample, so no fault sees another's change.
  for (const PlantedFault& fault : PlantedFaults()) {
    SCOPED_TRACE(std::string(fault.rule) + " " + fault.kind + " " + fault.record + " " + fault.field);
    SampleCopy sample;
    fault.plant(sample);
    int errors = 0;
    const std::vector<SFolderFinding> findings = sample.Check(&errors);
    const std::vector<SFolderFinding> found = OfRule(findings, fault.rule);
    // Exactly one finding of the planted rule; a fault reported twice, or on two records, fails
    // here.
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(FileOf(fault.kind), found[0].file);
    EXPECT_EQ(fault.kind, found[0].kind);
    EXPECT_EQ(fault.record, found[0].record);
    EXPECT_EQ(fault.field, found[0].field);
    EXPECT_EQ(fault.severity, found[0].severity);
    EXPECT_FALSE(found[0].found.empty());
    EXPECT_FALSE(found[0].expected.empty());
    EXPECT_EQ(fault.severity, qordata::FindFolderCheckRule(fault.rule)->severity);
    // Other rules may add warnings but no error, so one fault never shows up as errors of several
    // rules.
    for (const SFolderFinding& other : findings) {
      if (other.rule != fault.rule) {
        EXPECT_NE(EFindingSeverity::kError, other.severity) << Describe(other);
      }
    }
    // The returned count is 1 for an error fault and 0 for a warning one, since Errors() leaves
    // warnings out.
    EXPECT_EQ(fault.severity == kError ? 1 : 0, errors);
  }
}

TEST(FolderCheck, EveryRuleHasAPlantedFault) {
  for (const qordata::SCheckRule& rule : qordata::FolderCheckRules()) {
    bool planted = false;
    // A rule row without a fault here fails this test; each rule also needs a fix text.
    for (const PlantedFault& fault : PlantedFaults()) planted = planted || rule.name == std::string(fault.rule);
    EXPECT_TRUE(planted) << rule.name;
    EXPECT_NE(std::string(), rule.fix) << rule.name;
  }
}

// A limit definition naming interval 42 stops the start-up load with a cause
// that names the interval file; the check names the definition, and it is the
// one finding of a rule the start-up load stops on.
class StartupFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QorDataExtDetach();
    QorDataExtAttach();
    // Message boxes are captured, not shown: texts go to `shown` and each is answered IDOK, so
    // LoadAllDB never waits.
    previous = SetMessageBoxHandler([this](const char*, const char* text, unsigned) {
      shown.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    // The handler is restored and the module reset again, so databases LoadAllDB filled here do
    // not leak into later tests.
    SetMessageBoxHandler(previous);
    QorDataExtDetach();
    QorDataExtAttach();
  }
  MessageBoxHandler previous;
  std::vector<std::string> shown;
};

TEST_F(StartupFailureTest, OneFindingExplainsTheFailedStartup) {
  SampleCopy sample;
  // Limit definition 1 now names interval 42, which the finding's text is expected to mention.
  sample.Change<COptLimDB>("opl", [](COptLimDB& db) { Limit(db, 1).m_nPilID = 42; });

  const std::vector<SFolderFinding> findings = sample.Check();
  EXPECT_TRUE(shown.empty()) << "the check shows no message box";
  // The check reads into its own databases, so the module's device database stays empty after it.
  EXPECT_EQ(0, GetCompDB()->GetRecCount()) << "the check fills none of the module's databases";
  std::vector<SFolderFinding> stopping;
  for (const SFolderFinding& finding : findings) {
    // Only findings of rules marked stopsStartup are kept; these are what a tool would offer as
    // the cause of a failed start-up.
    if (qordata::FindFolderCheckRule(finding.rule)->stopsStartup) stopping.push_back(finding);
  }
  ASSERT_EQ(1u, stopping.size());
  EXPECT_EQ("limit-without-interval", stopping[0].rule);
  EXPECT_EQ("QorDb$.opl", stopping[0].file);
  EXPECT_EQ("1", stopping[0].record);
  EXPECT_EQ("PilID", stopping[0].field);
  EXPECT_NE(std::string::npos, stopping[0].found.find("interval 42"));

  // The real start-up load then fails with 0, its one message naming the interval file, while the
  // check named the limit record to mend.
  EXPECT_EQ(0, LoadAllDB(CString(sample.Folder().c_str())));
  ASSERT_EQ(1u, shown.size());
  EXPECT_NE(std::string::npos, shown[0].find("QorDb$.pil"));
}

TEST(FolderCheck, RefusesWhatIsNoDatabaseFolder) {
  TempDir empty;
  Collected collected;
  // The first path does not exist and the second is an existing folder without database files,
  // covering both refusals.
  for (const std::string& folder : {empty.File("absent"), empty.path()}) {
    SCOPED_TRACE(folder);
    try {
      qordata::CheckDatabaseFolder(folder, collected);
      ADD_FAILURE() << "no exception";
    } catch (const CQorException& e) {
      EXPECT_EQ(0, e.m_nCode);
      EXPECT_EQ(0u, e.m_strMessage.str().find(folder + ": "));
    }
  }
  EXPECT_TRUE(collected.findings.empty());
}

// A damaged file is a finding, and the other files are checked all the same.
TEST(FolderCheck, DamagedFileLeavesTheOthersChecked) {
  SampleCopy sample;
  // 64 bytes of one repeated value are no block the device database reads, so the jax file draws
  // file-unreadable.
  sample.Write("jax", std::string(64, '\x5a'));
  // A zero LE in core 1 is still found: not-positive lists no kinds it reads, so the unreadable
  // jax file does not skip it.
  sample.Change<CTrfDB>("trf", [](CTrfDB& db) { db.Find(1)->m_dLE = 0; });
  const std::vector<SFolderFinding> findings = sample.Check();
  const std::vector<SFolderFinding> damaged = OfRule(findings, "file-unreadable");
  ASSERT_EQ(1u, damaged.size());
  EXPECT_EQ("QorDb$.jax", damaged[0].file);
  const std::vector<SFolderFinding> core = OfRule(findings, "not-positive");
  ASSERT_EQ(1u, core.size());
  EXPECT_EQ("1", core[0].record);
  EXPECT_EQ("LE", core[0].field);
}

}  // namespace
