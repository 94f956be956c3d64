/*
 * Checks CFolderHandle in a fresh scratch folder per test. It opens only real folders and never
 * links, lists names by shell pattern more than once, and removes only regular files directly
 * inside. It also keeps acting on the folder it opened after that folder's path changes. Tests
 * that need links are skipped where MakeLink cannot make them.
 */
#include "platform/folder_handle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tests/support/file_kinds.h"
#include "tests/support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// List promises no order, so names are sorted before being compared.
std::vector<std::string> Sorted(const std::vector<CString>& names) {
  std::vector<std::string> out;
  for (const CString& name : names) out.push_back(name.str());
  std::sort(out.begin(), out.end());
  return out;
}

bool Exists(const std::string& path) { return fs::exists(qordata::NativePath(path)); }
}  // namespace

TEST(FolderHandleTest, OpensOnlyARealFolder) {
  TempDir dir;
  dir.Write("file", "");
  qordata::CFolderHandle folder;
  EXPECT_FALSE(folder.Open(dir.File("file").c_str()));
  EXPECT_FALSE(folder.Open(dir.File("gone").c_str()));
  EXPECT_FALSE(folder.IsOpen());
  // A failed Open leaves nothing open, so List has nothing to read.
  EXPECT_TRUE(folder.List("*").empty());
  EXPECT_TRUE(folder.Open(dir.path().c_str()));
  EXPECT_TRUE(folder.IsOpen());
}

TEST(FolderHandleTest, NeverOpensALinkToAFolder) {
  TempDir dir;
  if (!MakeLink(dir.path(), dir.File("link"), true)) GTEST_SKIP() << kNoLinksHere;
  qordata::CFolderHandle folder;
  EXPECT_FALSE(folder.Open(dir.File("link").c_str()));
  EXPECT_FALSE(folder.IsOpen());
}

TEST(FolderHandleTest, ListsMatchingNamesEveryTime) {
  TempDir dir;
  for (const char* name : {"Snap1.udf", "Snap2.x", "Snap", ".Snap.x", "other.udf"}) dir.Write(name, "");
  ASSERT_TRUE(fs::create_directory(qordata::NativePath(dir.File("Snap.dir"))));
  qordata::CFolderHandle folder;
  ASSERT_TRUE(folder.Open(dir.path().c_str()));
  const std::vector<std::string> expected = {"Snap.dir", "Snap1.udf", "Snap2.x"};
  // "Snap" lacks the point the pattern needs, and ".Snap.x" and "other.udf" do not start with
  // Snap. The folder "Snap.dir" matches because List does not filter by kind. The second listing
  // checks that a repeat still sees every entry.
  EXPECT_EQ(expected, Sorted(folder.List("Snap*.*")));
  EXPECT_EQ(expected, Sorted(folder.List("Snap*.*")));
  // The five files and the folder.
  EXPECT_EQ(6u, folder.List("*").size());
}

TEST(FolderHandleTest, RemovesRegularFilesOnly) {
  TempDir dir;
  dir.Write("file", "");
  ASSERT_TRUE(fs::create_directory(qordata::NativePath(dir.File("sub"))));
  dir.Write("sub/inner", "");
  qordata::CFolderHandle folder;
  ASSERT_TRUE(folder.Open(dir.path().c_str()));
  EXPECT_TRUE(folder.RemoveRegularFile("file"));
  // The file is gone after the first call, so the second finds nothing to remove.
  EXPECT_FALSE(folder.RemoveRegularFile("file"));
  EXPECT_FALSE(folder.RemoveRegularFile("sub"));
  // Names with either separator are refused before any lookup, so the file inside sub stays.
  EXPECT_FALSE(folder.RemoveRegularFile("sub/inner"));
  EXPECT_FALSE(folder.RemoveRegularFile("sub\\inner"));
  EXPECT_FALSE(folder.RemoveRegularFile(nullptr));
  EXPECT_EQ(std::vector<std::string>{"sub"}, Sorted(folder.List("*")));
  EXPECT_TRUE(Exists(dir.File("sub/inner")));
}

TEST(FolderHandleTest, NeverRemovesALinkNorWhatItNames) {
  TempDir dir;
  TempDir outside;
  outside.Write("precious", "keep");
  if (!MakeLink(outside.File("precious"), dir.File("link"))) GTEST_SKIP() << kNoLinksHere;
  qordata::CFolderHandle folder;
  ASSERT_TRUE(folder.Open(dir.path().c_str()));
  EXPECT_FALSE(folder.RemoveRegularFile("link"));
  // What the link names keeps its contents.
  EXPECT_EQ("keep", outside.Read("precious"));
  EXPECT_EQ(std::vector<std::string>{"link"}, Sorted(folder.List("*")));
}

TEST(FolderHandleTest, StaysWithTheFolderItOpened) {
  TempDir dir;
  ASSERT_TRUE(fs::create_directory(qordata::NativePath(dir.File("a"))));
  dir.Write("a/file", "");
  qordata::CFolderHandle folder;
  ASSERT_TRUE(folder.Open(dir.File("a").c_str()));
  std::error_code moved;
  fs::rename(qordata::NativePath(dir.File("a")), qordata::NativePath(dir.File("moved")), moved);
#ifdef _WIN32
  // Windows keeps a folder that is held open from being moved, so no other
  // folder can take its name.
  EXPECT_TRUE(moved) << "a folder held open was moved";
  // The rename failed, so the file is still at its first path and the removal reaches it there.
  EXPECT_TRUE(folder.RemoveRegularFile("file"));
  EXPECT_FALSE(Exists(dir.File("a/file")));
#else
  // The path now names another folder holding a file of the same name.
  ASSERT_FALSE(moved) << moved.message();
  ASSERT_TRUE(fs::create_directory(dir.File("a")));
  dir.Write("a/file", "");
  // The handle removes the file in the moved folder, not the one now at the old path.
  EXPECT_TRUE(folder.RemoveRegularFile("file"));
  EXPECT_TRUE(Exists(dir.File("a/file")));
  EXPECT_FALSE(Exists(dir.File("moved/file")));
#endif
}
