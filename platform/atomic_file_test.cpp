#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <string>

#include "tests/support/temp_dir.h"

namespace {
mode_t KindOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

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
  ASSERT_EQ(0, ::symlink(dir.File("target").c_str(), dir.File("link").c_str()));
  CFileException error(0, nullptr);
  ASSERT_TRUE(WriteAll(dir.File("link"), "new", error));
  EXPECT_EQ("new", dir.Read("target"));
  EXPECT_EQ(S_IFLNK, KindOf(dir.File("link"))) << "a link to a regular file is written through";

  qordata::CAtomicFile abandoned;
  ASSERT_TRUE(abandoned.Open(dir.File("target").c_str(), &error));
  abandoned.File().Write("lost", 4);
  EXPECT_EQ("new", dir.Read("target")) << "nothing reaches the target before Commit";
}

TEST(AtomicFileTest, APipeIsWrittenInPlace) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  ASSERT_EQ(0, ::symlink(fifo.c_str(), dir.File("link").c_str()));
  for (const std::string& target : {fifo, dir.File("link")}) {
    std::future<std::string> read = std::async(std::launch::async, [&fifo] { return TempDir::ReadFile(fifo); });
    CFileException error(0, nullptr);
    EXPECT_TRUE(WriteAll(target, "through the pipe", error)) << target;
    EXPECT_EQ("through the pipe", read.get()) << target;
  }
  EXPECT_EQ(S_IFIFO, KindOf(fifo));
  EXPECT_EQ(S_IFLNK, KindOf(dir.File("link")));
}

TEST(AtomicFileTest, AFullDeviceFailsAndStaysADevice) {
  TempDir dir;
  // A node of our own for the full device, so that a fault here can only harm it.
  const std::string device = dir.File("full");
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "cannot make a device node";
  CFileException error(0, nullptr);
  const std::string bytes(100000, 'x');
  EXPECT_FALSE(WriteAll(device, bytes, error));
  EXPECT_EQ(ENOSPC, error.m_lOsError);
  EXPECT_EQ(S_IFCHR, KindOf(device));
}
