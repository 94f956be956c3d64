/*
 * Checks the process-wide definition registry against the compiled-in table. Each row must be
 * reachable by ID and by name as one and the same stored definition. The static listings come in
 * table order and the instance listings come sorted. Names resolve only on an exact match. Every
 * row must agree with the unit registry and with the loaded template design. A cleared or copied
 * registry must stand apart from the one it came from. kTableIDs mirrors the table row for row, so
 * any added, removed or reordered row must be changed there too, along with the pinned count of
 * 127.
 */
#include "variables/var_def.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/design_fixtures.h"
#include "variables/uom.h"

namespace {

// Every ID of the definition table, in table order.
const uint32_t kTableIDs[] = {
    1,     2,     3,     4,     5,     6,     12,    18,    24,    25,    26,    27,    28,    29,    30,
    31,    32,    33,    34,    40,    41,    42,    43,    44,    45,    46,    47,    48,    49,    50,
    51,    52,    53,    54,    55,    56,    57,    58,    59,    60,    61,    62,    63,    64,    65,
    66,    67,    68,    69,    75,    76,    77,    78,    79,    80,    81,    82,    83,    84,    85,
    86,    87,    88,    94,    95,    101,   102,   108,   109,   115,   116,   122,   128,   129,   135,
    141,   147,   148,   149,   150,   151,   152,   153,   154,   155,   156,   157,   158,   159,   160,
    161,   162,   163,   164,   165,   166,   167,   168,   169,   170,   171,   172,   173,   174,   175,
    176,   177,   178,   179,   180,   10001, 10002, 10003, 10005, 10011, 10017, 10023, 10004, 10029, 230,
    181,   187,   205,   10035, 10036, 10042, 10043,
};
// The row count is also pinned at 127 in the tests below, so a table change that forgets kTableIDs
// fails in two places.
const int kRows = sizeof(kTableIDs) / sizeof(kTableIDs[0]);

// These overloads turn platform arrays into standard vectors so gtest can compare and print them
// whole.
std::vector<uint32_t> Items(const CDWordArray& a) { return a.Items(); }

std::vector<std::string> Items(const CStringArray& a) {
  std::vector<std::string> out;
  for (const CString& s : a.Items()) out.push_back(s.str());
  return out;
}

// The rows cover scalars and lists, all four types, a negative minimum, text with nonzero places,
// and IDs both below and above 10000. Each row is fetched by ID and then by name, and both lookups
// must return the same pointer. Every field is then compared on its own.
TEST(VarFactoryTest, HoldsTheTableRowsFieldByField) {
  const CQorVarDef rows[] = {
      {false, 1, "VACMIN", eVarNumber, 0, 30, 1000, 85, "V", "Min Input AC Voltage"},
      {true, 6, "VOx", eVarNumber, 2, 0, 100, 0, "V", "Output Voltage"},
      {false, 26, "Z", eVarNumber, 2, 0.2, 0.9, 0.5, "", "Loss Allocation Factor"},
      {false, 55, "VDRAIN", eVarNumber, 0, 0, 1000, 0, "V",
       "Maximum Drain Voltage Estimate (Includes Effect of Leakage Inductance)"},
      {false, 57, "CR_TYPE", eVarText, 0, 0, 0, 0, "", "Core and Bobbin Type"},
      {false, 78, "LG", eVarNumber, 2, 0.051, 0.1, 0.06, "mm", "Gap Length"},
      {false, 79, "CMA", eVarNumber, 0, 200, 500, 350, "Cmils/A", "Primary Winding Current Capacity"},
      {false, 101, "AWG", eVarInt, 0, 0, 0, 0, "AWG",
       "Primary Wire Gauge (Rounded to next smaller standard AWG value)"},
      {false, 157, "REGFLAG", eVarEnum, 0, 0, 2, 2, "", "Region Flag"},
      {false, 159, "JAXPackage", eVarInt, 0, 1, 9, 1, "", "Device Package"},
      {false, 168, "DMAXMIN", eVarNumber, 2, 0, 1000, 0, "", "Min of Maximum Dute Cycle"},
      {true, 10005, "NSRDx", eVarText, 0, 1, 30, 1, "", "Rounded to Integer Secondary Number of Turns"},
      {true, 10029, "AWGSRx", eVarText, 10, 0, 0, 0, "AWG", "Secondary Wire Gauge Range"},
      {false, 230, "TOPOLOGY", eVarEnum, 0, -1, 10, 0, "", "Power Supply Topology"},
      {true, 187, "OUT_TYPEx", eVarEnum, 0, -1, 10, 0, "", "Power Supply output type"},
      {true, 10043, "ODASx", eVarNumber, 2, 0, 100, 0, "mm", "Secondary Actual Wire Diameter"},
  };
  for (const CQorVarDef& row : rows) {
    SCOPED_TRACE(row.m_pszName);
    const CQorVarDef* def = GetVarFactory().GetVarDef(row.m_nID);
    ASSERT_NE(nullptr, def);
    // This compares pointers, not contents: a name lookup must reach the very definition the ID
    // lookup found.
    EXPECT_EQ(def, GetVarFactory().GetVarDef(row.m_pszName));
    EXPECT_EQ(row.m_bList, def->m_bList);
    EXPECT_EQ(row.m_nID, def->m_nID);
    EXPECT_STREQ(row.m_pszName, def->m_pszName);
    EXPECT_EQ(row.m_eType, def->m_eType);
    EXPECT_EQ(row.m_nPlaces, def->m_nPlaces);
    // EXPECT_EQ on doubles is exact, so the table's values must be the same literals as these rows
    // (0.051 against 0.051, not a near value).
    EXPECT_EQ(row.m_dMin, def->m_dMin);
    EXPECT_EQ(row.m_dMax, def->m_dMax);
    EXPECT_EQ(row.m_dDefault, def->m_dDefault);
    EXPECT_STREQ(row.m_pszUom, def->m_pszUom);
    EXPECT_STREQ(row.m_pszDescr, def->m_pszDescr);
  }
  EXPECT_EQ(CString("VarFactory"), GetVarFactory().GetElementName());
}

TEST(VarFactoryTest, ListsIDsInTableAndNumericOrder) {
  CDWordArray table;
  // The 99 put in first must be gone afterwards, which shows GetDefIDs replaces the array's
  // contents rather than appending to them.
  table.Add(99);  // whatever was in the array goes
  CQorVarFactory::GetDefIDs(table);
  EXPECT_EQ(std::vector<uint32_t>(kTableIDs, kTableIDs + kRows), Items(table));
  ASSERT_EQ(127, kRows);

  CDWordArray ids;
  GetVarFactory().GetVarIDs(ids);
  // Table order is not numeric order, because 10004 follows 10023 and 230 follows 10029. The
  // instance listing must therefore equal the table's IDs after sorting.
  std::vector<uint32_t> sorted(kTableIDs, kTableIDs + kRows);
  std::sort(sorted.begin(), sorted.end());
  const std::vector<uint32_t> got = Items(ids);
  EXPECT_EQ(sorted, got);
  ASSERT_EQ(127u, got.size());
  // Sorted, the IDs open with 1 through 6 and then 12, 18, and close with the four IDs above
  // 10034.
  const std::vector<uint32_t> head(got.begin(), got.begin() + 8);
  const std::vector<uint32_t> tail(got.end() - 4, got.end());
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 12, 18}), head);
  EXPECT_EQ((std::vector<uint32_t>{10035, 10036, 10042, 10043}), tail);
}

