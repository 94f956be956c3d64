// The generated variable ID header: its exact text for small designs, the
// template's variable lines, and what happens when it cannot be made.
#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/design_vars.h"
#include "design/user_rec_db.h"
#include "platform/message_box.h"
#include "tests/support/temp_dir.h"

namespace {

// Exposes the string-loader seam.
class TestableDesign : public CUserRecDB {
 public:
  using CUserRecDB::SaveIDsMap;
};

// The file cut at each CR LF; the piece after the last one is dropped (it must be empty).
std::vector<std::string> Lines(const std::string& text) {
  // Cuts at each CR LF in turn. For "a\r\nb\r\n" the pieces are "a" and "b", and start ends at 6,
  // the text's size, so the check below passes.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

void Add(CUserRecDB& design, unsigned long id, const char* name) {
  auto record = std::make_unique<CUDFRecord>(id, name, "Described", UDF_INTEGER, "%4d", 0, 9, 0, 0, 0);
  // On success the design takes ownership, so the pointer is released. If the assertion fails, the
  // function returns first and unique_ptr deletes the record.
  ASSERT_EQ(1, design.AddRecord(record.get(), 1));
  record.release();
}

std::vector<std::string> Expected(const std::vector<std::string>& variables) {
  std::vector<std::string> lines = {"// QorDefID.h",
                                    "//",
                                    "// Created <time>",
                                    std::string(70, '/'),
                                    "#ifndef _QOR_DATAEXT_DEF_ID_H",
                                    "#define _QOR_DATAEXT_DEF_ID_H",
                                    "",
                                    "#define QOR_DATAEXT_VER_MAJOR\t\t4",
                                    "#define QOR_DATAEXT_VER_MINOR\t\t0",
                                    "#define QOR_DATAEXT_VER_REVISION\t\t0",
                                    "#define QOR_DATAEXT_VER_BUILD\t\t1",
                                    ""};
  lines.insert(lines.end(), variables.begin(), variables.end());
  // The two empty lines are the two CR LFs that open the outputs block, coming after the last
  // variable line's own line end. The final empty string is the empty line made by the CR LF that
  // the last write appends after its "//" line.
  const std::vector<std::string> tail = {"",
                                         "",
                                         "#define QOR_NUMOUTS\t6",
                                         "",
                                         "#define QOR_VO_FIRST\tQOR_VO1",
                                         "#define QOR_VO_LAST\tQOR_VO_FIRST + QOR_NUMOUTS",
                                         "#define QOR_IO_FIRST\tQOR_IO1",
                                         "#define QOR_IO_LAST\tQOR_IO_FIRST + QOR_NUMOUTS",
                                         "#define QOR_PO_FIRST\tQOR_PO1",
                                         "#define QOR_PO_LAST\tQOR_PO_FIRST + QOR_NUMOUTS",
                                         "",
                                         "",
                                         "#endif",
                                         "//",
                                         ""};
  lines.insert(lines.end(), tail.begin(), tail.end());
  return lines;
}

class VarIdHeaderTest : public ::testing::Test {
 protected:
  // The generated lines, the creation time checked and replaced by a placeholder.
  std::vector<std::string> Generated() {
    std::vector<std::string> lines = Lines(dir.Read("QorDefID.h"));
    if (lines.size() > 2) {
      // The time differs from run to run, so only its two-digit shape is checked; the placeholder
      // then makes the text comparable with Expected.
      EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(// Created \d\d/\d\d/\d\d \d\d:\d\d:\d\d)"))) << lines[2];
      lines[2] = "// Created <time>";
    }
    return lines;
  }

  // Members are built in order: the folder first, then QORDATA_APP_DIR set to its path, which the
  // last test shows decides where the header goes, then the design. They are undone in reverse.
  TempDir dir;
  ScopedEnv appDir{"QORDATA_APP_DIR", dir.path().c_str()};
  TestableDesign design;
};

TEST_F(VarIdHeaderTest, SmallDesignGivesTheExactText) {
  // Added out of ID order, yet the lines come out by ascending ID. "M" and "FL", shorter than four
  // characters, get two tabs, while "BVDS" gets one.
  Add(design, 81, "M");
  Add(design, 3, "FL");
  Add(design, 1, "VACMIN");
  Add(design, 4, "BVDS");
  ASSERT_EQ(1, design.SaveIDsMap());
  EXPECT_EQ("QorDefID.h", design.GetFileName());
  EXPECT_EQ(Expected({"#define  QOR_VACMIN\t1", "#define  QOR_FL\t\t3", "#define  QOR_BVDS\t4", "#define  QOR_M\t\t81"}),
            Generated());
}

TEST_F(VarIdHeaderTest, EmptyDesignGivesTheFixedBlocksOnly) {
  ASSERT_EQ(1, design.SaveIDsMap());
  EXPECT_EQ(Expected({}), Generated());
}

TEST_F(VarIdHeaderTest, TemplateListsEveryVariable) {
  // After ReadPSSDT the header lists 287 variables. In each sample the variable at index n has ID
  // n + 1, such as JAXPackage at 158 with ID 159.
  ASSERT_EQ(1, design.ReadPSSDT());
  ASSERT_EQ(1, design.SaveIDsMap());
  const std::vector<std::string> lines = Generated();
  std::vector<std::string> variables;
  // Only variable lines have two blanks after "#define", so the filter keeps exactly the list.
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(variables),
               [](const std::string& line) { return line.rfind("#define  QOR_", 0) == 0; });
  ASSERT_EQ(287u, variables.size());
  EXPECT_EQ("#define  QOR_VACMIN\t1", variables[0]);
  EXPECT_EQ("#define  QOR_FL\t\t3", variables[2]);
  EXPECT_EQ("#define  QOR_VO\t\t5", variables[4]);
  EXPECT_EQ("#define  QOR_JAXPackage\t159", variables[158]);
  EXPECT_EQ("#define  QOR_USECUSTTRF\t287", variables[286]);
  // The header other programs get names what the module's own table names.
  size_t n = 0;
  // Walks the module's own table in order. at() fails the test, rather than reading past the end,
  // if the table holds more entries than the header.
  for (const DesignVar::Entry* entry = DesignVar::Begin(); entry != DesignVar::End(); ++entry, ++n) {
    const std::string tabs(std::string(entry->name).size() < 4 ? 2 : 1, '\t');
    EXPECT_EQ("#define  QOR_" + std::string(entry->name) + tabs + std::to_string(entry->id), variables.at(n));
  }
  EXPECT_EQ(lines.size(), Expected(variables).size());
}

TEST_F(VarIdHeaderTest, NameComesFromTheStringTrimmed) {
  Add(design, 1, "VACMIN");
  std::vector<unsigned> asked;
  // The loader is asked once, for string ID 1. Its padded answer is trimmed before it becomes the
  // file name and the first comment line.
  ASSERT_EQ(1, design.SaveIDsMap([&asked](unsigned id, CString& text) {
    asked.push_back(id);
    text = " \tVariables.h  ";
    return true;
  }));
  EXPECT_EQ(std::vector<unsigned>{1}, asked);
  EXPECT_EQ("Variables.h", design.GetFileName());
  EXPECT_EQ(0u, dir.Read("Variables.h").rfind("// Variables.h\r\n", 0));
}

TEST_F(VarIdHeaderTest, MissingStringIsShownAndNothingWritten) {
  std::vector<std::string> texts;
  // Message boxes are captured instead of shown, and the previous handler is restored before the
  // checks.
  MessageBoxHandler previous = SetMessageBoxHandler([&texts](const char*, const char* text, unsigned) {
    texts.push_back(text);
    return IDOK;
  });
  dir.Write("QorDefID.h", "previous");
  const int result = design.SaveIDsMap([](unsigned, CString&) { return false; });
  SetMessageBoxHandler(previous);

  EXPECT_EQ(0, result);
  EXPECT_EQ(std::vector<std::string>{"Error Loading String: IDS_QOR_DEF_ID_H"}, texts);
  EXPECT_EQ("previous", dir.Read("QorDefID.h"));
}

TEST_F(VarIdHeaderTest, UnwritableFolderGivesTheDataFilesError) {
  // A folder that does not exist makes SaveIDsMap fail at SetFileName or OpenFileWrite. The inner
  // override lasts for this test only.
  ScopedEnv missing("QORDATA_APP_DIR", dir.File("no such folder").c_str());
  EXPECT_EQ(0, design.SaveIDsMap());
  EXPECT_EQ(81, design.GetLastError());
}

}  // namespace
