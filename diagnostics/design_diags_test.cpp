/*
 * Tests the section parser on a table of messages, the warning's choice of severity directly, and
 * CDesignDiags against the error message database. The fixture attaches the module in SetUp, adds
 * messages under consecutive codes from kFirstCode and deletes them in TearDown, so each test sees
 * only its own texts. The tests cover filing and replacement, refused reports, the design result,
 * both cursor walks (including one disturbed by a replacement or by Clear) and copies that keep
 * their cursor positions.
 */
#include "diagnostics/design_diags.h"

#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "components/error_db.h"
#include "framework/accessors.h"
#include "module/module_app.h"
#include "platform/string_format.h"

namespace {

// One parser case: the input, the expected return value and the four expected sections.
struct ParseCase {
  const char* text;
  bool found;
  const char* info;
  const char* warning;
  const char* failure;
  const char* fix;
};

// gtest prints this for a failing case, so the report shows the input text rather than raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << (c.text ? c.text : "(null)") << '"'; }

class ParseWarningTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWarningTextTest, SplitsIntoSections) {
  const ParseCase& c = GetParam();
  // Every output starts as "old", which shows that each one is emptied even when the parser
  // returns false.
  CString info = "old", warning = "old", failure = "old", fix = "old";
  EXPECT_EQ(c.found, CDesignDiags::ParseWarningText(c.text, info, warning, failure, fix));
  EXPECT_STREQ(c.info, info);
  EXPECT_STREQ(c.warning, warning);
  EXPECT_STREQ(c.failure, failure);
  EXPECT_STREQ(c.fix, fix);
}

// In "Warn: first part Fix: tip Warn: second", the second Warn label resets the blank, so "second"
// joins "first part" with none. In "Warn: Fix:" neither label finds a word, so all sections stay
// empty and the result is false.
INSTANTIATE_TEST_SUITE_P(
    Messages, ParseWarningTextTest,
    ::testing::Values(
        ParseCase{"Warn: input too low Fix: raise it", true, "", "input too low", "", "raise it"},
        ParseCase{"Info: nothing to   worry about", true, "nothing to worry about", "", "", ""},
        ParseCase{"words before Fail: broken", true, "", "", "broken", ""},
        ParseCase{"Fail:\r\n^^core\tsaturates^now Fix:\nsmaller gap", true, "", "", "core saturates now",
                  "smaller gap"},
        ParseCase{"Warn: first part Fix: tip Warn: second", true, "", "first partsecond", "", "tip"},
        ParseCase{"warn? lower case question", true, "", "lower case question", "", ""},
        ParseCase{"INFO: a fIx? b FAIL: c", true, "a", "", "c", "b"},
        // A label word apart from its colon is a plain word; the lone colon names no section.
        ParseCase{"Info: x Warn : dropped words Fix: y", true, "x Warn", "", "", "y"},
        ParseCase{"Warn : dropped", false, "", "", "", ""},
        ParseCase{"Other: dropped Fix: kept", true, "", "", "", "kept"},
        ParseCase{"Info:: dropped", false, "", "", "", ""},
        ParseCase{"Warn:glued", false, "", "", "", ""},
        ParseCase{"Warn: Fix:", false, "", "", "", ""},
        ParseCase{"no labels at all", false, "", "", "", ""},
        ParseCase{"", false, "", "", "", ""},
        ParseCase{nullptr, false, "", "", "", ""}));

