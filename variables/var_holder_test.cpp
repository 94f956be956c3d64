/*
 * Tests CQorVarHolder with real variable types. It covers the null entries GetVar creates,
 * replacing a variable without deleting it, storing XML in ID order and loading it back by ID,
 * matching VAR in any case, failures reaching the caller, writing scalars into a copy of the
 * template design, and binary storing. StoredXml and LoadXml run a holder through a CXmlArchive
 * with root "Design". Filled registers six variables of different kinds under known IDs.
 */
#include "variables/var_holder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/design_fixtures.h"
#include "framework/last_error.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "variables/qor_var.h"
#include "xml/xml_archive.h"

namespace {

using IntVar = CQorVarBase<int, int, 0>;
using DoubleVar = CQorVarBase<double, double, 1>;
using TextVar = CQorVarBase<CString, const char*, 2>;
using DoubleList = CQorVarList<double>;

// `holder` stored in an XML document with the root "Design".
std::string StoredXml(CQorVarHolder& holder) {
  std::ostringstream out;
  CXmlArchive ar(out, "Design");
  holder.Serialize(ar);
  // SaveXmlFile must follow Serialize; after it, the archive raises on any further write.
  EXPECT_TRUE(ar.SaveXmlFile());
  return out.str();
}

// `holder` loaded from `xml`, a document whose root holds the holder's element.
void LoadXml(CQorVarHolder& holder, const std::string& xml) {
  std::istringstream in(xml);
  CXmlArchive ar(in, "Design");
  // LoadXmlFile must come first: until it runs, every read raises "no XML file loaded".
  ar.LoadXmlFile();
  holder.Serialize(ar);
}

// Newlines, carriage returns and tabs are stripped but spaces kept, so the expected XML can be one
// string whatever the writer's indentation.
std::string Squeezed(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\n' && c != '\r' && c != '\t') out += c;
  }
  return out;
}

// Variables of several kinds, filed by registering.
struct Filled {
  explicit Filled(CQorVarHolder& holder) {
    // CIN (30) is registered first on purpose; the stored order must still be ascending.
    cin.Register(30, &holder);
    vacmin.Register(1, &holder);
    awg.Register(101, &holder);
    core.Register(57, &holder);
    region.Register(157, &holder);
    vo.Register(6, &holder);
  }
  DoubleVar cin;
  DoubleVar vacmin;
  IntVar awg;
  TextVar core;
  IntVar region;
  DoubleList vo;
};

TEST(VarHolderTest, GetVarMakesNullEntriesThatWritersSkip) {
  CQorVarHolder holder("Vars");
  EXPECT_EQ(CString("Vars"), holder.GetElementName());
  // The first lookup of 5 creates one null entry, and the second lookup finds it and adds nothing.
  EXPECT_EQ(nullptr, holder.GetVar(5));
  EXPECT_EQ(1, holder.GetCount());
  EXPECT_EQ(nullptr, holder.GetVar(5));
  EXPECT_EQ(1, holder.GetCount());
  EXPECT_NE(std::string::npos, Squeezed(StoredXml(holder)).find("<Vars></Vars>")) << StoredXml(holder);

  CMemFile file;
  CArchive ar(&file, CArchive::store);
  holder.Serialize(ar);
  ar.Flush();
  // A holder with only a null entry writes zero bytes to a binary archive.
  EXPECT_EQ(0u, file.GetLength());

  CUserRecDB design;
  ASSERT_TRUE(design.CopyRecords(LoadedTemplate()));
  holder.WriteToUDF(&design);  // nothing to write, nothing to crash on
  holder.WriteToUDF(nullptr);
  // Writing nothing must not mark the design dirty.
  EXPECT_EQ(0, design.IsDirty());
}

TEST(VarHolderTest, SetVarReplacesWithoutDeleting) {
  CQorVarHolder holder("Vars");
  DoubleVar first(5);
  DoubleVar second(5);
  holder.SetVar(&first);
  holder.SetVar(&second);
  EXPECT_EQ(&second, holder.GetVar(5));
  first.SetValue(1.0);  // still alive: ASan would object otherwise
  holder.SetVar(nullptr);
  DoubleVar unbound(7);
  holder.SetVar(&unbound);
  // Only ID 5 is filed: the null pointer and unbound(7) were both refused.
  EXPECT_EQ(1, holder.GetCount());

  CQorVarHolder copy(holder);
  // A copy holds the same pointer, not a copy of the variable.
  EXPECT_EQ(&second, copy.GetVar(5));
}