TEST(VarFactoryTest, ListsNamesInTableAndByteOrder) {
  CStringArray table;
  CQorVarFactory::GetDefNames(table);
  ASSERT_EQ(127, table.GetSize());
  for (int i = 0; i < kRows; ++i) {
    // Resolving the name at table position i must give kTableIDs[i], which ties each name to its
    // own row.
    EXPECT_EQ(static_cast<int>(kTableIDs[i]), GetVarFactory().ResolveName(table[i])) << table[i].c_str();
  }

  CStringArray names;
  GetVarFactory().GetVarNames(names);
  std::vector<std::string> byBytes = Items(table);
  // strcmp orders by byte value, so upper case, '_' and lower case each keep their ASCII
  // positions.
  std::sort(byBytes.begin(), byBytes.end(),
            [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
  EXPECT_EQ(byBytes, Items(names));

  auto position = [&](const char* name) {
    const std::vector<std::string> all = Items(names);
    return std::find(all.begin(), all.end(), name) - all.begin();
  };
  // The sort is by byte value: 'F' (0x46) and 'P' (0x50) sort before '_' (0x5F), and 'R' (0x52)
  // and 'T' (0x54) sort before 'x' (0x78).
  EXPECT_LT(position("JAXFAMILY"), position("JAX_PMAX"));
  EXPECT_LT(position("JAXPackage"), position("JAX_PMAX"));
  EXPECT_LT(position("VDTYPEx"), position("VDx"));
  EXPECT_LT(position("VORUx"), position("VOx"));
}

TEST(VarFactoryTest, ResolvesExactNamesOnly) {
  const CQorVarFactory& vars = GetVarFactory();
  EXPECT_EQ(230, vars.ResolveName("TOPOLOGY"));
  EXPECT_EQ(6, vars.ResolveName("VOx"));
  // Resolution is case-sensitive and does no trimming: a changed case, an inner space, a leading
  // or trailing space, an empty name or an unknown name all give 0 and a null definition.
  for (const char* name : {"vox", "VOX", "VO x", " VOx", "VOx ", "", "NOSUCH"}) {
    EXPECT_EQ(0, vars.ResolveName(name)) << '"' << name << '"';
    EXPECT_EQ(nullptr, vars.GetVarDef(name));
  }
  EXPECT_EQ(0, vars.ResolveName(nullptr));
  EXPECT_EQ(nullptr, vars.GetVarDef(static_cast<const char*>(nullptr)));
  ASSERT_NE(nullptr, vars.GetVarDef(6));
  EXPECT_TRUE(vars.GetVarDef(6)->m_bList);
  // These IDs are 0, -1 and gaps between rows: 7 and 11 fall in the five IDs after VOx's 6, 186
  // and 188 lie on either side of 187, and 10000, 10006 and 10044 lie on the edges of the upper
  // IDs.
  for (int id : {0, -1, 7, 11, 186, 188, 10000, 10006, 10044}) EXPECT_EQ(nullptr, vars.GetVarDef(id)) << id;
}

TEST(VarFactoryTest, EveryRowIsConsistent) {
  for (uint32_t id : kTableIDs) {
    const CQorVarDef* def = GetVarFactory().GetVarDef(static_cast<int>(id));
    ASSERT_NE(nullptr, def);
    SCOPED_TRACE(def->m_pszName);
    // A row with an empty unit string is not checked against the unit registry.
    if (def->m_pszUom[0] != '\0') {
      EXPECT_NE(nullptr, GetUomFactory().GetUom(def->m_pszUom));
    }
    if (!def->m_bList) continue;
    EXPECT_EQ('x', def->m_pszName[std::strlen(def->m_pszName) - 1]);
    // Each list row's ID must be followed by five IDs that have no definition of their own.
    for (int slot = 1; slot < 6; ++slot) EXPECT_EQ(nullptr, GetVarFactory().GetVarDef(def->m_nID + slot));
  }
}

// Each definition below 10000 names the template's variables: a scalar its own, a
// list the six from its first output on, with the output digit in place of "x"
// (IOMINx's digit sits inside: IO1MIN).
TEST(VarFactoryTest, MatchesTheTemplateDesign) {
  const CUserRecDB& design = LoadedTemplate();
  for (uint32_t id : kTableIDs) {
    const CQorVarDef& def = *GetVarFactory().GetVarDef(static_cast<int>(id));
    // Definitions from 10000 up have no template records, so they are skipped here.
    if (def.m_nID >= 10000) continue;
    SCOPED_TRACE(def.m_pszName);
    const int outputs = def.m_bList ? 6 : 1;
    for (int output = 0; output < outputs; ++output) {
      // GetFirstOutputID can differ from m_nID. For example, OUT_TYPEx is row 187 but its first
      // output record is 188.
      const CUDFRecord* record = design.Find(GetFirstOutputID(def) + output);
      ASSERT_NE(nullptr, record);
      std::string name = record->GetName().str();
      if (def.m_bList) {
        // The first occurrence of the output's digit is removed and 'x' is appended. For example,
        // output 0 of IOMINx reads record "IO1MIN", which becomes "IOMIN" and then "IOMINx", and
        // output 2 of VOx reads "VO3", which becomes "VOx".
        const size_t digit = name.find(static_cast<char>('1' + output));
        ASSERT_NE(std::string::npos, digit) << name;
        name.erase(digit, 1);
        name += 'x';
      }
      EXPECT_EQ(std::string(def.m_pszName), name);
    }
  }
}

TEST(VarFactoryTest, FirstOutputsOfTheShiftedLists) {
  const CQorVarFactory& vars = GetVarFactory();
  // OUT_TYPEx (187) and VDTYPEx (205) start one ID after their own. VOx stays at its own 6, IOMINx
  // starts at 181, and a scalar such as VO gives its own 5.
  EXPECT_EQ(188, GetFirstOutputID(*vars.GetVarDef("OUT_TYPEx")));
  EXPECT_EQ(206, GetFirstOutputID(*vars.GetVarDef("VDTYPEx")));
  EXPECT_EQ(6, GetFirstOutputID(*vars.GetVarDef("VOx")));
  EXPECT_EQ(181, GetFirstOutputID(*vars.GetVarDef("IOMINx")));
  EXPECT_EQ(5, GetFirstOutputID(*vars.GetVarDef("VO")));
}

TEST(VarFactoryTest, ClearedRegistryFindsNothing) {
  CQorVarFactory vars;
  // Clear empties only this instance. The static GetDefIDs still reads the table and returns all
  // 127 IDs afterwards.
  vars.Clear();
  EXPECT_EQ(nullptr, vars.GetVarDef(1));
  EXPECT_EQ(nullptr, vars.GetVarDef("VACMIN"));
  EXPECT_EQ(0, vars.ResolveName("VACMIN"));
  CDWordArray ids;
  ids.Add(1);
  // The 1 put into ids beforehand must be removed, so an empty registry empties the caller's
  // array.
  vars.GetVarIDs(ids);
  EXPECT_TRUE(ids.IsEmpty());
  CStringArray names;
  vars.GetVarNames(names);
  EXPECT_TRUE(names.IsEmpty());
  CQorVarFactory::GetDefIDs(ids);
  EXPECT_EQ(127, ids.GetSize());
}

TEST(VarFactoryTest, CopiesOwnTheirDefinitions) {
  CQorVarFactory original;
  // A default-constructed registry holds all 127 rows, as the copies' counts below show.
  CQorVarFactory copy(original);
  CQorVarFactory assigned;
  assigned = original;
  const CQorVarDef* before = original.GetVarDef(6);
  original.Clear();
  for (const CQorVarFactory* vars : {&copy, &assigned}) {
    const CQorVarDef* def = vars->GetVarDef(6);
    ASSERT_NE(nullptr, def);
    // The copy's definition lies at a different address from the original's and still resolves
    // after the original is cleared, so each copy owns its own definitions.
    EXPECT_NE(before, def);
    EXPECT_EQ(def, vars->GetVarDef("VOx"));
    CDWordArray ids;
    vars->GetVarIDs(ids);
    EXPECT_EQ(127, ids.GetSize());
  }
}

}  // namespace