// With all three texts given, failure wins over warning and info. The SI getters match the plain
// ones, and the tip and extra pass through unchanged.
TEST(DesignWarningTest, SeverityAndTextFollowTheLastPresentSection) {
  CDesignWarning both(7, 12, "info", "warn", "fail", "fix", "3.3 V");
  EXPECT_TRUE(both.IsError());
  EXPECT_FALSE(both.IsWarning());
  EXPECT_STREQ("fail", both.GetText());
  EXPECT_STREQ("fail", both.GetTextSI());
  EXPECT_STREQ("fix", both.GetTip());
  EXPECT_STREQ("fix", both.GetTipSI());
  EXPECT_STREQ("3.3 V", both.GetExtra());
  EXPECT_EQ(7, both.GetVarID());
  EXPECT_EQ(12, both.GetErrorCode());

  // A failure of "" counts as absent, so "warn" stays. A null fix and a null extra give empty
  // strings.
  CDesignWarning warning(1, 2, "info", "warn", "", nullptr, nullptr);
  EXPECT_TRUE(warning.IsWarning());
  EXPECT_STREQ("warn", warning.GetText());
  EXPECT_STREQ("", warning.GetTip());
  EXPECT_STREQ("", warning.GetExtra());

  // An empty warning and a null failure leave severity 0, with the empty info as the text.
  CDesignWarning info(1, 2, "", "", nullptr, nullptr, nullptr);
  EXPECT_TRUE(info.IsInfo());
  EXPECT_STREQ("", info.GetText());

  CDesignWarning copy(1, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
  copy = both;
  EXPECT_TRUE(copy.IsError());
  EXPECT_STREQ("fail", copy.GetText());
  EXPECT_STREQ("3.3 V", copy.GetExtra());
  EXPECT_EQ(7, copy.GetVarID());
}

// Messages put into the global message database for one test and taken out again.
class DesignDiagsTest : public ::testing::Test {
 protected:
  static constexpr int kFirstCode = 70001;

  // Each test starts attached. The detaching test re-attaches before it ends, so TearDown and
  // later tests find the database.
  void SetUp() override { QorDataExtAttach(); }
  void TearDown() override {
    CErrorDB* messages = GetErrorDB();
    for (int code : added) {
      // A code whose record was never added is still listed, so its lookup finds nothing and it is
      // skipped.
      CErrRecord* record = messages ? messages->Find(static_cast<unsigned>(code)) : nullptr;
      if (record) messages->DeleteRecord(record);
    }
  }

  int AddMessage(const char* text) {
    // Codes run 70001, 70002 and so on, in the order a test adds its messages.
    int code = kFirstCode + static_cast<int>(added.size());
    auto record = std::make_unique<CErrRecord>();
    record->m_nID = code;
    record->m_strName = qordata::FormatString("DIAG_TEST_%d", code);
    record->m_strText = text;
    EXPECT_EQ(nullptr, GetErrorDB()->Find(static_cast<unsigned>(code)));
    // The database owns the record once AddRecord succeeds; otherwise unique_ptr frees it.
    if (GetErrorDB()->AddRecord(record.get(), 1)) record.release();
    added.push_back(code);
    return code;
  }

  std::vector<int> added;
};

TEST_F(DesignDiagsTest, WordsWarningsFromTheMessageDatabase) {
  int code = AddMessage("Warn: VOR is high Fix: lower it");
  CDesignDiags diags;
  ASSERT_TRUE(diags.AddWarning(32, code, "135 V"));
  CDesignWarning* warning = diags.GetWarning(32);
  ASSERT_NE(nullptr, warning);
  EXPECT_TRUE(warning->IsWarning());
  EXPECT_STREQ("VOR is high", warning->GetText());
  EXPECT_STREQ("lower it", warning->GetTip());
  EXPECT_STREQ("135 V", warning->GetExtra());
  EXPECT_EQ(code, warning->GetErrorCode());
  EXPECT_EQ(32, warning->GetVarID());
  EXPECT_EQ(nullptr, diags.GetWarning(33));
}

TEST_F(DesignDiagsTest, UnknownCodeOrMessageWithoutSectionChangesNothing) {
  int wordless = AddMessage("no sections here");
  int known = AddMessage("Info: fine");
  CDesignDiags diags;
  ASSERT_TRUE(diags.AddWarning(5, known, nullptr));
  // The refused replacement leaves variable 5's earlier warning in place, as the last check shows.
  EXPECT_FALSE(diags.AddWarning(5, wordless, nullptr));
  // kFirstCode + 500 is never added, so it stands for a code the database lacks.
  EXPECT_FALSE(diags.AddWarning(6, kFirstCode + 500, nullptr));
  EXPECT_FALSE(diags.AddGlobalWarning(kFirstCode + 500, nullptr));
  EXPECT_EQ(1, diags.GetCount());
  EXPECT_EQ(0, diags.GetGlobalWarnCount());
  EXPECT_STREQ("fine", diags.GetWarning(5)->GetText());
}

TEST_F(DesignDiagsTest, NoMessageDatabaseRefusesEveryReport) {
  QorDataExtDetach();
  CDesignDiags diags;
  EXPECT_FALSE(diags.AddWarning(1, 1, nullptr));
  EXPECT_FALSE(diags.AddGlobalWarning(1, nullptr));
  EXPECT_TRUE(diags.IsEmpty());
  QorDataExtAttach();
}

TEST_F(DesignDiagsTest, NewestReportForAVariableWins) {
  int first = AddMessage("Warn: first");
  int second = AddMessage("Fail: second");
  CDesignDiags diags;
  ASSERT_TRUE(diags.AddWarning(9, first, nullptr));
  // The second report replaces the first under ID 9 rather than adding a second one.
  ASSERT_TRUE(diags.AddWarning(9, second, nullptr));
  EXPECT_EQ(1, diags.GetCount());
  EXPECT_STREQ("second", diags.GetWarning(9)->GetText());
  EXPECT_TRUE(diags.GetWarning(9)->IsError());
}

TEST_F(DesignDiagsTest, ResultCountsVariableWarningsOnly) {
  int info = AddMessage("Info: note");
  int warn = AddMessage("Warn: careful");
  int fail = AddMessage("Fail: broken");
  CDesignDiags diags;
  EXPECT_EQ(eDesignResultOk, diags.GetDesignResult());

  // The same code twice gives two global warnings, yet neither counts toward failures or the
  // result.
  ASSERT_TRUE(diags.AddGlobalWarning(fail, nullptr));
  ASSERT_TRUE(diags.AddGlobalWarning(fail, nullptr));
  EXPECT_EQ(2, diags.GetGlobalWarnCount());
  EXPECT_TRUE(diags.IsEmpty());
  EXPECT_EQ(0, diags.GetCount());
  EXPECT_FALSE(diags.HasFailures());
  EXPECT_EQ(eDesignResultOk, diags.GetDesignResult());

  ASSERT_TRUE(diags.AddWarning(40, info, nullptr));
  EXPECT_TRUE(diags.GetWarning(40)->IsInfo());
  EXPECT_EQ(eDesignResultOk, diags.GetDesignResult());
  ASSERT_TRUE(diags.AddWarning(30, warn, nullptr));
  EXPECT_EQ(eDesignResultWarning, diags.GetDesignResult());
  ASSERT_TRUE(diags.AddWarning(50, fail, nullptr));
  // Variable 50 is filed before 20, but ID order makes 20 the first failure.
  ASSERT_TRUE(diags.AddWarning(20, fail, nullptr));
  ASSERT_TRUE(diags.AddWarning(10, warn, nullptr));
  EXPECT_EQ(eDesignResultFail, diags.GetDesignResult());
  EXPECT_TRUE(diags.HasFailures());
  ASSERT_NE(nullptr, diags.GetFirstFailure());
  EXPECT_EQ(20, diags.GetFirstFailure()->GetVarID());
}

TEST_F(DesignDiagsTest, CursorsWalkInOrderAndStayAtTheEnd) {
  int warn = AddMessage("Warn: w");
  int info = AddMessage("Info: i");
  CDesignDiags diags;
  EXPECT_EQ(nullptr, diags.GetFirstWarning());
  EXPECT_EQ(nullptr, diags.GetNextWarning());
  EXPECT_EQ(nullptr, diags.GetFirstGlobalWarning());
  // Added as 30, 10, 20; the walk below returns them as 10, 20, 30.
  for (int id : {30, 10, 20}) ASSERT_TRUE(diags.AddWarning(id, warn, nullptr));
  ASSERT_TRUE(diags.AddGlobalWarning(warn, "a"));
  ASSERT_TRUE(diags.AddGlobalWarning(info, "b"));

  std::vector<int> walked;
  for (CDesignWarning* w = diags.GetFirstWarning(); w; w = diags.GetNextWarning()) walked.push_back(w->GetVarID());
  EXPECT_EQ((std::vector<int>{10, 20, 30}), walked);
  EXPECT_EQ(nullptr, diags.GetNextWarning());
  EXPECT_EQ(nullptr, diags.GetNextWarning());

  ASSERT_NE(nullptr, diags.GetFirstGlobalWarning());
  // Calling GetFirstGlobalWarning again restarts the walk, so the next call gives the second
  // warning, "b".
  EXPECT_STREQ("a", diags.GetFirstGlobalWarning()->GetExtra());
  CDesignWarning* second = diags.GetNextGlobalWarning();
  ASSERT_NE(nullptr, second);
  EXPECT_STREQ("b", second->GetExtra());
  EXPECT_EQ(0, second->GetVarID());
  EXPECT_EQ(nullptr, diags.GetNextGlobalWarning());
  EXPECT_EQ(nullptr, diags.GetNextGlobalWarning());

  // A newer report for the variable under the cursor keeps the walk going.
  diags.GetFirstWarning();
  diags.GetNextWarning();
  // The cursor stands on 20 when its warning is replaced in place, so the walk goes on to 30 and
  // then ends.
  ASSERT_TRUE(diags.AddWarning(20, info, nullptr));
  ASSERT_NE(nullptr, diags.GetNextWarning());
  EXPECT_EQ(nullptr, diags.GetNextWarning());

  diags.GetFirstWarning();
  diags.GetFirstGlobalWarning();
  // Clear in the middle of both walks makes both Next calls return null.
  diags.Clear();
  EXPECT_TRUE(diags.IsEmpty());
  EXPECT_EQ(0, diags.GetGlobalWarnCount());
  EXPECT_EQ(nullptr, diags.GetNextWarning());
  EXPECT_EQ(nullptr, diags.GetNextGlobalWarning());
}

TEST_F(DesignDiagsTest, CopiesOwnTheirWarningsAndKeepTheCursors) {
  int warn = AddMessage("Warn: w");
  int fail = AddMessage("Fail: f");
  auto original = std::make_unique<CDesignDiags>();
  for (int id : {1, 2, 3}) ASSERT_TRUE(original->AddWarning(id, warn, nullptr));
  ASSERT_TRUE(original->AddGlobalWarning(fail, "x"));
  ASSERT_TRUE(original->AddGlobalWarning(warn, "y"));
  // The variable cursor now stands on ID 2 and the global cursor on the first warning, so each
  // copy should continue to ID 3 and to "y".
  original->GetFirstWarning();
  original->GetNextWarning();
  original->GetFirstGlobalWarning();

  CDesignDiags copy(*original);
  CDesignDiags assigned;
  ASSERT_TRUE(assigned.AddWarning(9, fail, nullptr));
  // Assigning over a diags that holds variable 9 drops it, as the loop checks.
  assigned = *original;
  EXPECT_NE(original->GetWarning(2), copy.GetWarning(2));
  // Destroying the original shows that the copies own their warnings; the differing pointers show
  // the same.
  original.reset();

  for (CDesignDiags* diags : {&copy, &assigned}) {
    EXPECT_EQ(3, diags->GetCount());
    EXPECT_EQ(nullptr, diags->GetWarning(9));
    CDesignWarning* next = diags->GetNextWarning();
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(3, next->GetVarID());
    CDesignWarning* global = diags->GetNextGlobalWarning();
    ASSERT_NE(nullptr, global);
    EXPECT_STREQ("y", global->GetExtra());
  }
}

}  // namespace
