/*
 * Tests the typed variable templates: scalars and per-output lists of int, double and text, bound
 * to definitions from the process-wide registry. Each reading is checked through all four getters
 * in US units and, for convertible units, in SI units. Doubles are rounded to the definition's
 * places and ints are truncated. Further cases cover unbound IDs, registering into a holder,
 * copies, and the protected compare, copy and convert helpers. The rest cover building variables
 * from design records, keeping only enabled outputs, and the bytes written to a binary archive.
 */
#include "variables/qor_var.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/design_fixtures.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "variables/var_holder.h"
#include "tests/support/user_locale.h"

namespace {

using IntVar = CQorVarBase<int, int, 0>;
using DoubleVar = CQorVarBase<double, double, 1>;
using TextVar = CQorVarBase<CString, const char*, 2>;
using IntList = CQorVarList<int>;
using DoubleList = CQorVarList<double>;

// A scalar double variable of `name` holding `value`.
DoubleVar Number(const char* name, double value) {
  // ResolveName gives 0 for an unknown name, and no definition has ID 0, so a misspelt name leaves
  // the variable unbound.
  DoubleVar var(GetVarFactory().ResolveName(name));
  var.SetValue(value);
  return var;
}

// One expected reading: `si` picks SI or US units, and `index` picks a list element.
struct Reading {
  bool si;
  int index;
  int asInt;
  double asDouble;
  const char* asString;
};

// Every reading is checked through the int, double, string and formatted getters. The trace labels
// a failure with the variable's name, `si` and `index`.
void ExpectReadings(const CQorVar& var, const std::vector<Reading>& readings) {
  for (const Reading& r : readings) {
    SCOPED_TRACE(testing::Message() << var.GetName().c_str() << " si=" << r.si << " index=" << r.index);
    EXPECT_EQ(r.asInt, var.GetValueInt(r.si, r.index));
    EXPECT_DOUBLE_EQ(r.asDouble, var.GetValueDouble(r.si, r.index));
    // A number is shown with the user's separator; a text is never a number.
    const std::string shown = var.IsText() ? r.asString : Shown(r.asString);
    EXPECT_EQ(shown, var.GetValueString(r.si, r.index).str());
    EXPECT_EQ(shown, var.GetFormattedValue(r.si, r.index).str());
  }
}

TEST(QorVarTest, ScalarDoubleReadsInUSAndSIUnits) {
  const DoubleVar vo = Number("VO", 12.3456);
  // A scalar ignores the index: index 3 still reads the single value, and VO's two places turn
  // 12.3456 into 12.35 while the int truncates to 12.
  ExpectReadings(vo, {{false, 0, 12, 12.35, "12.35"}, {true, 3, 12, 12.35, "12.35"}});
  EXPECT_EQ(CString("V"), vo.GetUomID(true));
  EXPECT_EQ(CString("Volts"), vo.GetUomDescr(false));
  EXPECT_EQ(CString("Volts"), vo.GetUomDescr(true));

  const DoubleVar bm = Number("BM", 2500);
  // Gauss converts into mTesla by x * 0.1, so 2500 reads 250 in SI.
  ExpectReadings(bm, {{false, 0, 2500, 2500, "2500"}, {true, 0, 250, 250, "250"}});
  EXPECT_EQ(CString("mTesla"), bm.GetUomID(true));
  EXPECT_EQ(CString("Gauss"), bm.GetUomID(false));

  // 10000 / 2040 = 4.90..: rounded to no decimals for the double, truncated for the int.
  ExpectReadings(Number("CMA", 400), {{true, 0, 4, 5.0, "5"}, {false, 0, 400, 400, "400"}});

  const DoubleVar z = Number("Z", -0.456);
  // Z has no unit, so SI changes nothing: -0.456 rounds to -0.46 and truncates to 0.
  ExpectReadings(z, {{true, 0, 0, -0.46, "-0.46"}});
  EXPECT_EQ(CString(""), z.GetUomID(true));
  EXPECT_EQ(CString(""), z.GetUomDescr(false));
}

TEST(QorVarTest, ScalarIntReadsInUSAndSIUnits) {
  IntVar awg(101);
  awg.SetValue(20);
  // 8.3466 * e^-2.33 is 0.81 mm: 0 as an integer, and the double follows the integer.
  ExpectReadings(awg, {{false, 0, 20, 20.0, "20"}, {true, 0, 0, 0.0, "0"}});
  awg.SetValue(0);
  // Gauge 0 gives 8.3466 mm, truncated to 8, and the double reading is that integer rather than
  // 8.3466.
  ExpectReadings(awg, {{true, 0, 8, 8.0, "8"}});
  EXPECT_EQ(CString("mm"), awg.GetUomID(true));
  EXPECT_TRUE(awg.IsInt());
  EXPECT_FALSE(awg.IsNumber() || awg.IsText() || awg.IsList());
}

TEST(QorVarTest, ScalarTextIsNeverANumber) {
  TextVar core(57);
  core.SetValue("EE16 12.5");
  ExpectReadings(core, {{false, 0, 0, 0.0, "EE16 12.5"}, {true, 0, 0, 0.0, "EE16 12.5"}});
  // A null text is stored as the empty string.
  core.SetValue(nullptr);
  EXPECT_EQ(CString(""), core.GetValue());
  EXPECT_TRUE(core.IsText());
}

TEST(QorVarTest, ListsReadTheElementAtAnIndexInRange) {
  DoubleList vo(6);
  vo.GetArray().Add(5.0);
  vo.GetArray().Add(12.3456);
  EXPECT_EQ(2, vo.GetListSize());
  // Indices 2, -1 and INT_MAX lie outside the two elements, so each of them reads 0 and an empty
  // string instead of failing.
  ExpectReadings(vo, {{false, 0, 5, 5.0, "5.00"},
                      {false, 1, 12, 12.35, "12.35"},
                      {false, 2, 0, 0.0, ""},
                      {false, -1, 0, 0.0, ""},
                      {true, INT_MAX, 0, 0.0, ""}});

  DoubleList gauges(102);
  gauges.GetArray().Add(20.0);
  // The double list's 20.0 rounds to 1 in SI at its definition's places.
  ExpectReadings(gauges, {{true, 0, 0, 1.0, "1"}, {false, 0, 20, 20.0, "20"}});

  IntList wires(102);
  wires.GetArray().Add(20);
  wires.GetArray().Add(0);
  // In the int list, element 1 (0) reads 8 in SI, and index 2 is past its two elements.
  ExpectReadings(wires, {{true, 1, 8, 8.0, "8"}, {false, 0, 20, 20.0, "20"}, {true, 2, 0, 0.0, ""}});

  const IntList empty(6);
  EXPECT_EQ(0, empty.GetListSize());
  ExpectReadings(empty, {{false, 0, 0, 0.0, ""}});
  EXPECT_TRUE(empty.IsList());
  // A scalar reports a list size of 0.
  EXPECT_EQ(0, Number("VO", 1).GetListSize());
}

TEST(QorVarTest, AccessorsReadTheDefinition) {
  const DoubleVar lg = Number("LG", 0.07);
  EXPECT_EQ(78, lg.GetID());
  EXPECT_EQ(CString("LG"), lg.GetName());
  EXPECT_EQ(CString("Gap Length"), lg.GetDescr());
  EXPECT_EQ(eVarNumber, lg.GetType());
  EXPECT_EQ(2, lg.GetPlaces());
  EXPECT_EQ(0.051, lg.GetMin());
  EXPECT_EQ(0.1, lg.GetMax());
  EXPECT_EQ(0.06, lg.GetDefault());
  // A variable bound through its constructor is written as "Var"; a default-constructed one keeps
  // "QorVar" (see RegisterBindsFilesAndResets).
  EXPECT_EQ(CString("Var"), lg.GetElementName());
  EXPECT_TRUE(lg.IsBound());

  // An Enum definition binds an IntVar, yet none of IsInt, IsNumber or IsText holds for it.
  const IntVar region(GetVarFactory().GetVarDef(157));
  EXPECT_EQ(eVarEnum, region.GetType());
  EXPECT_FALSE(region.IsInt() || region.IsNumber() || region.IsText());
}

// ID 7 has no definition, so the variable reports ID 0, an empty name and unit, and type -1.
TEST(QorVarTest, UnknownIDLeavesTheVariableUnbound) {
  CQorVarHolder holder("Vars");
  DoubleVar var(7);
  EXPECT_FALSE(var.IsBound());
  EXPECT_EQ(nullptr, var.GetVarDef());
  EXPECT_EQ(0, var.GetID());
  EXPECT_EQ(CString(""), var.GetName());
  EXPECT_EQ(-1, static_cast<int>(var.GetType()));
  EXPECT_EQ(CString(""), var.GetUomID(true));
  var.SetValue(2.25);
  EXPECT_EQ(CString("2"), var.GetValueString(false, 0));  // no places without a definition
  // Without a definition, Register returns 0 and files nothing, with or without an explicit ID.
  EXPECT_EQ(0, var.Register(7, &holder));
  EXPECT_EQ(0, var.Register(&holder));
  EXPECT_EQ(0, holder.GetCount());

  // A null definition also leaves a list unbound, and IsList is false for it.
  const IntList list(static_cast<const CQorVarDef*>(nullptr));
  EXPECT_FALSE(list.IsBound());
  EXPECT_FALSE(list.IsList());
}

TEST(QorVarTest, RegisterBindsFilesAndResets) {
  CQorVarHolder holder("Vars");
  TextVar text;
  EXPECT_EQ(CString("QorVar"), text.GetElementName());
  EXPECT_FALSE(text.IsBound());
  text.SetValue("before");
  text.SetFrozen(true);
  // Register binds the text to definition 5, files it in the holder and returns 1. It replaces
  // "before" with "0.00" and clears the frozen flag, but keeps the element name.
  EXPECT_EQ(1, text.Register(5, &holder));  // VO: two places
  EXPECT_EQ(&text, holder.GetVar(5));
  EXPECT_EQ(CString("0.00"), text.GetValue());
  EXPECT_FALSE(text.IsFrozen());
  EXPECT_EQ(CString("VO"), text.GetName());
  EXPECT_EQ(CString("QorVar"), text.GetElementName());

  IntVar number(1);
  number.SetValue(42);
  // With no holder the variable is still rebound and reset, but Register returns 0.
  EXPECT_EQ(0, number.Register(30, nullptr));  // bound, filed nowhere
  EXPECT_EQ(30, number.GetID());
  EXPECT_EQ(0, number.GetValue());

  DoubleVar other(1);
  other.SetValue(3.5);
  other.SetFrozen(true);
  // Init rebinds like Register and clears the frozen flag, but it leaves the value alone.
  other.Init(GetVarFactory().GetVarDef(2));
  EXPECT_FALSE(other.IsFrozen());
  EXPECT_EQ(3.5, other.GetValue());  // Init keeps the value
}

TEST(QorVarTest, CopiesKeepBindingValueAndFrozenFlag) {
  DoubleVar bm = Number("BM", 2500);
  bm.SetFrozen(true);
  const DoubleVar copy(bm);
  DoubleVar assigned;
  assigned = bm;
  // The copy constructor and assignment must both keep the element name, value, frozen flag and
  // definition; the definition is what the SI reading of 250 proves.
  for (const DoubleVar* var : {&copy, static_cast<const DoubleVar*>(&assigned)}) {
    EXPECT_EQ(CString("Var"), var->GetElementName());
    EXPECT_EQ(2500, var->GetValue());
    EXPECT_TRUE(var->IsFrozen());
    EXPECT_EQ(250, var->GetValueDouble(true, 0));
  }
}

// The protected helpers, reached through a scalar.
class HelperProbe : public DoubleVar {
 public:
  explicit HelperProbe(const char* name) : DoubleVar(GetVarFactory().ResolveName(name)) {}
  using CQorVar::CopyTo;
  using CQorVar::EqualValues;
  using CQorVar::ToSIUnits;
};

TEST(QorVarTest, HelpersCompareCopyAndConvert) {
  const HelperProbe vo("VO");
  // Doubles count as equal within a tolerance between 5e-7 and 2e-6; ints and strings compare
  // exactly, with case mattering.
  EXPECT_TRUE(vo.EqualValues(1.0, 1.0000005));
  EXPECT_FALSE(vo.EqualValues(1.0, 1.000002));
  EXPECT_TRUE(vo.EqualValues(7, 7));
  EXPECT_FALSE(vo.EqualValues(7, 8));
  EXPECT_TRUE(vo.EqualValues(CString("Ab"), CString("Ab")));
  EXPECT_FALSE(vo.EqualValues(CString("Ab"), CString("ab")));

  int i = 1;
  // A double copied into an int truncates toward zero (-2.9 gives -2) and saturates (1e300 gives
  // INT_MAX).
  vo.CopyTo(-2.9, i);
  EXPECT_EQ(-2, i);
  vo.CopyTo(1e300, i);
  EXPECT_EQ(INT_MAX, i);
  double d = 0;
  vo.CopyTo(2.345678, d);
  EXPECT_EQ(2.345678, d);
  CString s;
  // A double copied into text is formatted with VO's two places.
  vo.CopyTo(2.345678, s);
  EXPECT_EQ(CString("2.35"), s);

  const HelperProbe bm("BM");
  EXPECT_EQ(250.0, bm.ToSIUnits(2500.0));
  // The int overload truncates: 2509 Gauss is 250.9 mTesla, which gives 250.
  EXPECT_EQ(250, bm.ToSIUnits(2509));
  EXPECT_EQ(12.5, vo.ToSIUnits(12.5));
  EXPECT_EQ(0.25, HelperProbe("Z").ToSIUnits(0.25));
}

// Design records of the template, with outputs 1 and 3 (indices 0 and 2) enabled.
class CreateVarFromUDFTest : public testing::Test {
 protected:
  // Copies the template's records, then writes three values for each of outputs 1 to 4 into the
  // list variables starting at 6, 12 and 18. The assertions check that outputs 1 and 3 end up
  // enabled and no others.
  void SetUp() override {
    ASSERT_TRUE(m_design.CopyRecords(LoadedTemplate()));
    const double outputs[][3] = {{5.0, 1.0, 5.0}, {0, 0, 0}, {12.3456, 2.0, 24.0}, {3.3, 0, 0}};
    for (int n = 0; n < 4; ++n) {
      m_design.SetValue(6 + n, outputs[n][0], 1);
      m_design.SetValue(12 + n, outputs[n][1], 1);
      m_design.SetValue(18 + n, outputs[n][2], 1);
    }
    ASSERT_TRUE(m_design.IsOutputEnabled(0) && m_design.IsOutputEnabled(2));
    ASSERT_EQ(2, m_design.GetNumOuts());
  }

