#include "framework/fs_exist.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

TEST(FsExistTest, PathKinds) {
  TempDir dir;
  dir.Write("file.txt", "x");
  EXPECT_TRUE(CQorFSExist::FileExists(dir.File("file.txt").c_str()));
  EXPECT_FALSE(CQorFSExist::FileExists(dir.path().c_str()));
  EXPECT_TRUE(CQorFSExist::DirExists(dir.path().c_str()));
  EXPECT_FALSE(CQorFSExist::DirExists(dir.File("file.txt").c_str()));
  EXPECT_FALSE(CQorFSExist::FileExists(dir.File("missing").c_str()));
  EXPECT_TRUE(CQorFSExist::IsSystemFile("/dev/null"));
  EXPECT_FALSE(CQorFSExist::IsSystemFile(dir.File("file.txt").c_str()));
  for (bool (*check)(const char*) : {&CQorFSExist::FileExists, &CQorFSExist::DirExists, &CQorFSExist::IsSystemFile,
                                     &CQorFSExist::IsReadOnly, &CQorFSExist::IsDeviceName, &CQorFSExist::IsValidName,
                                     &CQorFSExist::CheckBackslash}) {
    EXPECT_FALSE(check(nullptr));
    EXPECT_FALSE(check(""));
  }
}

TEST(FsExistTest, NameChecks) {
  struct Case {
    const char* name;
    bool device;
    bool valid;
  };
  const Case cases[] = {
      {"com1", true, true},      {"COM1.txt", false, true}, {"COM10", false, true},
      {"clock$", true, true},    {"lpt9", true, true},      {"a:b", false, false},
      {"letters", false, true},  {"a/b", false, false},     {"x?", false, false},
      {"back\\slash", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.device, CQorFSExist::IsDeviceName(c.name)) << c.name;
    EXPECT_EQ(c.valid, CQorFSExist::IsValidName(c.name)) << c.name;
  }
  EXPECT_TRUE(CQorFSExist::CheckBackslash("/tmp/"));
  EXPECT_FALSE(CQorFSExist::CheckBackslash("/tmp"));
}

TEST(FsExistTest, Extensions) {
  EXPECT_TRUE(FilenameHasExtension("X.udf", ".UDF"));
  EXPECT_FALSE(FilenameHasExtension("X.udx", ".UDF"));
  EXPECT_FALSE(FilenameHasExtension(".UDF", "long.UDF"));
  EXPECT_FALSE(FilenameHasExtension(nullptr, ".UDF"));
  EXPECT_FALSE(IsUDF(nullptr));
  EXPECT_TRUE(IsUDF("design.UDF"));

  struct Case {
    const char* name;
    const char* ext;
    const char* expected;
  };
  const Case cases[] = {
      {"design.udf", ".UDX", "design.UDX"},
      {"design", "udx", "design.udx"},
      {"my.design.file", ".udx", "my.design.file.udx"},
      {"plain", ".h", "plain.h"},
      {"a.b", ".c", "a.c"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ForceFileExt(c.name, c.ext)) << c.name;
  EXPECT_EQ("", ForceFileExt(nullptr, ".x"));
  EXPECT_EQ("keep.me", ForceFileExt("keep.me", nullptr));
}
