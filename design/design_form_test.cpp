// Which form a design file is in: by name as Read and Write choose, and a binary
// design archive by its first bytes whatever its name.
#include <string>

#include <gtest/gtest.h>

#include "design/design_form.h"
#include "design/user_rec_db.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "tests/support/design_fixtures.h"

namespace {

// Writes the design in binary form to memory and returns the bytes a file would hold.
std::string Archived(CUserRecDB& design) {
  CMemFile memory;
  EXPECT_EQ(1, design.WriteForm(memory, EDesignForm::kBinary));
  return std::string(memory.Data().begin(), memory.Data().end());
}

TEST(DesignFormTest, NamesGiveTheTextForms) {
  // Only the file's own extension counts, in any case: a .udx directory does not make a .UDF file
  // XML, and a bare "udx" has no extension.
  const std::pair<const char*, EDesignForm> cases[] = {
      {"supply.udx", EDesignForm::kXml},      {"SUPPLY.UDX", EDesignForm::kXml},
      {"dir.udx/supply.UDF", EDesignForm::kUserData}, {"supply.UDF", EDesignForm::kUserData},
      {"supply.qdb", EDesignForm::kUserData}, {"udx", EDesignForm::kUserData},
      {"", EDesignForm::kUserData},
  };
  for (const auto& [name, form] : cases) EXPECT_EQ(form, DesignFormOfName(name)) << name;
  EXPECT_EQ(EDesignForm::kUserData, DesignFormOfName(nullptr));
}

TEST(DesignFormTest, BytesTellABinaryArchive) {
  CUserRecDB design;
  ASSERT_TRUE(design.CopyRecords(LoadedTemplate()));
  const std::string binary = Archived(design);
  CUserRecDB empty;
  // A design without records archives to 8 bytes: count 0 and one more word, accepted as an
  // archive only when nothing follows.
  const std::string emptyArchive = Archived(empty);
  ASSERT_EQ(8u, emptyArchive.size());
  const std::string text = "\"User Data File 3.0.0  12/25/01 23:59:59\"\r\n";
  const std::string xml = "<?xml version=\"1.0\"?><XmlDocument/>";
  const struct {
    const char* what;
    std::string bytes;
    const char* name;
    EDesignForm form;
  } cases[] = {
      {"a binary archive under any name", binary.substr(0, kDesignFormHead), "supply.UDF", EDesignForm::kBinary},
      {"a binary archive named .udx", binary.substr(0, kDesignFormHead), "supply.udx", EDesignForm::kBinary},
      {"an archive without records", emptyArchive, "empty.bin", EDesignForm::kBinary},
      {"count 0 with more after it", emptyArchive + "more", "x.UDF", EDesignForm::kUserData},
      {"an archive cut before the mark", binary.substr(0, 6), "x.UDF", EDesignForm::kUserData},
      {"a text file", text.substr(0, kDesignFormHead), "x.UDF", EDesignForm::kUserData},
      {"an XML file", xml.substr(0, kDesignFormHead), "x.udx", EDesignForm::kXml},
      {"nothing", "", "x.udx", EDesignForm::kXml},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.form, DesignFormOf(c.name, c.bytes.data(), c.bytes.size())) << c.what;
  }
  EXPECT_EQ(EDesignForm::kUserData, DesignFormOf("x.UDF", nullptr, 0));
}

// The form found is the one the library reads: each file reads back from memory.
TEST(DesignFormTest, EachFormReadsFromAnOpenFile) {
  CUserRecDB design;
  ASSERT_EQ(1, design.ReadPSSDT());
  design.SetValue(6, 12.5, 1);
  for (EDesignForm form : {EDesignForm::kUserData, EDesignForm::kXml, EDesignForm::kBinary}) {
    CMemFile memory;
    ASSERT_EQ(1, design.WriteForm(memory, form));
    const std::vector<unsigned char>& bytes = memory.Data();
    const char* name = form == EDesignForm::kXml ? "back.udx" : "back.UDF";
    // Only the first kDesignFormHead bytes are passed, as a caller reading a file's head would.
    EXPECT_EQ(form, DesignFormOf(name, bytes.data(), std::min(bytes.size(), kDesignFormHead)));
    // Writing left the position at the end; reading must start from the beginning.
    memory.SeekToBegin();
    CUserRecDB back;
    ASSERT_EQ(1, back.ReadForm(memory, form)) << static_cast<int>(form);
    EXPECT_EQ(12.5, back.GetValue(6));
  }
}

}  // namespace
