#include "platform/folder_handle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/temp_dir.h"

namespace {
std::vector<std::string> Sorted(const std::vector<CString>& names) {
  std::vector<std::string> out;
  for (const CString& name : names) out.push_back(name.str());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

TEST(FolderHandleTest, OpensOnlyARealFolder) {
  TempDir dir;
  dir.Write("file", "");
  ASSERT_EQ(0, ::symlink(dir.path().c_str(), dir.File("link").c_str()));
  qordata::CFolderHandle folder;
  EXPECT_FALSE(folder.Open(dir.File("link").c_str()));
  EXPECT_FALSE(folder.Open(dir.File("file").c_str()));
  EXPECT_FALSE(folder.Open(dir.File("gone").c_str()));
  EXPECT_FALSE(folder.IsOpen());
  EXPECT_TRUE(folder.List("*").empty());
  EXPECT_TRUE(folder.Open(dir.path().c_str()));
  EXPECT_TRUE(folder.IsOpen());
}

TEST(FolderHandleTest, ListsMatchingNamesEveryTime) {
  TempDir dir;
  for (const char* name : {"Snap1.udf", "Snap2.x", "Snap", ".Snap.x", "other.udf"}) dir.Write(name, "");
  ASSERT_EQ(0, ::mkdir(dir.File("Snap.dir").c_str(), 0700));
  qordata::CFolderHandle folder;
  ASSERT_TRUE(folder.Open(dir.path().c_str()));
  const std::vector<std::string> expected = {"Snap.dir", "Snap1.udf", "Snap2.x"};
  EXPECT_EQ(expected, Sorted(folder.List("Snap*.*")));
  EXPECT_EQ(expected, Sorted(folder.List("Snap*.*")));
  EXPECT_EQ(6u, folder.List("*").size());
}

TEST(FolderHandleTest, RemovesRegularFilesOnly) {
  TempDir dir;
  TempDir outside;
  outside.Write("precious", "keep");
  dir.Write("file", "");
  ASSERT_EQ(0, ::symlink(outside.File("precious").c_str(), dir.File("link").c_str()));
  ASSERT_EQ(0, ::mkdir(dir.File("sub").c_str(), 0700));
  dir.Write("sub/inner", "");
  qordata::CFolderHandle folder;
  ASSERT_TRUE(folder.Open(dir.path().c_str()));
  EXPECT_TRUE(folder.RemoveRegularFile("file"));
  EXPECT_FALSE(folder.RemoveRegularFile("file"));
  EXPECT_FALSE(folder.RemoveRegularFile("link"));
  EXPECT_FALSE(folder.RemoveRegularFile("sub"));
  EXPECT_FALSE(folder.RemoveRegularFile("sub/inner"));
  EXPECT_FALSE(folder.RemoveRegularFile(nullptr));
  EXPECT_EQ("keep", outside.Read("precious"));
  const std::vector<std::string> left = {"link", "sub"};
  EXPECT_EQ(left, Sorted(folder.List("*")));
  EXPECT_EQ(0, ::access(dir.File("sub/inner").c_str(), F_OK));
}

TEST(FolderHandleTest, StaysWithTheFolderItOpened) {
  TempDir dir;
  ASSERT_EQ(0, ::mkdir(dir.File("a").c_str(), 0700));
  dir.Write("a/file", "");
  qordata::CFolderHandle folder;
  ASSERT_TRUE(folder.Open(dir.File("a").c_str()));
  // The path now names another folder holding a file of the same name.
  ASSERT_EQ(0, ::rename(dir.File("a").c_str(), dir.File("moved").c_str()));
  ASSERT_EQ(0, ::mkdir(dir.File("a").c_str(), 0700));
  dir.Write("a/file", "");
  EXPECT_TRUE(folder.RemoveRegularFile("file"));
  EXPECT_EQ(0, ::access(dir.File("a/file").c_str(), F_OK));
  EXPECT_NE(0, ::access(dir.File("moved/file").c_str(), F_OK));
}
