/*
 * Checks the path functions against real entries in a temporary folder: kinds of path, links,
 * folder splitting, canonical paths, the mode a replacement file takes, unique names and errno on
 * failure. Tests that need links or permission bits are skipped where the system gives none.
 */
#include "platform/filesystem.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>

#include "tests/support/file_kinds.h"
#include "tests/support/temp_dir.h"

namespace {
#ifdef _WIN32
// What the system joins a folder and a made name with.
constexpr char kJoin = '\\';
constexpr char kNoModes[] = "Windows files have no permission bits";
#else
constexpr char kJoin = '/';

// ~0u marks a path stat cannot look at; no mode masked to 07777 can equal it.
unsigned ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
}
#endif
}  // namespace

TEST(FilesystemTest, PathKinds) {
  TempDir dir;
  dir.Write("file", "x");
#ifdef _WIN32
  const std::string device = "NUL";
#else
  const std::string device = "/dev/null";
#endif
  NamedPipe pipe(dir.File("pipe"));
  ASSERT_TRUE(pipe.Made());
  struct Case {
    std::string path;
    qordata::PathKind kind;
  };
  // The empty path must be missing. Null is checked apart, since a std::string cannot hold it.
  const Case cases[] = {
      {dir.File("file"), qordata::PathKind::regular}, {dir.path(), qordata::PathKind::directory},
      {device, qordata::PathKind::other},             {dir.File("gone"), qordata::PathKind::missing},
      {"", qordata::PathKind::missing},
  };
  for (const Case& c : cases) EXPECT_EQ(c.kind, qordata::GetPathKind(c.path.c_str())) << c.path;
  EXPECT_EQ(qordata::PathKind::missing, qordata::GetPathKind(nullptr));
  EXPECT_TRUE(qordata::IsWritable(dir.File("file").c_str()));
  EXPECT_FALSE(qordata::IsWritable(dir.File("gone").c_str()));
  EXPECT_FALSE(qordata::IsWritable(nullptr));

  // Looking at a pipe neither reads nor writes it: what a writer sends after
  // arrives whole.
  std::future<std::string> read = pipe.Receive();
  // GetPathKind and IsWritable run while the reader waits. The text written afterwards must arrive
  // whole, so neither call may use up the pipe.
  EXPECT_EQ(qordata::PathKind::other, qordata::GetPathKind(pipe.Path().c_str()));
  EXPECT_TRUE(qordata::IsWritable(pipe.Path().c_str()));
  std::ofstream(qordata::NativePath(pipe.Path()), std::ios::binary) << "after the look";
  EXPECT_EQ("after the look", read.get());
}

TEST(FilesystemTest, PathKindsFollowLinks) {
  TempDir dir;
  dir.Write("file", "x");
  // The first link decides whether links can be made at all; after that, a failure to make one is
  // an error.
  if (!MakeLink(dir.File("file"), dir.File("link"))) GTEST_SKIP() << kNoLinksHere;
  // A link to a missing name counts as missing, because the kind is taken past the link.
  ASSERT_TRUE(MakeLink(dir.File("gone"), dir.File("dangling")));
  EXPECT_EQ(qordata::PathKind::regular, qordata::GetPathKind(dir.File("link").c_str()));
  EXPECT_EQ(qordata::PathKind::missing, qordata::GetPathKind(dir.File("dangling").c_str()));
}

TEST(FilesystemTest, FolderOf) {
  struct Case {
    const char* path;
    const char* folder;
  };
  const Case cases[] = {{"name", "."}, {"/name", "/"}, {"/a/b/name", "/a/b"}, {"a/", "a"}, {"", "."}};
  for (const Case& c : cases) EXPECT_EQ(c.folder, qordata::FolderOf(c.path)) << c.path;
}

TEST(FilesystemTest, CanonicalPathsAndNamesThatAreNoLinks) {
  TempDir dir;
  dir.Write("target", "x");
  const std::string canonical = qordata::CanonicalPath(dir.File("target").c_str()).str();
  ASSERT_FALSE(canonical.empty());
  // A path that is no link stays as written, even when it is not canonical.
  const std::string roundabout = dir.path() + "/./target";
  EXPECT_EQ(roundabout, qordata::FollowLink(roundabout.c_str()).str());
  EXPECT_EQ(canonical, qordata::CanonicalPath(roundabout.c_str()).str());
  EXPECT_EQ("", qordata::CanonicalPath(dir.File("gone").c_str()));
}

