// Test support for the qordata tool: the built program run as a process, the
// way a maintainer runs it, on small database and design files that the
// library itself makes.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/capacity_db.h"
#include "components/db_kinds_test_support.h"
#include "module/startup_load.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/string_format.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// How a run differs from the plain one: what standard input holds (it is a
// pipe), where standard output goes (empty: a file the outcome reads), and
// whether a run by root drops to the unprivileged user, for whom permissions
// count (Linux only: Windows runs have no such user).
struct RunOptions {
  std::string input;
  std::string stdoutPath;
  bool unprivileged = false;
};

#ifndef _WIN32
// The unprivileged user's ID.
constexpr uid_t kNobody = 65534;
#endif

// Runs the built qordata with `args`, standard output and error into files.
inline Outcome Qordata(const std::vector<std::string>& args, const RunOptions& options = {}) {
  TempDir capture;
  const std::string outPath = options.stdoutPath.empty() ? capture.File("out") : options.stdoutPath;
  const std::string errPath = capture.File("err");
  Outcome outcome;
#ifdef _WIN32
  outcome.status = RunProcess(QORDATA_CLI_PATH, args, options.input, outPath, errPath);
#else
  std::vector<std::string> all = {QORDATA_CLI_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int input[2];
  if (pipe(input) != 0) return Outcome();
  // A run that fails before reading its input closes the pipe under the writer.
  signal(SIGPIPE, SIG_IGN);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(input[0], STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(input[1]);
    if (options.unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(input[0]);
  for (size_t at = 0; at < options.input.size();) {
    const ssize_t written = write(input[1], options.input.data() + at, options.input.size() - at);
    if (written <= 0) break;
    at += static_cast<size_t>(written);
  }
  close(input[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
  outcome.out = options.stdoutPath.empty() ? TempDir::ReadFile(outPath) : std::string();
  outcome.err = TempDir::ReadFile(errPath);
  return outcome;
}

inline int CountLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// Three records of the kind, as a maintainer would type them.
inline std::unique_ptr<IQorAbstractDB> MakeDatabase(const std::string& kind) {
  const SDbKind* entry = FindDbKind(kind.c_str());
  if (entry == nullptr) throw std::invalid_argument("no database kind \"" + kind + "\"");
  return MakeSampleDatabase(*entry);
}

// The names of the table's kinds, and of those with a binary block.
inline std::vector<std::string> KindNames(bool binaryOnly) {
  std::vector<std::string> names;
  for (const SDbKind* kind : binaryOnly ? BinaryDbKinds() : AllDbKinds()) names.push_back(kind->name);
  return names;
}

inline const std::vector<std::string> kKinds = KindNames(false);
inline const std::vector<std::string> kBinaryKinds = KindNames(true);

inline std::string WriteText(const TempDir& dir, const std::string& kind, const std::string& name) {
  const std::string path = dir.File(name);
  EXPECT_EQ(1, MakeDatabase(kind)->Write(path.c_str())) << kind;
  return path;
}

inline std::string WriteBinary(const TempDir& dir, const std::string& kind, const std::string& name) {
  const std::string path = dir.File(name);
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store);
  MakeDatabase(kind)->Serialize(ar);
  ar.Flush();
  return path;
}

// Every record's line, unscrambled (the capacitor list's values): two databases
// hold the same records when these are equal.
inline std::vector<std::string> RecordLines(IQorAbstractDB& db, const std::string& kind) {
  if (kind != "cap") return RecordLinesOf(*FindDbKind(kind.c_str()), db);
  std::vector<std::string> lines;
  for (int i = 0; i < db.GetRecCount(); ++i) {
    std::unique_ptr<IQorAbstractRecord> record(db.GetRecord(static_cast<unsigned>(i)));
    lines.push_back(std::to_string(static_cast<CCapacityRecord*>(record.get())->m_dValue));
  }
  return lines;
}

// The records of a text file whose lines are scrambled as the kind writes
// them, or, with `scrambled` false, in the clear.
inline std::vector<std::string> ReadTextRecords(const std::string& kind, const std::string& path,
                                                bool scrambled = true) {
  auto db = MakeDatabase(kind);
  db->Clear();
  if (!scrambled) db->SetEncrypted(0);
  EXPECT_EQ(1, db->Read(path.c_str())) << path;
  return RecordLines(*db, kind);
}

// Appends one record line, quoted and scrambled as the database writes it.
inline void AppendLine(const std::string& path, IQorAbstractRecord& record, int encipher) {
  CString line;
  record.MakeLine(line, encipher);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << '"' << line.str() << "\"\r\n";
}

// What every input or usage error shows: exit status 2, one line on standard
// error that begins with "qordata: " and `message`, nothing on standard output.
inline void ExpectInputError(const Outcome& run, const std::string& message) {
  EXPECT_EQ(2, run.status) << message << "\n" << run.err;
  EXPECT_EQ(1, CountLines(run.err)) << run.err;
  EXPECT_EQ(0u, run.err.find("qordata: " + message)) << run.err;
  EXPECT_EQ("", run.out) << message;
}

class QordataTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(1, LoadPSSDT()); }
  TempDir dir;
};