TEST(VarHolderTest, StoresScalarsAsVarElementsInIDOrder) {
  CQorVarHolder holder("Vars");
  Filled vars(holder);
  vars.vacmin.SetValue(85.5);
  vars.cin.SetValue(100);
  vars.awg.SetValue(24);
  vars.core.SetValue("EE<16>");
  vars.region.SetValue(2);
  vars.vo.GetArray().Add(5.0);
  const std::string xml = Squeezed(StoredXml(holder));
  // The IDs come out ascending (1, 6, 30, 57, 101, 157) although CIN was filed first. Doubles
  // print six decimals, so 85.5 becomes "85.500000", and "EE<16>" is escaped. The list VOx writes
  // only its ID, Name and Type, with no VAR around them and no value.
  const char* expected =
      "<Vars>"
      "<VAR><ID>1</ID><Name>VACMIN</Name><Type>Number</Type><VALUE>85.500000</VALUE></VAR>"
      "<ID>6</ID><Name>VOx</Name><Type>Number</Type>"
      "<VAR><ID>30</ID><Name>CIN</Name><Type>Number</Type><VALUE>100.000000</VALUE></VAR>"
      "<VAR><ID>57</ID><Name>CR_TYPE</Name><Type>Text</Type><VALUE>EE&lt;16&gt;</VALUE></VAR>"
      "<VAR><ID>101</ID><Name>AWG</Name><Type>Int</Type><VALUE>24</VALUE></VAR>"
      "<VAR><ID>157</ID><Name>REGFLAG</Name><Type>Enum</Type><VALUE>2</VALUE></VAR>"
      "</Vars>";
  EXPECT_NE(std::string::npos, xml.find(expected)) << xml;
}

TEST(VarHolderTest, LoadsValuesBackIntoFiledVariablesOnly) {
  CQorVarHolder stored("Vars");
  Filled written(stored);
  written.vacmin.SetValue(85.5);
  written.cin.SetValue(-3.25);
  written.awg.SetValue(24);
  // Leading and trailing spaces and '&' must survive the round trip.
  written.core.SetValue("  EE<16> & co ");
  written.region.SetValue(1);
  const std::string xml = StoredXml(stored);

  CQorVarHolder loaded("Vars");
  Filled read(loaded);
  read.vo.GetArray().Add(7.0);
  loaded.GetVar(30);  // CIN filed: loaded below
  DoubleVar vacminOnly(1);
  CQorVarHolder partial("Vars");
  partial.SetVar(&vacminOnly);

  LoadXml(loaded, xml);
  EXPECT_EQ(85.5, read.vacmin.GetValue());
  EXPECT_EQ(-3.25, read.cin.GetValue());
  EXPECT_EQ(24, read.awg.GetValue());
  EXPECT_EQ(CString("  EE<16> & co "), read.core.GetValue());
  EXPECT_EQ(1, read.region.GetValue());
  // The list still holds the one element added before loading, because the stored list wrote no
  // VAR to load back.
  EXPECT_EQ(1, read.vo.GetListSize());

  // The stored XML has VAR elements for IDs 1, 30, 57, 101 and 157. Only 1 is filed in partial, so
  // the count is 1 filed entry plus 4 null ones.
  LoadXml(partial, xml);
  EXPECT_EQ(85.5, vacminOnly.GetValue());
  // The other VAR elements leave null entries behind; loading never files a variable.
  EXPECT_EQ(5, partial.GetCount());
  EXPECT_EQ(nullptr, partial.GetVar(57));
}

TEST(VarHolderTest, LoadingMatchesVarWithoutCaseAndSkipsOtherElements) {
  CQorVarHolder holder("Vars");
  DoubleVar vo(5);
  IntVar awg(101);
  holder.SetVar(&vo);
  holder.SetVar(&awg);
  // <Other/> beside Vars and <Note> inside it are skipped. The "Var" with ID 999 and no VALUE does
  // not throw, because no variable is filed under 999 and its value is never read. In "vAr", VALUE
  // comes before ID and an extra <Junk/> follows, but values are found by name, so awg takes 9.
  LoadXml(holder,
          "<Design><Other/><Vars>"
          "<var><ID>5</ID><VALUE>12.5</VALUE></var>"
          "<Note><ID>101</ID><VALUE>3</VALUE></Note>"
          "<Var><ID>999</ID></Var>"
          "<vAr><VALUE>9</VALUE><ID>101</ID><Junk/></vAr>"
          "</Vars></Design>");
  EXPECT_EQ(12.5, vo.GetValue());
  EXPECT_EQ(9, awg.GetValue());
  // The three entries are 5, 101 and the null one for 999.
  EXPECT_EQ(3, holder.GetCount());  // 999 left as a null entry
  EXPECT_EQ(nullptr, holder.GetVar(999));

  CQorVarHolder empty("Vars");
  LoadXml(empty, "<Design><Vars/></Design>");
  EXPECT_EQ(0, empty.GetCount());
}

