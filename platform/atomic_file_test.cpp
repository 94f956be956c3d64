/*
 * Tests CAtomicFile through a helper that opens a target, writes bytes and commits. A regular
 * file's content must change only at Commit, and a link must be followed to its regular file. A
 * pipe or device must be written in place and keep its kind: a full device reports ENOSPC, and the
 * null device accepts everything. Tests that need links or device nodes skip when the system
 * refuses to make them.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include <cerrno>
#include <future>
#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "tests/support/file_kinds.h"
#include "tests/support/temp_dir.h"

namespace {
// Returns false with `error` set by whichever step failed: Open, a Write that throws
// CFileException, or Commit.
bool WriteAll(const std::string& target, const std::string& bytes, CFileException& error) {
  qordata::CAtomicFile file;
  if (!file.Open(target.c_str(), &error)) return false;
  try {
    file.File().Write(bytes.data(), static_cast<unsigned>(bytes.size()));
  } catch (CFileException& e) {
    error = e;
    return false;
  }
  return file.Commit(&error);
}
}  // namespace

TEST(AtomicFileTest, ARegularFileIsReplacedWhole) {
  TempDir dir;
  dir.Write("target", "old");
  CFileException error(0, nullptr);
  ASSERT_TRUE(WriteAll(dir.File("target"), "new", error));
  EXPECT_EQ("new", dir.Read("target"));

  // This writer is never committed, so the target must still hold the earlier content.
  qordata::CAtomicFile abandoned;
  ASSERT_TRUE(abandoned.Open(dir.File("target").c_str(), &error));
  abandoned.File().Write("lost", 4);
  EXPECT_EQ("new", dir.Read("target")) << "nothing reaches the target before Commit";
}

TEST(AtomicFileTest, ALinkToARegularFileIsWrittenThrough) {
  TempDir dir;
  dir.Write("target", "old");
  if (!MakeLink(dir.File("target"), dir.File("link"))) GTEST_SKIP() << kNoLinksHere;
  CFileException error(0, nullptr);
  // Writing through the link must reach the file it points to and leave the link itself in place
  // rather than replacing it with a regular file.
  ASSERT_TRUE(WriteAll(dir.File("link"), "new", error));
  EXPECT_EQ("new", dir.Read("target"));
  EXPECT_TRUE(IsLink(dir.File("link")));
}

TEST(AtomicFileTest, APipeIsWrittenInPlace) {
  TempDir dir;
  NamedPipe pipe(dir.File("pipe"));
  ASSERT_TRUE(pipe.Made());
  std::vector<std::string> targets = {pipe.Path()};
  if (MakeLink(pipe.Path(), dir.File("link"))) targets.push_back(dir.File("link"));
  for (const std::string& target : targets) {
    // A fresh reader is started before each write, so opening the pipe for writing finds a reader.
    std::future<std::string> read = pipe.Receive();
    CFileException error(0, nullptr);
    EXPECT_TRUE(WriteAll(target, "through the pipe", error)) << target;
    EXPECT_EQ("through the pipe", read.get()) << target;
  }
#ifndef _WIN32
  EXPECT_EQ(qordata::PathKind::other, qordata::GetPathKind(pipe.Path().c_str()));
#endif
  if (targets.size() > 1) {
    EXPECT_TRUE(IsLink(dir.File("link")));
  }
  // Skips only after the checks above have run, reporting that the link case was absent.
  if (targets.size() == 1) GTEST_SKIP() << "all but the link to a pipe ran; that: " << kNoLinksHere;
}

TEST(AtomicFileTest, AFullDeviceFailsAndStaysADevice) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no device that is always full";
#else
  TempDir dir;
  // A node of our own for the full device, so that a fault here can only harm it.
  const std::string device = dir.File("full");
  // Making a device node needs privileges the test may lack, so failure skips rather than fails.
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "cannot make a device node";
  CFileException error(0, nullptr);
  const std::string bytes(100000, 'x');
  // 100000 bytes exceed any buffering, so the write or its flush must hit the full device.
  EXPECT_FALSE(WriteAll(device, bytes, error));
  EXPECT_EQ(ENOSPC, error.m_lOsError);
  struct stat st;
  ASSERT_EQ(0, ::lstat(device.c_str(), &st));
  // lstat checks the node itself: a failed write must not have replaced the device with a regular
  // file.
  EXPECT_TRUE(S_ISCHR(st.st_mode));
#endif
}

TEST(AtomicFileTest, TheNullDeviceIsWrittenAndStaysADevice) {
#ifdef _WIN32
  const std::string device = "NUL";
#else
  TempDir dir;
  // A node of our own, so that a fault here can only harm it.
  const std::string device = dir.File("null");
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node";
#endif
  CFileException error(0, nullptr);
  EXPECT_TRUE(WriteAll(device, std::string(100000, 'x'), error));
  // The node stays a non-regular path after the write and Commit.
  EXPECT_EQ(qordata::PathKind::other, qordata::GetPathKind(device.c_str()));
}
