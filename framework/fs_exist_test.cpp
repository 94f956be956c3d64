/*
 * Checks CQorFSExist and the extension helpers against a temporary directory, fixed names and a
 * system device path. Expectations that differ by platform go through kOnWindows. Cases whose
 * validity depends on which devices the machine has skip that one check.
 */
#include "framework/fs_exist.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {
#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif
}  // namespace

TEST(FsExistTest, PathKinds) {
  TempDir dir;
  dir.Write("file.txt", "x");
  EXPECT_TRUE(CQorFSExist::FileExists(dir.File("file.txt").c_str()));
  EXPECT_FALSE(CQorFSExist::FileExists(dir.path().c_str()));
  EXPECT_TRUE(CQorFSExist::DirExists(dir.path().c_str()));
  EXPECT_FALSE(CQorFSExist::DirExists(dir.File("file.txt").c_str()));
  EXPECT_FALSE(CQorFSExist::FileExists(dir.File("missing").c_str()));
  // /dev/null exists and is neither a regular file nor a directory, which is what IsSystemFile
  // reports.
  EXPECT_TRUE(CQorFSExist::IsSystemFile("/dev/null"));
  EXPECT_FALSE(CQorFSExist::IsSystemFile(dir.File("file.txt").c_str()));
  // Each check gets both null and empty input, and every one must answer false.
  for (bool (*check)(const char*) : {&CQorFSExist::FileExists, &CQorFSExist::DirExists, &CQorFSExist::IsSystemFile,
                                     &CQorFSExist::IsReadOnly, &CQorFSExist::IsDeviceName, &CQorFSExist::IsValidName,
                                     &CQorFSExist::CheckBackslash}) {
    EXPECT_FALSE(check(nullptr));
    EXPECT_FALSE(check(""));
  }
}

TEST(FsExistTest, NameChecks) {
  // On Windows a reserved name names its device wherever it stands, with an
  // extension too, and a device that exists is no valid name: NUL always exists,
  // a port only where the machine has one. Elsewhere they are plain names.
  struct Case {
    const char* name;
    bool device;
    bool valid;
    bool validDependsOnTheMachine;
  };
  // "COM10" is not in the reserved list. "COM1.txt" is no device name here because IsDeviceName
  // compares the whole name.
  const Case cases[] = {
      {"com1", true, true, kOnWindows},      {"COM1.txt", false, true, kOnWindows}, {"COM10", false, true, false},
      {"clock$", true, true, kOnWindows},    {"lpt9", true, true, kOnWindows},      {"nul", true, !kOnWindows, false},
      {"a:b", false, false, false},         {"letters", false, true, false},     {"a/b", false, false, false},
      {"x?", false, false, false},          {"back\\slash", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.device, CQorFSExist::IsDeviceName(c.name)) << c.name;
    if (!c.validDependsOnTheMachine) {
      EXPECT_EQ(c.valid, CQorFSExist::IsValidName(c.name)) << c.name;
    }
  }
  // On Windows the backslash ends a folder's path too; elsewhere it is a letter.
  struct Tail {
    const char* path;
    bool separator;
  };
  // "tmp\\x" ends in a letter, so it is false on every platform.
  const Tail tails[] = {
      {"/tmp/", true}, {"/tmp", false}, {"C:\\tmp\\", kOnWindows}, {"C:\\", kOnWindows},
      {"tmp\\x", false},
  };
  for (const Tail& t : tails) EXPECT_EQ(t.separator, CQorFSExist::CheckBackslash(t.path)) << t.path;
}

TEST(FsExistTest, Extensions) {
  EXPECT_TRUE(FilenameHasExtension("X.udf", ".UDF"));
  EXPECT_FALSE(FilenameHasExtension("X.udx", ".UDF"));
  // An extension longer than the name must not match, so the comparison never starts before the
  // name.
  EXPECT_FALSE(FilenameHasExtension(".UDF", "long.UDF"));
  EXPECT_FALSE(FilenameHasExtension(nullptr, ".UDF"));
  EXPECT_FALSE(IsUDF(nullptr));
  EXPECT_TRUE(IsUDF("design.UDF"));

  struct Case {
    const char* name;
    const char* ext;
    const char* expected;
  };
  // "a.b" loses ".b" in favour of ".c". "design" gets a point before "udx".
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
