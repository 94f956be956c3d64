// Hostile XML for a variable holder: each row is a document and what loading it
// must give: the failure raised (its text's beginning) or none, and the values
// of the filed variables afterwards (variables loaded before a failure keep
// their new values).
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/last_error.h"
#include "platform/code_page.h"
#include "variables/qor_var.h"
#include "variables/var_holder.h"
#include "xml/xml_archive.h"

namespace {

using IntVar = CQorVarBase<int, int, 0>;
using DoubleVar = CQorVarBase<double, double, 1>;
using TextVar = CQorVarBase<CString, const char*, 2>;

// Before each load the three variables are set to 85, 26 and "EE25", so a field still holding its
// start value shows the load failed or skipped it.
struct Row {
  std::string what;
  std::string document;
  std::string failure;  // empty: the load succeeds
  double vacmin;        // variable 1, 85 before the load
  int awg;              // variable 101, 26 before the load
  std::string core;     // variable 57, "EE25" before the load
  // Three entries come from the three registered variables, and an unknown ID adds a fourth, null
  // one.
  int entries;          // the holder's entries afterwards, null ones included
};

// The value text is inserted raw, not escaped, so rows can feed invalid bytes straight to the
// parser.
std::string Var(const std::string& id, const std::string& value) {
  return "<VAR><ID>" + id + "</ID><VALUE>" + value + "</VALUE></VAR>";
}

// The root is "Design" here, but loading does not check the root's name, as the "any root name"
// row shows.
std::string Holder(const std::string& vars) { return "<Design><Vars>" + vars + "</Vars></Design>"; }

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Only this beginning is compared; the parser's own message follows it.
const char kParseFailure[] = "Couldn't load XML file: ";

std::vector<Row> Rows() {
  // This document changes all three variables, and its prefixes are reused below as truncated
  // documents.
  const std::string whole = Holder(Var("1", "90.5") + Var("101", "30") + Var("57", "EF20"));
  // A row with a failure can still show changes made before it. In "a VAR without an ID", VACMIN
  // takes 90.5 before the bare VAR throws. The two saturating rows expect HUGE_VAL and 2147483647
  // for a megabyte of nines.
  std::vector<Row> rows = {
      {"empty", "", kParseFailure, 85, 26, "EE25", 3},
      {"root only", "<Design/>", "XML Element <Design>.<Vars> not found", 85, 26, "EE25", 3},
      {"whole", whole, "", 90.5, 30, "EF20", 3},
      {"any root name", "<Other><Vars>" + Var("1", "90.5") + "</Vars></Other>", "", 90.5, 26, "EE25", 3},
      {"other elements and any case of VAR",
       Holder("<Note>x</Note><var><ID>101</ID><VALUE>31</VALUE></var>"), "", 85, 31, "EE25", 3},
      {"an ID no variable is filed under leaves a null entry", Holder(Var("999", "1")), "", 85, 26, "EE25", 4},
      {"an ID beyond the int range saturates", Holder(Var("99999999999", "1")), "", 85, 26, "EE25", 4},
      {"a VAR without an ID", Holder(Var("1", "90.5") + "<VAR><VALUE>1</VALUE></VAR>"),
       "XML Element <VAR>.<ID> not found", 90.5, 26, "EE25", 3},
      {"a VAR without a value", Holder("<VAR><ID>101</ID></VAR>"), "XML Element <VAR>.<VALUE> not found", 85, 26,
       "EE25", 3},
      {"NUL byte", Holder(Var("57", std::string("E\0F", 3))), kParseFailure, 85, 26, "EE25", 3},
      {"bytes of 128 and above that are no UTF-8", Holder(Var("57", "\xE9\xFC")), kParseFailure, 85, 26, "EE25", 3},
      {"bytes of 128 and above in UTF-8", Holder(Var("57", "\xC3\xA9")), "", 85, 26, qordata::Utf8ToHost("\xC3\xA9"), 3},
      {"a value of a megabyte of digits",
       Holder(Var("1", std::string(1 << 20, '9')) + Var("101", std::string(1 << 20, '9'))), "", HUGE_VAL, 2147483647,
       "EE25", 3},
      {"ten thousand times the same variable", Holder(Repeated(Var("101", "27"), 9999) + Var("101", "28")), "", 85, 28,
       "EE25", 3},
  };
  // Cut at each markup boundary, the document is malformed.
  for (size_t end = 1; end < whole.size(); end = whole.find('>', end) + 1) {
    // The first cut keeps only "<". Each later cut ends just after a '>'. Since the final '>' is
    // the document's last byte, end reaches whole.size() and the loop stops before find could
    // return npos.
    rows.push_back({"cut after byte " + std::to_string(end), whole.substr(0, end), kParseFailure, 85, 26, "EE25", 3});
  }
  return rows;
}

TEST(VarHolderHostileTest, EveryRowLoadsAsStated) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    // Each row gets a fresh holder and fresh variables, so no row sees another's values.
    CQorVarHolder holder("Vars");
    DoubleVar vacmin;
    IntVar awg;
    TextVar core;
    ASSERT_EQ(1, vacmin.Register(1, &holder));
    ASSERT_EQ(1, awg.Register(101, &holder));
    // Register returning 1 is asserted, so an unexpected entry count can't come from a failed
    // registration.
    ASSERT_EQ(1, core.Register(57, &holder));
    vacmin.SetValue(85);
    awg.SetValue(26);
    core.SetValue("EE25");
    std::istringstream in(row.document);
    // The loading constructor ignores the root name passed here.
    CXmlArchive ar(in, "Design");
    std::string failure;
    try {
      // A parse failure throws inside LoadXmlFile, before the holder reads anything, which is why
      // those rows keep every start value.
      ar.LoadXmlFile();
      holder.Serialize(ar);
    } catch (CQorException& e) {
      failure = e.m_strMessage.str();
      EXPECT_FALSE(failure.empty());
    }
    if (row.failure.empty()) {
      EXPECT_EQ("", failure);
    } else {
      // rfind(prefix, 0) returns 0 only when the message begins with the prefix.
      EXPECT_EQ(0u, failure.rfind(row.failure, 0)) << failure;
    }
    // The comparison is exact, so HUGE_VAL must come back as HUGE_VAL, not as a large finite
    // number.
    EXPECT_EQ(row.vacmin, vacmin.GetValue());
    EXPECT_EQ(row.awg, awg.GetValue());
    EXPECT_EQ(row.core, core.GetValue().str());
    EXPECT_EQ(row.entries, holder.GetCount());
  }
}

}  // namespace
