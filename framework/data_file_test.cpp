#include "framework/data_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/string_format.h"
#include "tests/support/failing_save.h"
#include "tests/support/temp_dir.h"

namespace {
std::vector<std::string> ReadAll(const std::string& path) {
  CQorDataFile file;
  file.SetFileName(path.c_str());
  EXPECT_EQ(1, file.OpenFileRead());
  std::vector<std::string> lines;
  CString line;
  while (file.ReadString(line)) lines.push_back(line.str());
  return lines;
}
}  // namespace

TEST(DataFileTest, LinesEndAtCarriageReturnLineFeedAndAtTheFirstEmptyLine) {
  TempDir dir;
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\r\n\r\nb", {"a"}},
      {"\"x\"\r\n\"\r\nx\"\r\n", {"x", "", "x"}},
      {"one\ntwo\r\n", {"one\ntwo"}},
      {"", {}},
      {std::string("n\0ul\r\nz", 7), {std::string("n\0ul", 4), "z"}},
  };
  for (const Case& c : cases) {
    dir.Write("f.txt", c.content);
    EXPECT_EQ(c.lines, ReadAll(dir.File("f.txt")));
  }
}

TEST(DataFileTest, BareNamesResolveInTheApplicationFolder) {
  TempDir dir;
  ScopedEnv app("QORDATA_APP_DIR", dir.path().c_str());
  dir.Write("bare.txt", "line\r\n");
  CQorDataFile file;
  file.SetFileName("bare.txt");
  ASSERT_EQ(1, file.OpenFileRead());
  CString line;
  EXPECT_EQ(1, file.ReadString(line));
  EXPECT_EQ("line", line);
  char folder[260];
  ASSERT_EQ(1, CQorDataFile::GetCurDir(folder));
  EXPECT_EQ(dir.path(), folder);
}

TEST(DataFileTest, MissingFileAndUnopenedReads) {
  TempDir dir;
  CQorDataFile file;
  CString line;
  EXPECT_EQ(0, file.ReadString(line));
  file.SetFileName(dir.File("missing").c_str());
  EXPECT_EQ(0, file.OpenFileRead());
  EXPECT_EQ(81, file.GetLastError());
  EXPECT_EQ(0, file.DeleteFile());
  EXPECT_EQ(81, file.GetLastError());
  EXPECT_EQ(0, file.SetFileName(std::string(260, 'n').c_str()));
  EXPECT_EQ(1, file.SetFileName(std::string(259, 'n').c_str()));
  EXPECT_EQ(0, file.SetFileName(nullptr));
}

