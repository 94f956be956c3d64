// Every writer of a design leaves the design as it was: the selections (in the
// text form's numbering) and the custom cores that a file carries in place of the
// variables' own values go into the file only, and a failed write changes nothing
// either.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/design_vars.h"
#include "design/user_rec_db.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "tests/support/design_fixtures.h"
#include "tests/support/failing_save.h"
#include "tests/support/temp_dir.h"
#include "xml/xml_archive.h"

namespace {

class DesignWritersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadedTemplate();
    ASSERT_EQ(1, design.ReadPSSDT());
    // Selections whose file numbering differs from the internal one.
    design.SetINVType(eInvtDcLow);
    design.SetFamily(eFamilyJax22X);
    design.SetOptType(eOptimEfficiency);
    design.SetJAXID(12);
    design.SetTransID(7);
    // Variables that disagree with their cached selection: a frozen one, and one
    // that a writer stores the cache into.
    design.SetValue(DesignVar::OPTM, 1280, 1);
    design.SetUserSet(DesignVar::OPTM, 1);
    design.SetValue(DesignVar::JAXID, 3, 1);
    // A custom core the design holds but its variables do not yet.
    CUserRecDB cores;
    ASSERT_EQ(1, cores.ReadPSSDT());
    // (A design's cores fill the slots in order: this one goes into the first.)
    cores.SetStrValue(DesignVar::CR_TYPE2, "EE25");
    cores.SetValue(DesignVar::AE2, 0.4, 1);
    cores.SetValue(DesignVar::LE2, 5.5, 1);
    ASSERT_EQ(1, cores.LoadCustomTransDB());
    ASSERT_EQ(1, design.SetCustomTrfDB(*cores.GetCustomTrfDB()));
    before = DesignSnapshot(design);
  }

  TempDir dir;
  CUserRecDB design;
  std::vector<std::string> before;
};

TEST_F(DesignWritersTest, EveryWriterLeavesTheRecordsAsTheyWere) {
  const std::string udf = dir.File("design.UDF"), udx = dir.File("design.udx");
  const struct {
    const char* what;
    std::function<int()> write;
    int result;
  } writers[] = {
      {"Write of a user data file", [&] { return design.Write(udf.c_str()); }, 1},
      {"Write of an XML design file", [&] { return design.Write(udx.c_str()); }, 1},
      {"WriteUDF30 on an archive",
       [&] {
         CMemFile memory;
         CArchive ar(&memory, CArchive::store);
         return design.WriteUDF30(ar);
       },
       1},
      {"WriteUDX on an archive",
       [&] {
         std::ostringstream out;
         CXmlArchive ar(out, "XmlDocument");
         return design.WriteUDX(ar);
       },
       1},
      {"WriteForm of each form into memory",
       [&] {
         int written = 1;
         for (EDesignForm form : {EDesignForm::kUserData, EDesignForm::kXml, EDesignForm::kBinary}) {
           CMemFile memory;
           written &= design.WriteForm(memory, form);
         }
         return written;
       },
       1},
      {"a failed write of a user data file",
       [&] { return WithFailingSave(udf, 512, [&] { return design.Write(udf.c_str()); }); }, 0},
      {"a failed write of an XML design file",
       [&] { return WithFailingSave(udx, 512, [&] { return design.Write(udx.c_str()); }); }, 0},
  };
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.what);
    EXPECT_EQ(writer.result, writer.write());
    EXPECT_EQ(before, DesignSnapshot(design));
    EXPECT_EQ(eOptimEfficiency, design.GetOptType());
    EXPECT_EQ(12, design.GetJAXID());
  }
}

// What the files carry is what storing those values would have made.
TEST_F(DesignWritersTest, FilesCarryTheSelectionsAndCustomCores) {
  const std::string udf = dir.File("design.UDF"), udx = dir.File("design.udx");
  ASSERT_EQ(1, design.Write(udf.c_str()));
  ASSERT_EQ(1, design.Write(udx.c_str()));
  const std::string text = dir.Read("design.UDF");
  // The text form's numbering, frozen variables included: DC input 5, efficiency 2.
  EXPECT_NE(std::string::npos, text.find("\"031INVT")) << text;
  EXPECT_EQ("5.0000", text.substr(text.find("\"031INVT") + 1 + 84, 6));
  EXPECT_EQ("2.0000", text.substr(text.find("\"150OPTM") + 1 + 84, 6));
  EXPECT_EQ("12.0000", text.substr(text.find("\"042JAXID") + 1 + 84, 7));

  CUserRecDB back;
  ASSERT_EQ(1, back.Read(udx.c_str()));
  EXPECT_EQ(1280, back.GetValue(DesignVar::OPTM));  // frozen: the XML form keeps its value
  EXPECT_EQ(12, back.GetValue(DesignVar::JAXID));
  EXPECT_EQ(7, back.GetValue(DesignVar::TRANSID));
  EXPECT_STREQ("EE25", back.GetStrValue(DesignVar::CR_TYPE1));
  EXPECT_EQ(0.4, back.GetValue(DesignVar::AE1));
  EXPECT_EQ(5.5, back.GetValue(DesignVar::LE1));
  EXPECT_STREQ("", back.GetStrValue(DesignVar::CR_TYPE2));
}

}  // namespace