TEST(FilesystemTest, LinksResolveToTheirTargetOnly) {
  TempDir dir;
  dir.Write("target", "x");
  // The link's target is relative, so FollowLink must resolve it against the link's folder to
  // reach the canonical target.
  if (!MakeLink("target", dir.File("link"))) GTEST_SKIP() << kNoLinksHere;
  ASSERT_TRUE(MakeLink("gone", dir.File("dangling")));
  const std::string canonical = qordata::CanonicalPath(dir.File("target").c_str()).str();
  ASSERT_FALSE(canonical.empty());
  EXPECT_EQ(canonical, qordata::FollowLink(dir.File("link").c_str()).str());
  // A dangling link comes back as its own path, because CanonicalPath cannot resolve it.
  EXPECT_EQ(dir.File("dangling"), qordata::FollowLink(dir.File("dangling").c_str()).str());
}

TEST(FilesystemTest, ModeForTakesTheTargetsElseTheUmasks) {
#ifdef _WIN32
  GTEST_SKIP() << kNoModes;
#else
  TempDir dir;
  dir.Write("kept", "x");
  ASSERT_EQ(0, ::chmod(dir.File("kept").c_str(), 0640));
  EXPECT_EQ(0640u, qordata::ModeFor(dir.File("kept").c_str()));
  mode_t old = ::umask(027);
  // umask 027 on 0666 leaves 0640, the same value as the existing file, so both branches are
  // expected to give 0640.
  EXPECT_EQ(0640u, qordata::ModeFor(dir.File("new").c_str()));
  ::umask(old);
#endif
}

TEST(FilesystemTest, UniqueFilesAreNewAndEmpty) {
  TempDir dir;
  CString first = qordata::CreateUniqueFile(dir.path().c_str(), "pre$");
  CString second = qordata::CreateUniqueFile(dir.path().c_str(), "pre$", 0640);
  ASSERT_FALSE(first.IsEmpty());
  ASSERT_FALSE(second.IsEmpty());
  EXPECT_NE(first, second);
  EXPECT_EQ(0, first.Find((dir.path() + kJoin + "pre$").c_str()));
  // The length is the folder, one separator, the four-character prefix and six made characters.
  EXPECT_EQ(dir.path().size() + 1 + 4 + 6, static_cast<size_t>(first.GetLength()));
  EXPECT_EQ("", TempDir::ReadFile(first.str()));
#ifndef _WIN32
  // (Windows files have no permission bits.)
  EXPECT_EQ(0600u, ModeOf(first.str()));
  EXPECT_EQ(0640u, ModeOf(second.str()));
#endif
  // errno is cleared first, so the ENOENT can only come from the failed creation in a missing
  // folder.
  errno = 0;
  EXPECT_EQ("", qordata::CreateUniqueFile(dir.File("gone").c_str(), "pre"));
  EXPECT_EQ(ENOENT, errno);
}

TEST(FilesystemTest, FoldersAndNames) {
  TempDir dir;
  const std::string folder = dir.File("sub");
  EXPECT_TRUE(qordata::CreateFolder(folder.c_str()));
  EXPECT_FALSE(qordata::CreateFolder(folder.c_str()));
  // errno is read right after the failing mkdir, before any other call can change it.
  EXPECT_EQ(EEXIST, errno);
  dir.Write("a", "content");
  dir.Write("b", "old");
  EXPECT_TRUE(qordata::RenameFile(dir.File("a").c_str(), dir.File("b").c_str()));
  EXPECT_EQ("content", dir.Read("b"));
  EXPECT_TRUE(qordata::RemoveFile(dir.File("b").c_str()));
  EXPECT_FALSE(qordata::RemoveFile(dir.File("b").c_str()));
  EXPECT_EQ(ENOENT, errno);
}
