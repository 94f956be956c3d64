/*
 * Checks the module's reported version, the two comparison operators, the archive byte layout of a
 * version, and the module path with and without the folder override in the environment.
 */
#include "framework/app_version.h"

#include <gtest/gtest.h>

#include "platform/archive.h"
#include "tests/support/temp_dir.h"

namespace {
// Overwrites what the constructor filled in from the module, so each test sets exact numbers.
CQorAppVersionInfo Version(int major, int minor, int build, int priv) {
  CQorAppVersionInfo v;
  v.m_nMajor = major;
  v.m_nMinor = minor;
  v.m_nBuild = build;
  v.m_nPrivate = priv;
  return v;
}
}  // namespace

TEST(AppVersionTest, ModuleVersionIs4001) {
  int major = -1, minor = -1, build = -1, priv = -1;
  ASSERT_EQ(1, GetFileVersion(major, minor, build, priv));
  EXPECT_EQ(4, major);
  EXPECT_EQ(0, minor);
  EXPECT_EQ(0, build);
  EXPECT_EQ(1, priv);
  CQorAppVersionInfo v;
  EXPECT_EQ(4, v.m_nMajor);
  EXPECT_EQ(1, v.m_nPrivate);
}

TEST(AppVersionTest, ComparisonIgnoresPrivateAndInequalityIgnoresBuild) {
  EXPECT_FALSE(Version(4, 0, 0, 1) == Version(4, 0, 5, 1));
  // Build 0 against build 5 is neither equal nor unequal.
  EXPECT_FALSE(Version(4, 0, 0, 1) != Version(4, 0, 5, 1));
  EXPECT_TRUE(Version(4, 0, 0, 1) == Version(4, 0, 0, 9));
  EXPECT_TRUE(Version(4, 1, 0, 1) != Version(4, 0, 0, 1));
}

TEST(AppVersionTest, ArchiveFormIsFourLittleEndianWords) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << Version(4, 0, 2, 1);
  }
  // Major 4, minor 0, build 2 and private 1, each as four little-endian bytes.
  const std::vector<unsigned char> expected = {4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(expected, file.Data());
  // Rewinds the file, which the store just wrote to its end, so the load reads from the first
  // byte.
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CQorAppVersionInfo back = Version(0, 0, 0, 0);
  ar >> back;
  EXPECT_EQ(2, back.m_nBuild);
  EXPECT_EQ(1, back.m_nPrivate);
}

TEST(AppVersionTest, ModulePathFollowsTheOverride) {
  ScopedEnv app("QORDATA_APP_DIR", "/opt/host/");
  // The trailing '/' of the override is dropped.
  EXPECT_EQ("/opt/host", CQorModuleInfo::GetModulePath());
  char buffer[260];
  ASSERT_EQ(1, CQorModuleInfo::GetModulePath(buffer));
  EXPECT_STREQ("/opt/host", buffer);
  ScopedEnv none("QORDATA_APP_DIR", nullptr);
  EXPECT_FALSE(CQorModuleInfo::GetModulePath().IsEmpty());
  // Without the override the path is not empty and does not contain that test folder name.
  EXPECT_EQ(-1, CQorModuleInfo::GetModulePath().Find("/qordata_tests"));
}