  std::unique_ptr<CQorVar> Create(int id) {
    // The created variable is owned by the caller; a null result stays null.
    return std::unique_ptr<CQorVar>(CQorVar::CreateVarFromUDF(&m_design, m_design.Find(id)));
  }

  CUserRecDB m_design;
};

TEST_F(CreateVarFromUDFTest, ListsCompactTheEnabledOutputs) {
  std::unique_ptr<CQorVar> vo = Create(6);
  ASSERT_NE(nullptr, vo);
  ASSERT_NE(nullptr, dynamic_cast<DoubleList*>(vo.get()));
  EXPECT_EQ(2, vo->GetListSize());
  // Only enabled outputs are kept: output 1's 5.0 and output 3's 12.3456. Output 2's 0 and output
  // 4's 3.3 are dropped, leaving two elements.
  ExpectReadings(*vo, {{false, 0, 5, 5.0, "5.00"}, {false, 1, 12, 12.35, "12.35"}, {false, 2, 0, 0.0, ""},
                       {false, -1, 0, 0.0, ""}});
  EXPECT_EQ(CString("Var"), vo->GetElementName());
  EXPECT_FALSE(vo->IsFrozen());
  EXPECT_EQ(CString("V"), vo->GetUomID(false));
}

TEST_F(CreateVarFromUDFTest, ScalarsTakeTheRecordsValue) {
  m_design.SetValue(101, 20.7, 1);
  std::unique_ptr<CQorVar> awg = Create(101);
  ASSERT_NE(nullptr, dynamic_cast<IntVar*>(awg.get()));
  // The record's 20.7 becomes an int variable holding 20.
  EXPECT_EQ(20, static_cast<IntVar*>(awg.get())->GetValue());

  m_design.SetValue(76, 2500.4, 1);
  std::unique_ptr<CQorVar> bm = Create(76);
  ASSERT_NE(nullptr, dynamic_cast<DoubleVar*>(bm.get()));
  EXPECT_EQ(2500.4, static_cast<DoubleVar*>(bm.get())->GetValue());
  // The double keeps 2500.4 unrounded; its SI reading, 250.04, is shown at BM's places as 250.
  EXPECT_EQ(250, bm->GetValueDouble(true, 0));

  ASSERT_EQ(1, m_design.SetStrValue(57, "EE16"));
  std::unique_ptr<CQorVar> core = Create(57);
  ASSERT_NE(nullptr, dynamic_cast<TextVar*>(core.get()));
  EXPECT_EQ(CString("EE16"), core->GetValueString(false, 0));

  // A value beyond int saturates instead of being undefined.
  CUDFRecord huge(101, "AWG", "", UDF_FLOAT, "%6.2f", 0, 0, 0, 1e300, 0);
  std::unique_ptr<CQorVar> saturated(CQorVar::CreateVarFromUDF(&m_design, &huge));
  ASSERT_NE(nullptr, saturated);
  EXPECT_EQ(INT_MAX, saturated->GetValueInt(false, 0));
}

TEST_F(CreateVarFromUDFTest, MakesNothingForEnumsTextListsAndUnknownIDs) {
  EXPECT_EQ(nullptr, Create(157));  // REGFLAG, an Enum scalar
  EXPECT_EQ(nullptr, Create(230));  // TOPOLOGY
  EXPECT_EQ(nullptr, Create(187));  // OUT_TYPEx, an Enum list
  // Only a list's first ID has a definition; the other per-output IDs make nothing.
  EXPECT_EQ(nullptr, Create(7));    // an output slot of VOx
  EXPECT_EQ(nullptr, Create(287));
  const CUDFRecord turns(10005, "NSRD1", "", UDF_TEXT, "%s", 1, 30, 1, 1, 0);  // NSRDx, a Text list
  EXPECT_EQ(nullptr, CQorVar::CreateVarFromUDF(&m_design, &turns));
  // A null design or a null record makes nothing.
  EXPECT_EQ(nullptr, CQorVar::CreateVarFromUDF(nullptr, m_design.Find(5)));
  EXPECT_EQ(nullptr, CQorVar::CreateVarFromUDF(&m_design, nullptr));
}

// The bytes a variable writes to a binary archive.
std::vector<unsigned char> BinaryForm(CQorVar& var) {
  CMemFile file;
  // A store-mode archive over a memory file. Flush moves the archive's buffered bytes into the
  // file before they are read back.
  CArchive ar(&file, CArchive::store);
  var.Serialize(ar);
  ar.Flush();
  return file.Data();
}

TEST(QorVarTest, BinaryFormIsTheBareValue) {
  IntVar count(101);
  count.SetValue(-2);
  // An int is written as four little-endian bytes: -2 is FE FF FF FF.
  EXPECT_EQ((std::vector<unsigned char>{0xFE, 0xFF, 0xFF, 0xFF}), BinaryForm(count));

  DoubleVar vo = Number("VO", 1.5);
  std::vector<unsigned char> expected(8);
  const double value = 1.5;
  std::memcpy(expected.data(), &value, 8);
  EXPECT_EQ(expected, BinaryForm(vo));

  TextVar core(57);
  core.SetValue("EE");
  // Text is written as a length byte followed by its characters.
  EXPECT_EQ((std::vector<unsigned char>{2, 'E', 'E'}), BinaryForm(core));

  DoubleList list(6);
  list.GetArray().Add(1.0);
  // A list writes nothing to a binary archive.
  EXPECT_TRUE(BinaryForm(list).empty());
}

}  // namespace
