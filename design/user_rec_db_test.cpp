/*
 * Tests for CUserRecDB, covering the ID and name indexes and the ordered walk, the neutral results
 * for missing records, the add, update, delete and name checks with their error codes, moving and
 * compacting outputs across the per-output variable families, and the selection setters with their
 * mirror variables. Most tests start from a Design filled with the template's 287 records, IDs 1
 * to 287. Values are mostly set with force 1, which overrides a record's user-set (frozen) flag;
 * the frozen tests set the flag on purpose to show what an unforced write leaves alone.
 */
#include "design/user_rec_db.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "components/comp_db.h"
#include "tests/support/design_fixtures.h"
#include "tests/support/user_locale.h"

namespace {

// A design copied from the template, with the protected output moves in reach.
class Design : public CUserRecDB {
 public:
  // CopyRecords checks every record it copies, so a template with a duplicate ID or name fails
  // here. EXPECT_TRUE lets the test go on and shows its own failures as well.
  Design() { EXPECT_TRUE(CopyRecords(LoadedTemplate())); }
  using CUserRecDB::ClearOutput;
  using CUserRecDB::CompactOutputs;
  using CUserRecDB::MoveOutput;
};

// Base IDs of the per-output families. Output n's member of a family is base + n, with n from 0 to
// 5, so each family spans six IDs. From the tests' own notes, 6 is VO1 (VO4 is 9), 18 is PO1 (PO2
// is 19) and 235 is WP1 (WP3 is 237).
const int kOutputFamilies[] = {6,   12,  18,  34,  69,  88,  95,  102, 109, 116, 122,
                               129, 135, 141, 181, 188, 194, 200, 206, 212, 218, 235};

// Writes VO, IO and PO of output n with force 1, giving all three values above 0 as
// IsOutputEnabled requires. For example, n = 2 with 12 V and 1 A writes 12 to ID 8, 1 to ID 14 and
// 12 to ID 20.
void EnableOutput(CUserRecDB& d, int n, double volts, double amps) {
  d.SetValue(6 + n, volts, 1);
  d.SetValue(12 + n, amps, 1);
  d.SetValue(18 + n, volts * amps, 1);
}

// Returns the last error's text and fills `code`, so a check can read both in one statement.
CString ErrorText(CUserRecDB& d, int& code) { return d.GetLastError(code); }

TEST(UserRecDbTest, BothIndexesAndTheWalk) {
  Design d;
  EXPECT_EQ(287, d.GetRecCount());
  EXPECT_EQ(d.Find(1), d.Find("VACMIN"));
  EXPECT_EQ(d.Find(159), d.Find("JAXPackage"));
  // Name look-up is exact in case: "vacmin" is not found, yet ValidateName and AddRecord treat it
  // as clashing with VACMIN.
  EXPECT_EQ(nullptr, d.Find("vacmin"));
  EXPECT_EQ(nullptr, d.Find(static_cast<const char*>(nullptr)));
  EXPECT_EQ(nullptr, d.Find(0));
  // Each stored record points back to the design that owns it.
  EXPECT_EQ(&d, d.Find(1)->GetUDF());
  EXPECT_EQ(d.Find(1), d.GetRecord(0));
  EXPECT_EQ(d.Find(287), d.GetRecord(286));
  EXPECT_EQ(nullptr, d.GetRecord(287));

  CUserRecDB::RecordIterator it;
  unsigned long expected = 1;
  // The walk must give IDs in ascending order with no gaps, so `expected` ends one past 287.
  for (CUDFRecord* r = d.GetFirstRecord(it); r != nullptr; r = d.GetNextRecord(it)) EXPECT_EQ(expected++, r->GetID());
  EXPECT_EQ(288u, expected);

  CUserRecDB empty;
  EXPECT_EQ(nullptr, empty.GetFirstRecord(it));
  EXPECT_EQ(0, empty.GetNewRecordID());
  EXPECT_EQ(288, d.GetNewRecordID());
}

TEST(UserRecDbTest, MissingRecordsGiveNeutralResults) {
  Design d;
  for (int id : {0, 288, -1}) {
    EXPECT_EQ(0.0, d.GetValue(id));
    EXPECT_EQ(0.0, d.GetMinValue(id));
    EXPECT_EQ(0.0, d.GetMaxValue(id));
    EXPECT_EQ(0.0, d.GetDefaultValue(id));
    EXPECT_STREQ("", d.GetStrValue(id));
    EXPECT_STREQ("", d.GetFormattedString(id));
    EXPECT_STREQ("", d.GetFormattedString(id, 1.0));
    // A missing ID gives the "%g" format, while a missing name gives an empty one (see the name
    // loop).
    EXPECT_STREQ("%g", d.GetFormat(id, 0));
    EXPECT_STREQ("", d.GetFormatVB(id, 0));
    EXPECT_EQ(0, d.SetValue(id, 1.0, 1));
    EXPECT_EQ(0, d.SetValueUnits(id, 1.0, 1));
    EXPECT_EQ(0, d.SetDefaultValue(id, 1.0));
    EXPECT_EQ(0, d.SetUserSet(id, 1));
    EXPECT_EQ(0, d.GetUserSet(id));
    EXPECT_EQ(0, d.SetStrValue(id, "x"));
  }
  for (const char* name : {"vacmin", "", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(0.0, d.GetValue(name));
    EXPECT_EQ(0.0, d.GetMaxValue(name));
    EXPECT_STREQ("", d.GetStrValue(name));
    EXPECT_STREQ("", d.GetFormattedString(name));
    EXPECT_STREQ("", d.GetFormat(name, 0));
    EXPECT_STREQ("", d.GetFormatVB(name, 1));
    EXPECT_EQ(0, d.SetValue(name, 1.0, 1));
    EXPECT_EQ(0, d.SetDefaultValue(name, 1.0));
    EXPECT_EQ(0, d.SetUserSet(name, 1));
    EXPECT_EQ(0, d.SetStrValue(name, "x"));
  }
  // None of these misses records an error, so the last error code stays 0.
  int code = -1;
  ErrorText(d, code);
  EXPECT_EQ(0, code);
}

TEST(UserRecDbTest, LookUpsAndSettersOfPresentRecords) {
  Design d;
  EXPECT_EQ(325, d.GetMaxValue("VACMIN"));
  EXPECT_EQ(25, d.GetMinValue(1));
  EXPECT_EQ(265, d.GetDefaultValue(2));
  EXPECT_STREQ("100000", d.GetFormattedString(4));
  EXPECT_EQ(Shown("12.50"), d.GetFormattedString(5, 12.5).str());
  EXPECT_STREQ("%6.2f", d.GetFormat(5, 1));
  EXPECT_STREQ("0.00", d.GetFormatVB("VO", 1));

  EXPECT_EQ(1, d.SetValue("VO", 12, 0));
  // The return of 0 is not a refusal: the flag reads 1 afterwards, and it then blocks the unforced
  // SetValue below.
  EXPECT_EQ(0, d.SetUserSet(5, 1));
  EXPECT_EQ(1, d.GetUserSet(5));
  EXPECT_EQ(0, d.SetValue(5, 15, 0));
  EXPECT_EQ(1, d.SetValue(5, 15, 1));
  EXPECT_EQ(1, d.SetDefaultValue("VO", 3));
  EXPECT_EQ(3, d.GetDefaultValue(5));

  // The SetValue and SetDefaultValue calls above left the design clean. A null or unchanged text
  // returns 0 and still leaves it clean; only a real change returns 1 and marks it dirty.
  EXPECT_EQ(0, d.IsDirty());
  EXPECT_EQ(0, d.SetStrValue(148, nullptr));
  EXPECT_EQ(0, d.SetStrValue(148, d.GetStrValue(148)));
  EXPECT_EQ(0, d.IsDirty());
  EXPECT_EQ(1, d.SetStrValue("JAXNAME", "KQ224"));
  EXPECT_STREQ("KQ224", d.GetStrValue(148));
  EXPECT_EQ(1, d.IsDirty());

  d.SetSIUnits(1);
  // With SI units on, 50 given for record 76 is stored as 500, and that record's format reads
  // "%6.0f".
  EXPECT_EQ(1, d.SetValueUnits(76, 50, 0));
  EXPECT_EQ(500, d.GetValue(76));
  EXPECT_STREQ("%6.0f", d.GetFormat(76, 0));
}

TEST(UserRecDbTest, AddRecordChecksIdAndName) {
  Design d;
  int code = 0;
  auto duplicateId = std::make_unique<CUDFRecord>(5, "NEWNAME", "", UDF_FLOAT, "%6.2f", 0, 1, 0, 0, 0);
  // A refused record is not stored, so the unique_ptr still owns and frees it.
  EXPECT_EQ(0, d.AddRecord(duplicateId.get(), 1));
  EXPECT_STREQ("Duplicate record ID! Need to be defined\n", ErrorText(d, code));
  EXPECT_EQ(77, code);

  auto duplicateName = std::make_unique<CUDFRecord>(300, "vacmin", "", UDF_FLOAT, "%6.2f", 0, 1, 0, 0, 0);
  // The name check ignores case, so "vacmin" clashes with VACMIN, and ID 300 stays absent.
  EXPECT_EQ(0, d.AddRecord(duplicateName.get(), 1));
  EXPECT_STREQ("Duplicate name \"vacmin\" not allowed.", ErrorText(d, code));
  EXPECT_EQ(77, code);
  EXPECT_EQ(nullptr, d.Find(300));

  // Ownership passes to the design only when AddRecord returns 1, so release comes just before the
  // add that succeeds.
  CUDFRecord* added = duplicateName.release();
  added->m_strName = "EXTRA";
  ASSERT_EQ(1, d.AddRecord(added, 1));
  EXPECT_EQ(added, d.Find(300));
  EXPECT_EQ(added, d.Find("EXTRA"));
  EXPECT_EQ(&d, added->GetUDF());
  EXPECT_EQ(301, d.GetNewRecordID());

  // Unchecked adds take the place of what they collide with.
  CUDFRecord* sameId = duplicateId.release();
  // The unchecked add destroys the old record 5 (VO) and takes its place in both indexes, so "VO"
  // no longer resolves.
  ASSERT_EQ(1, d.AddRecord(sameId, 0));
  EXPECT_EQ(sameId, d.Find(5));
  EXPECT_EQ(sameId, d.Find("NEWNAME"));
  EXPECT_EQ(nullptr, d.Find("VO"));
  auto sameName = std::make_unique<CUDFRecord>(301, "VACMAX", "", UDF_FLOAT, "%6.2f", 0, 1, 0, 0, 0);
  // The name index now points to record 301, while record 2 still carries the name VACMAX; an
  // unchecked add lets two records share a name.
  ASSERT_EQ(1, d.AddRecord(sameName.get(), 0));
  EXPECT_EQ(sameName.get(), d.Find("VACMAX"));
  EXPECT_STREQ("VACMAX", d.Find(2)->GetName());
  sameName.release();
  ASSERT_EQ(1, d.AddRecord(sameId, 0));
  EXPECT_EQ(sameId, d.Find(5));
  // 287 records plus IDs 300 and 301; the replacements of ID 5 did not change the count.
  EXPECT_EQ(289, d.GetRecCount());
}

TEST(UserRecDbTest, UpdateRecordCodesAndRekeying) {
  Design d;
  int code = 0;
  CUDFRecord outside(500, "OUTSIDE", "", UDF_FLOAT, "%6.2f", 0, 1, 0, 0, 0);
  CUDFRecord data(*d.Find(5));
  // An existing record that is not stored gives code 76 before any other check.
  EXPECT_EQ(0, d.UpdateRecord(&outside, &data, 1));
  EXPECT_STREQ("UpdateRecord failed: could not find record to delete.", ErrorText(d, code));
  EXPECT_EQ(76, code);

  data.m_strName = "vacmax";
  EXPECT_EQ(0, d.UpdateRecord(d.Find(5), &data, 1));
  EXPECT_STREQ("Duplicate name \"vacmax\" not allowed.", ErrorText(d, code));
  EXPECT_EQ(77, code);

  data.m_strName = "VOUT";
  // With sameIdAllowed 0, the data's ID 5, the ID of the record being updated, counts as a
  // duplicate. With 1, ID 6 of another record is still refused.
  EXPECT_EQ(0, d.UpdateRecord(d.Find(5), &data, 0));
  EXPECT_STREQ("Duplicate record ID is not allowed.", ErrorText(d, code));
  data.SetID(6);
  EXPECT_EQ(0, d.UpdateRecord(d.Find(5), &data, 1));
  EXPECT_STREQ("Duplicate record ID is not allowed.", ErrorText(d, code));
  EXPECT_EQ(77, code);

  data.SetID(5);
  CUDFRecord* stored = d.Find(5);
  // A successful update keeps the stored object, moves its name entry from VO to VOUT and clears
  // the last error.
  ASSERT_EQ(1, d.UpdateRecord(stored, &data, 1));
  EXPECT_EQ(stored, d.Find("VOUT"));
  EXPECT_EQ(nullptr, d.Find("VO"));
  EXPECT_STREQ("", ErrorText(d, code));
  EXPECT_EQ(0, code);

  data.SetID(400);
  // A new free ID re-keys the same object: ID 5 disappears, and ID 400 and the name both find it.
  ASSERT_EQ(1, d.UpdateRecord(stored, &data, 0));
  EXPECT_EQ(nullptr, d.Find(5));
  EXPECT_EQ(stored, d.Find(400));
  EXPECT_EQ(stored, d.Find("VOUT"));
  EXPECT_EQ(&d, stored->GetUDF());
}

TEST(UserRecDbTest, DeleteAndValidate) {
  Design d;
  int code = 0;
  EXPECT_EQ(1, d.DeleteRecord(d.Find(5)));
  EXPECT_EQ(nullptr, d.Find(5));
  EXPECT_EQ(nullptr, d.Find("VO"));
  CUDFRecord gone(5, "VO", "", UDF_FLOAT, "%6.2f", 0, 1, 0, 0, 0);
  // Deletion goes by ID, so an outside object whose ID is no longer stored gives 0, as null does.
  EXPECT_EQ(0, d.DeleteRecord(&gone));
  EXPECT_EQ(0, d.DeleteRecord(nullptr));
  EXPECT_EQ(286, d.GetRecCount());
  EXPECT_EQ(1, d.ValidateName("VO", nullptr));

  EXPECT_EQ(0, d.ValidateName("vacmin", nullptr));
  EXPECT_STREQ("Name vacmin already exists.", ErrorText(d, code));
  EXPECT_EQ(77, code);
  EXPECT_EQ(nullptr, d.Find("vacmin"));
  // Naming the record that already holds the name as `except` allows it and leaves no error. Any
  // other record, or a non-design record, excepts nothing.
  EXPECT_EQ(1, d.ValidateName("vacmin", d.Find(1)));
  EXPECT_EQ(0, d.GetLastError());
  EXPECT_EQ(0, d.ValidateName("vacmin", d.Find(2)));
  CQorCompRec device;  // not a design record: every record counts
  EXPECT_EQ(0, d.ValidateName("VACMIN", &device));
}

TEST(UserRecDbTest, ClearCopyAndReadOnlyFlags) {
  Design d;
  d.SetSIUnits(1);
  EXPECT_EQ(1, d.SetFamily(eFamilyMivofet2));
  // Copying the design into itself still leaves its 287 records.
  EXPECT_TRUE(d.CopyRecords(d));
  EXPECT_EQ(287, d.GetRecCount());
  d.Clear();
  EXPECT_EQ(0, d.GetRecCount());
  EXPECT_EQ(nullptr, d.Find("VACMIN"));
  // Clear drops the records only: the unit flag and the cached family remain.
  EXPECT_EQ(1, d.IsSIUnits());
  EXPECT_EQ(eFamilyMivofet2, d.GetFamily());

  Design flags;
  for (int id : {5, 81, 200}) flags.SetUserSet(id, 1);
  // The reset clears the flag on records 5 and 200 but keeps it on 81.
  flags.ResetReadOnlyFlags();
  EXPECT_EQ(0, flags.GetUserSet(5));
  EXPECT_EQ(1, flags.GetUserSet(81));
  EXPECT_EQ(0, flags.GetUserSet(200));
}

TEST(UserRecDbTest, OutputsEnabledAndCompacted) {
  Design d;
  EXPECT_EQ(0, d.GetNumOuts());
  EnableOutput(d, 2, 12, 1);
  EnableOutput(d, 4, 5, 2);
  d.SetValue(237, 3, 1);  // WP3
  d.SetValue(239, 5, 1);  // WP5
  d.SetValue(9, 7, 1);  // VO4 alone leaves output 3 disabled
  EXPECT_FALSE(d.IsOutputEnabled(3));
  EXPECT_TRUE(d.IsOutputEnabled(2));
  EXPECT_FALSE(d.IsOutputEnabled(6));
  EXPECT_FALSE(d.IsOutputEnabled(-1));
  EXPECT_EQ(2, d.GetNumOuts());
  // Outputs 2 and 4 are enabled, giving bits 2 and 4 (0x14) and a count of 2.
  EXPECT_EQ(0x14, d.GetOutputs());

  d.CompactOutputs();
  // Compaction moves outputs 2 and 4 into slots 0 and 1. VO3 12 goes to ID 6, WP3 3 to 235, VO5 5
  // to 7, PO5 10 to 19 and WP5 5 to 236. Every family's sources at base + 2 and base + 4 end at 0.
  EXPECT_EQ(0x03, d.GetOutputs());
  EXPECT_EQ(12, d.GetValue(6));
  EXPECT_EQ(3, d.GetValue(235));
  EXPECT_EQ(5, d.GetValue(7));
  EXPECT_EQ(10, d.GetValue(19));
  EXPECT_EQ(5, d.GetValue(236));
  for (int base : kOutputFamilies) {
    EXPECT_EQ(0, d.GetValue(base + 2)) << base;
    EXPECT_EQ(0, d.GetValue(base + 4)) << base;
  }
  // VO4 belongs to output 3, which is not enabled, so compaction neither moves nor clears it.
  EXPECT_EQ(7, d.GetValue(9));
}

TEST(UserRecDbTest, ClearOutputZeroesEveryFamilyOfThatOutputOnly) {
  Design d;
  for (int base : kOutputFamilies) {
    d.SetValue(base, 4, 1);
    d.SetValue(base + 1, 4, 1);
  }
  d.SetValue(187, 3, 1);
  // ClearOutput(n) is MoveOutput(n, n): it zeroes base + 0 in every family and leaves base + 1
  // alone.
  d.ClearOutput(0);
  for (int base : kOutputFamilies) {
    EXPECT_EQ(0, d.GetValue(base)) << base;
    EXPECT_EQ(4, d.GetValue(base + 1)) << base;
  }
  // ID 187 lies past the six slots of the family at 181, so it keeps 3.
  EXPECT_EQ(3, d.GetValue(187));
}

TEST(UserRecDbTest, FrozenVariablesSurviveAMove) {
  Design d;
  EnableOutput(d, 1, 12, 2);
  d.SetValue(6, 3, 1);
  d.SetUserSet(6, 1);   // VO1: the destination is frozen
  d.SetUserSet(19, 1);  // PO2: the source is frozen
  // Frozen VO1 keeps 3 and unfrozen IO and PO take the moved 2 and 24. Frozen PO2 keeps 24 as a
  // source, while its unfrozen neighbours VO2 and IO2 are zeroed.
  d.MoveOutput(1, 0);
  EXPECT_EQ(3, d.GetValue(6));
  EXPECT_EQ(2, d.GetValue(12));
  EXPECT_EQ(24, d.GetValue(18));
  EXPECT_EQ(24, d.GetValue(19));
  EXPECT_EQ(0, d.GetValue(7));
  EXPECT_EQ(0, d.GetValue(13));
}

TEST(UserRecDbTest, SetFamilyFollowsWithPackageAndOptimization) {
  Design d;
  d.SetValue(150, 0, 1);
  ASSERT_EQ(ePackageYF, d.GetPackage());
  EXPECT_EQ(eOptimNone, d.GetOptType());
  // Mivofet2 writes 19 to the family variable 158. The follow-ups set package PG (3 in 159) and
  // cost optimization (256 in 150, cleared beforehand).
  EXPECT_EQ(1, d.SetFamily(eFamilyMivofet2));
  EXPECT_EQ(19, d.GetValue(158));
  EXPECT_EQ(3, d.GetValue(159));
  EXPECT_EQ(ePackagePG, d.GetPackage());
  EXPECT_EQ(eOptimCost, d.GetOptType());
  EXPECT_EQ(256, d.GetValue(150));
  EXPECT_EQ(1, d.IsDirty());
  EXPECT_TRUE(d.IsMivofet());
  EXPECT_EQ(0, d.SetFamily(eFamilyMivofet2));

  const struct {
    EFamilyType family;
    EPackageType package;
  } packages[] = {{eFamilyDCDC, ePackageR},   {eFamilyJax22X, ePackageYF},
                  {eFamilyMivofet2, ePackagePG}, {static_cast<EFamilyType>(30), ePackageYF}};
  for (const auto& c : packages) {
    d.SetFamily(c.family);
    EXPECT_EQ(c.package, d.GetPackage()) << c.family;
    EXPECT_EQ(c.package, d.GetValue(159)) << c.family;
  }
}

TEST(UserRecDbTest, SelectionSettersWriteTheirMirrors) {
  struct Case {
    const char* name;
    int id;
    int value;
    std::function<int(CUserRecDB&)> set;
    std::function<int(const CUserRecDB&)> get;
  } cases[] = {
      {"INVType", 31, 10, [](CUserRecDB& d) { return d.SetINVType(eInvtDcLow); },
       [](const CUserRecDB& d) { return static_cast<int>(d.GetINVType()); }},
      {"Package", 159, 16, [](CUserRecDB& d) { return d.SetPackage(ePackageR); },
       [](const CUserRecDB& d) { return static_cast<int>(d.GetPackage()); }},
      {"OptType", 150, 512, [](CUserRecDB& d) { return d.SetOptType(eOptimEfficiency); },
       [](const CUserRecDB& d) { return static_cast<int>(d.GetOptType()); }},
      {"JAXID", 42, 12, [](CUserRecDB& d) { return d.SetJAXID(12); },
       [](const CUserRecDB& d) { return d.GetJAXID(); }},
      {"TransID", 56, 7, [](CUserRecDB& d) { return d.SetTransID(7); },
       [](const CUserRecDB& d) { return d.GetTransID(); }},
      {"CoreRegion", 157, 0, [](CUserRecDB& d) { return d.SetCoreRegion(eRegionAsia); },
       [](const CUserRecDB& d) { return static_cast<int>(d.GetCoreRegion()); }},
      {"Topology", 230, 1, [](CUserRecDB& d) { return d.SetTopology(eForward); },
       [](const CUserRecDB& d) { return static_cast<int>(d.GetTopology()); }},
  };
  for (const Case& c : cases) {
    Design d;
    EXPECT_EQ(1, c.set(d)) << c.name;
    EXPECT_EQ(c.value, c.get(d)) << c.name;
    EXPECT_EQ(c.value, d.GetValue(c.id)) << c.name;
    EXPECT_EQ(1, d.IsDirty()) << c.name;
    d.SetDirty(0);
    // Repeating the same value returns 0 and leaves the design clean.
    EXPECT_EQ(0, c.set(d)) << c.name;
    EXPECT_EQ(0, d.IsDirty()) << c.name;
  }

  Design frozen;
  frozen.SetUserSet(42, 1);
  // The setter still returns 1 and caches 12, but its unforced mirror write does not pass the
  // frozen flag, so variable 42 stays 0.
  EXPECT_EQ(1, frozen.SetJAXID(12));
  EXPECT_EQ(12, frozen.GetJAXID());
  EXPECT_EQ(0, frozen.GetValue(42));
}

TEST(UserRecDbTest, TopologyDecidesTheDefaultFamily) {
  Design d;
  d.SetFamily(eFamilyMivofet2);
  EXPECT_EQ(1, d.SetTopology(eForward));
  EXPECT_EQ(eFamilyMivofet2, d.GetFamily());
  // Under the forward topology the default keeps Mivofet2, so nothing changes and 0 is returned.
  EXPECT_EQ(0, d.SetDefaultFamily());
  EXPECT_EQ(1, d.SetTopology(eFlyback));
  // Flyback brings back JaxKQ130 (14 in 158) and, through SetDefaultPackage, the YF package.
  EXPECT_EQ(eFamilyJaxKQ130, d.GetFamily());
  EXPECT_EQ(14, d.GetValue(158));
  EXPECT_EQ(ePackageYF, d.GetPackage());
}

TEST(UserRecDbTest, DirectCurrentInputTypes) {
  const struct {
    EInvtType type;
    bool dc;
  } cases[] = {{eInvtUniversal, false}, {eInvtSingle230, false}, {eInvtDcLow, true},
               {eInvtDcHigh, true},     {eInvtUserAc, false},    {eInvtUserDc, true}};
  for (const auto& c : cases) {
    // A design with no records: IsDC is checked against the input type cached by SetINVType.
    CUserRecDB d;
    d.SetINVType(c.type);
    EXPECT_EQ(c.dc, d.IsDC()) << c.type;
  }
}

TEST(UserRecDbTest, GroupOfTheSelectedDeviceComesFromTheDeviceDatabase) {
  // LoadedTemplate is called before GetCompDB fetches the device database.
  LoadedTemplate();
  CQorCompDB* devices = GetCompDB();
  ASSERT_NE(nullptr, devices);
  auto device = std::make_unique<CQorCompRec>();
  device->m_nID = 4711;
  device->m_nGID = 23;
  device->m_strName = "DESIGNTST";
  ASSERT_EQ(1, devices->AddRecord(device.get(), 1));
  // Once AddRecord succeeds, the database owns the device; `held` is kept only for the removal at
  // the end.
  CQorCompRec* held = device.release();

  CUserRecDB d;
  EXPECT_EQ(0, d.GetJAXGID());
  d.SetJAXID(4711);
  EXPECT_EQ(23, d.GetJAXGID());
  d.SetJAXID(4712);
  // An ID with no device in the database, like ID 0, gives group 0.
  EXPECT_EQ(0, d.GetJAXGID());
  d.SetJAXID(0);
  EXPECT_EQ(0, d.GetJAXGID());
  // Removes the test device so that later tests see the database without it.
  devices->DeleteRecord(held);
}

}  // namespace
