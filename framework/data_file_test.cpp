#include "framework/data_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <filesystem>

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
  // A file-size limit makes the write fail even for a privileged user.
  struct rlimit old;
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &old));
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = old;
  tight.rlim_cur = 64;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &tight));
  CQorDataFile file;
  file.SetFileName(dir.File("keep.txt").c_str());
  ASSERT_EQ(1, file.OpenFileWrite());
  EXPECT_EQ(0, file.WriteString(std::string(1000, 'x').c_str(), 0));
  EXPECT_EQ(0, file.CloseFile());
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ("precious", dir.Read("keep.txt"));
  EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(dir.path()), {}));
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
