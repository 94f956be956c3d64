/*
 * Checks how a design copied from the loaded template takes a selected device (SaveJAXRecord) and
 * core (SaveTRFRecord) into its numbered variables and dirty flag. It also checks how custom cores
 * pass between five groups of slot variables and the design's custom core database.
 * LoadCustomTransDB builds records from the slots, SetCustomTrfDB followed by SaveCustomTransDB
 * writes records back into them, and Write and Read carry them through the text and XML files.
 */
#include <string>

#include <gtest/gtest.h>

#include "components/comp_db.h"
#include "components/trf_db.h"
#include "tests/support/design_fixtures.h"
#include "design/user_rec_db.h"
#include "tests/support/temp_dir.h"

namespace {

// A design copied from the template, its selections synchronised as after a read.
class ComponentSelectionTest : public ::testing::Test {
 protected:
  // Zeroes both selection IDs and the dirty flag after the copy, so each test's dirty and ID
  // checks see only its own saves; the family loop below calls it again to restart each case.
  void SetUp() override {
    ASSERT_TRUE(design.CopyRecords(LoadedTemplate()));
    design.SetJAXID(0);
    design.SetTransID(0);
    design.SetDirty(0);
  }

  // The Mivofet2 case expects fs and fsMin 112000, which is (120 − 8) × 1000, and fsMax 148000,
  // which is (140 + 8) × 1000, from these fields.
  CQorCompRec Device() const {
    CQorCompRec device;
    device.m_nID = 12;
    device.m_strName = "KQ224PN";
    device.m_dILimitMin = 0.9;
    device.m_dILimitMax = 1.1;
    device.m_dBVDSS = 700;
    device.m_dFSMin = 120;
    device.m_dFSMax = 140;
    device.m_dFSDelta = 8;
    device.m_dRScale = 0.4;
    return device;
  }

  // Slot n's variables: core type, then AE, LE, AL, BW, AW, SF, WF, BAC.
  void ExpectSlot(int n, const char* coreType, const double (&v)[8]) {
    // Slot n runs from 0 to 4: its type is string variable 242 + n, and value i sits in a block of
    // five IDs starting at bases[i], so slot 1's AE is 248 and its BAC 283.
    EXPECT_STREQ(coreType, design.GetStrValue(242 + n)) << n;
    const int bases[] = {247, 252, 257, 262, 267, 272, 277, 282};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i], design.GetValue(bases[i] + n)) << n << " " << bases[i];
  }

  // Same layout and value order as ExpectSlot.
  void FillSlot(int n, const char* coreType, const double (&v)[8]) {
    design.SetStrValue(242 + n, coreType);
    const int bases[] = {247, 252, 257, 262, 267, 272, 277, 282};
    for (int i = 0; i < 8; ++i) design.SetValue(bases[i] + n, v[i], 0);
  }

  CUserRecDB design;
};

TEST_F(ComponentSelectionTest, DeviceFrequenciesByFamily) {
  struct Case {
    EFamilyType family;
    double fs, fsMin, fsMax;
  } cases[] = {{eFamilyMivofet2, 112000, 112000, 148000}, {eFamilyJaxKQ130, 130000, 100000, 100000}};
  for (const Case& c : cases) {
    SetUp();
    design.SetFamily(c.family);
    CQorCompRec device = Device();
    design.SaveJAXRecord(&device, 99);
    // Variables 4, 174 and 175 are the only checked values that differ between the two families.
    EXPECT_EQ(c.fs, design.GetValue(4)) << c.family;
    EXPECT_EQ(c.fsMin, design.GetValue(174)) << c.family;
    EXPECT_EQ(c.fsMax, design.GetValue(175)) << c.family;
    EXPECT_EQ(12, design.GetJAXID());
    EXPECT_EQ(12, design.GetValue(42));
    EXPECT_STREQ("KQ224PN", design.GetStrValue(148));
    EXPECT_EQ(0.9, design.GetValue(44));
    EXPECT_EQ(1.1, design.GetValue(45));
    EXPECT_EQ(700, design.GetValue(54));
    EXPECT_EQ(0.4, design.GetValue(163));
  }
}