TEST(DataFileTest, WriteQuotesAndCommitsOnClose) {
  TempDir dir;
  dir.Write("out.txt", "old content");
  CQorDataFile file;
  file.SetFileName(dir.File("out.txt").c_str());
  ASSERT_EQ(1, file.OpenFileWrite());
  ASSERT_EQ(1, file.WriteString("quoted", 1));
  ASSERT_EQ(1, file.WriteString("plain", 0));
  // Until the write is complete, the old file is what others see.
  EXPECT_EQ("old content", dir.Read("out.txt"));
  EXPECT_EQ(1, file.CloseFile());
  EXPECT_EQ("\"quoted\"\r\nplain\r\n", dir.Read("out.txt"));
  EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

TEST(DataFileTest, FailedWriteKeepsThePreviousFile) {
  TempDir dir;
  dir.Write("keep.txt", "precious");
  // The failure comes whatever the user's privileges.
  CQorDataFile file;
  file.SetFileName(dir.File("keep.txt").c_str());
  ASSERT_EQ(1, file.OpenFileWrite());
  int wrote = -1;
  EXPECT_EQ(0, WithFailingSave(dir.File("keep.txt"), 64, [&] {
              wrote = file.WriteString(std::string(1000, 'x').c_str(), 0);
              return file.CloseFile();
            }));
#ifdef _WIN32
  EXPECT_EQ(1, wrote) << "the lines go into the temporary file; the failure comes when it takes the target's place";
#else
  EXPECT_EQ(0, wrote);
#endif
  EXPECT_EQ("precious", dir.Read("keep.txt"));
  EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

namespace {
// A check that the file permissions must refuse. Root passes every permission
// check, so as root it runs in a child process that has given up root for the
// unprivileged "nobody" (65534); the result comes back as the exit status.
bool CheckUnprivileged(const std::function<bool()>& check) {
#ifdef _WIN32
  return check();
#else
  if (::geteuid() != 0) return check();
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
    ::_exit(dropped && check() ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

std::vector<std::string> FolderListing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

// The call that opens the file for writing tells that the target cannot be
// written, not the close that would have committed it; nothing in the folder changes.
TEST(DataFileTest, ATargetThatCannotBeWrittenFailsWhenOpened) {
  TempDir dir;
  // Others may pass through the folder, so that an unprivileged check meets the
  // permissions of the entries below it and not of the folder itself.
  namespace fs = std::filesystem;
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms passable = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(dir.path(), passable | fs::perms::owner_write);
  fs::create_directory(dir.File("folder"));
  dir.Write("folder/inside.txt", "kept");
  dir.Write("read-only.txt", "precious");
  fs::permissions(dir.File("read-only.txt"), readOnly);  // on Windows: the read-only attribute
  fs::create_directory(dir.File("locked"));
  fs::permissions(dir.File("locked"), passable);
  struct Row {
    const char* what;
    std::string target;
    bool permissions;  // refused by the permissions alone
  };
  const Row rows[] = {
      {"a folder", dir.File("folder"), false},
      {"a file in a missing folder", dir.File("missing/out.txt"), false},
      {"a read-only file", dir.File("read-only.txt"), true},
#ifndef _WIN32
      // A Windows folder has no write permission to take away: its read-only
      // attribute does not keep files from being made in it.
      {"a new file in a folder without write permission", dir.File("locked/out.txt"), true},
#endif
  };
  const std::vector<std::string> before = FolderListing(dir.path());
  for (const Row& row : rows) {
    // Both ways into a write: opening it, and a first line with nothing open.
    const auto refused = [&row] {
      CQorDataFile opened, written;
      opened.SetFileName(row.target.c_str());
      written.SetFileName(row.target.c_str());
      return opened.OpenFileWrite() == 0 && opened.GetLastError() == 81 && written.WriteString("line", 0) == 0 &&
             written.GetLastError() == 81 && written.CloseFile() == 1;
    };
    EXPECT_TRUE(row.permissions ? CheckUnprivileged(refused) : refused()) << row.what;
    EXPECT_EQ(before, FolderListing(dir.path())) << row.what;
  }
  EXPECT_EQ("precious", dir.Read("read-only.txt"));
  EXPECT_EQ("kept", dir.Read("folder/inside.txt"));
}

TEST(DataFileTest, AppendAddsAtTheEnd) {
  TempDir dir;
  dir.Write("log.txt", "first\r\n");
  CQorDataFile file;
  file.SetFileName(dir.File("log.txt").c_str());
  ASSERT_EQ(1, file.OpenFileAppend());
  ASSERT_EQ(1, file.WriteString("second", 0));
  file.CloseFile();
  EXPECT_EQ("first\r\nsecond\r\n", dir.Read("log.txt"));
}

TEST(DataFileTest, TemporaryNames) {
  TempDir dir;
  std::string folder = dir.path() + "/";
  CString name;
  ASSERT_EQ(1, CQorDataFile::MakeTmpName(name, folder.c_str(), "tmp", "bak"));
  EXPECT_EQ(folder + "tmp001.bak", name.str());
  dir.Write("tmp001.bak", "");
  ASSERT_EQ(1, CQorDataFile::MakeTmpName(name, folder.c_str(), "tmp", ".bak"));
  EXPECT_EQ(folder + "tmp002.bak", name.str());
  for (int n = 1; n <= 254; ++n) dir.Write(qordata::FormatString("x%03d.e", n).str(), "");
  EXPECT_EQ(0, CQorDataFile::MakeTmpName(name, folder.c_str(), "x", "e"));
  EXPECT_EQ(folder + "x254.e", name.str());
}