TEST(VarHolderTest, LoadingFailuresReachTheCaller) {
  CQorVarHolder holder("Vars");
  DoubleVar vo(5);
  holder.SetVar(&vo);
  // The first document lacks Vars, the second a VALUE for the filed ID 5, and the third an ID.
  EXPECT_THROW(LoadXml(holder, "<Design><Other/></Design>"), CQorException);
  EXPECT_THROW(LoadXml(holder, "<Design><Vars><VAR><ID>5</ID></VAR></Vars></Design>"), CQorException);
  EXPECT_THROW(LoadXml(holder, "<Design><Vars><VAR><VALUE>1</VALUE></VAR></Vars></Design>"), CQorException);
  // None of the three loads reached a value, so vo keeps its starting 0.0.
  EXPECT_EQ(0.0, vo.GetValue());
}

TEST(VarHolderTest, WritesScalarsIntoADesign) {
  CUserRecDB design;
  ASSERT_TRUE(design.CopyRecords(LoadedTemplate()));
  CQorVarHolder holder("Vars");
  Filled vars(holder);
  DoubleVar vo(5);
  holder.SetVar(&vo);
  // This is read back below as 12.35: the value is written rounded to its places.
  vo.SetValue(12.3456);
  vars.vo.GetArray().Add(48.0);
  vars.vacmin.SetValue(90);
  vars.awg.SetValue(26);
  vars.core.SetValue("EE25");
  vars.region.SetValue(1);
  vars.cin.SetValue(47);
  // Marking record 30 as user-set freezes it, so the holder's 47 must not overwrite it.
  design.SetUserSet(30, 1);  // a frozen record keeps its value
  const double cinBefore = design.GetValue(30);

  holder.WriteToUDF(&design);
  EXPECT_DOUBLE_EQ(12.35, design.GetValue(5));  // written as read: rounded to its places
  // List ID 6 holds 48.0 in the holder, yet the record stays 0.0.
  EXPECT_EQ(0.0, design.GetValue(6));           // lists are not written
  EXPECT_EQ(90.0, design.GetValue(1));
  EXPECT_EQ(26.0, design.GetValue(101));
  EXPECT_EQ(CString("EE25"), design.GetStrValue(57));
  EXPECT_EQ(1.0, design.GetValue(157));
  EXPECT_EQ(cinBefore, design.GetValue(30));
}

TEST(VarHolderTest, StoresValuesBackToBackInABinaryArchive) {
  CQorVarHolder holder("Vars");
  IntVar awg(101);
  DoubleVar vo(5);
  DoubleList list(6);
  list.GetArray().Add(3.0);
  holder.SetVar(&vo);   // ID 5
  holder.SetVar(&awg);  // ID 101
  holder.SetVar(&list);
  // This adds a null entry at 50, which the binary writer must pass over.
  holder.GetVar(50);
  awg.SetValue(0x01020304);
  vo.SetValue(-2.5);

  CMemFile file;
  CArchive ar(&file, CArchive::store);
  holder.Serialize(ar);
  ar.Flush();
  // Filed in ID order 5, 6, 50 and 101, only two things are written: vo's 8-byte double and awg's
  // 4-byte int. The list and the null entry add nothing. The int's bytes 04 03 02 01 show
  // little-endian order for 0x01020304.
  std::vector<unsigned char> expected(12);
  const double value = -2.5;
  std::memcpy(expected.data(), &value, 8);
  const unsigned char four[] = {0x04, 0x03, 0x02, 0x01};
  std::memcpy(expected.data() + 8, four, 4);
  EXPECT_EQ(expected, file.Data());

  CMemFile source(expected.data(), expected.size());
  CArchive loading(&source, CArchive::load);
  holder.Serialize(loading);
  // Loading a binary archive reads nothing: the position stays 0 and vo keeps -2.5.
  EXPECT_EQ(0u, source.GetPosition());
  EXPECT_EQ(-2.5, vo.GetValue());
}

}  // namespace