TEST_F(ComponentSelectionTest, SelectingTheSameDeviceAgainChangesNothing) {
  CQorCompRec device = Device();
  design.SaveJAXRecord(&device, 0);
  EXPECT_EQ(1, design.IsDirty());
  design.SetDirty(0);
  // Saving a record equal to the held one leaves the flag at 0; changing only the name marks it
  // dirty again.
  design.SaveJAXRecord(&device, 0);
  EXPECT_EQ(0, design.IsDirty());
  device.m_strName = "KQ225PN";
  design.SaveJAXRecord(&device, 0);
  EXPECT_EQ(1, design.IsDirty());
  // Null records leave the previous selection in place, so the name stays KQ225PN.
  design.SaveJAXRecord(nullptr, 0);
  design.SaveTRFRecord(nullptr, 0);
  EXPECT_STREQ("KQ225PN", design.GetStrValue(148));
}

TEST_F(ComponentSelectionTest, CoreIsCopiedWithoutBacSfWf) {
  // Arguments run type, AE, LE, AL, BW, AW, BAC, SF, WF; AE to AW land in 63 to 66 and 155, while
  // variable 85 stays 0.
  CTrfRecord core("EE19", 22.5, 39.4, 1800, 8.1, 15.3, 2100, 0.3, 0.6);
  core.m_nID = 7;
  core.m_strCoreMan = "Ferro";
  core.m_strBobbin = "BB19";
  core.m_strCorePartNum = "EE19-3C90";
  core.m_strBobbinPartNum = "CSH-EE19";
  design.SaveTRFRecord(&core, 1);
  EXPECT_EQ(7, design.GetTransID());
  EXPECT_EQ(7, design.GetValue(56));
  EXPECT_STREQ("EE19", design.GetStrValue(57));
  EXPECT_STREQ("Ferro", design.GetStrValue(59));
  EXPECT_STREQ("BB19", design.GetStrValue(60));
  EXPECT_STREQ("EE19-3C90", design.GetStrValue(61));
  EXPECT_STREQ("CSH-EE19", design.GetStrValue(62));
  EXPECT_EQ(22.5, design.GetValue(63));
  EXPECT_EQ(39.4, design.GetValue(64));
  EXPECT_EQ(1800, design.GetValue(65));
  EXPECT_EQ(8.1, design.GetValue(66));
  EXPECT_EQ(15.3, design.GetValue(155));
  EXPECT_EQ(0, design.GetValue(85));
  EXPECT_EQ(1, design.IsDirty());

  design.SetDirty(0);
  design.SaveTRFRecord(&core, 0);
  EXPECT_EQ(0, design.IsDirty());
  // With AE marked as set by the user, the changed core's AE of 30 is not taken and the design
  // stays clean of changes.
  design.SetUserSet(63, 1);
  core.m_dAE = 30;
  design.SaveTRFRecord(&core, 0);
  EXPECT_EQ(22.5, design.GetValue(63));
  EXPECT_EQ(0, design.IsDirty());
}

// Only slot 1 becomes a record: type "0", all-zero AE to AW, an empty type and lower-case "ee25"
// each keep a slot out. IDs are 990 plus the slot number.
TEST_F(ComponentSelectionTest, CustomSlotsThatLoad) {
  FillSlot(0, "0", {1, 2, 3, 4, 5, 0.2, 0.5, 1600});
  FillSlot(1, "EE25", {52, 57.5, 2000, 10, 30, 0.25, 0.45, 1800});
  FillSlot(2, "EE30", {0, 0, 0, 0, 0, 0.2, 0.5, 1600});
  FillSlot(3, "", {1, 2, 3, 4, 5, 0.2, 0.5, 1600});
  FillSlot(4, "ee25", {1, 2, 3, 4, 5, 0.2, 0.5, 1600});
  EXPECT_EQ(1, design.LoadCustomTransDB());
  CTrfDB* cores = design.GetCustomTrfDB();
  ASSERT_EQ(1, cores->GetCount());
  const CTrfRecord* core = cores->GetRecord(0);
  EXPECT_TRUE(core->IsCustom());
  EXPECT_EQ(991, core->m_nID);
  EXPECT_STREQ("EE25", core->m_strCoreType);
  EXPECT_EQ(52, core->m_dAE);
  EXPECT_EQ(57.5, core->m_dLE);
  EXPECT_EQ(2000, core->m_dAL);
  EXPECT_EQ(10, core->m_dBW);
  EXPECT_EQ(30, core->m_dAW);
  EXPECT_EQ(0.25, core->m_dSF);
  EXPECT_EQ(0.45, core->m_dWF);
  EXPECT_EQ(1800, core->m_dBAC);

  // A real type with only AE nonzero is enough; records follow slot order, so 990 comes first.
  FillSlot(0, "EE16", {1, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(1, design.LoadCustomTransDB());
  EXPECT_EQ(2, cores->GetCount());
  EXPECT_EQ(990, cores->GetRecord(0)->m_nID);
}

TEST_F(ComponentSelectionTest, SavingTwoCustomCoresEmptiesTheOtherSlots) {
  for (int n = 0; n < 5; ++n) FillSlot(n, "OLD", {9, 9, 9, 9, 9, 0.9, 0.9, 900});
  CTrfDB source;
  auto first = std::make_unique<CCustomTrfRecord>("EE16", 19.2, 34.8, 1100, 7.2, 12.4, 1500, 0.25, 0.55);
  first->m_nID = 990;
  auto second = std::make_unique<CCustomTrfRecord>("EF20", 33.5, 44.9, 1500, 9.6, 18.2, 1700, 0.3, 0.6);
  second->m_nID = 991;
  ASSERT_EQ(1, source.AddRecord(first.release(), 1));
  ASSERT_EQ(1, source.AddRecord(second.release(), 1));
  EXPECT_EQ(1, design.SetCustomTrfDB(source));
  EXPECT_EQ(1, design.SaveCustomTransDB());
  // The BAC passed seventh to the constructor (1500) is the last slot value, after SF and WF.
  ExpectSlot(0, "EE16", {19.2, 34.8, 1100, 7.2, 12.4, 0.25, 0.55, 1500});
  ExpectSlot(1, "EF20", {33.5, 44.9, 1500, 9.6, 18.2, 0.3, 0.6, 1700});
  for (int n = 2; n < 5; ++n) ExpectSlot(n, "", {0, 0, 0, 0, 0, 0, 0, 0});
}

// The text form keeps variables 1 to 180 only, so custom cores come back from the
// template (none); the XML form keeps them.
TEST_F(ComponentSelectionTest, CustomCoresThroughWriteAndRead) {
  TempDir dir;
  CTrfDB source;
  auto core = std::make_unique<CCustomTrfRecord>("EE16", 19.2, 34.8, 1100, 7.2, 12.4, 1500, 0.25, 0.55);
  ASSERT_EQ(1, source.AddRecord(core.release(), 1));
  ASSERT_EQ(1, design.SetCustomTrfDB(source));
  struct Case {
    const char* name;
    int cores;
  } cases[] = {{"cores.UDF", 0}, {"cores.udx", 1}};
  for (const Case& c : cases) {
    const std::string path = dir.File(c.name);
    const CString slot = design.GetStrValue(242);
    ASSERT_EQ(1, design.Write(path.c_str())) << c.name;
    EXPECT_STREQ(slot, design.GetStrValue(242));  // the file carries the core, the variable stays
    CUserRecDB back;
    ASSERT_EQ(1, back.Read(path.c_str())) << c.name;
    ASSERT_EQ(c.cores, back.GetCustomTrfDB()->GetCount()) << c.name;
    if (c.cores == 0) continue;
    const CTrfRecord* read = back.GetCustomTrfDB()->GetRecord(0);
    // The source core's ID was never set; read back from the first slot it is 990.
    EXPECT_EQ(990, read->m_nID);
    EXPECT_STREQ("EE16", read->m_strCoreType);
    EXPECT_EQ(34.8, read->m_dLE);
    EXPECT_EQ(1500, read->m_dBAC);
    EXPECT_EQ(0.55, read->m_dWF);
  }
}

}  // namespace
