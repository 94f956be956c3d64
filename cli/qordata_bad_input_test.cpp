// Every command of the tool against what a user may hand it by mistake: one
// clear line naming the file, the documented exit status, no crash, and no
// existing file destroyed or replaced. The scratch folder's name holds a blank
// and a non-ASCII letter, so every case runs on such paths too.
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "cli/cli_test_support.h"
#include "platform/filesystem.h"
#include "tests/support/file_kinds.h"

namespace {
// The content of kept.jax, kept.UDF and kept.h, the targets the failing commands are given;
// ExpectKeptFilesKept compares each file against it afterwards.
const char kKept[] = "an existing file that a failed command must leave alone";

// A fixed seed gives the same bytes on every run, so a case that fails once fails again.
std::string RandomBytes(size_t size) {
  std::mt19937 generator(20);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

#ifdef _WIN32
constexpr char kNoFullDevice[] = "Windows has no device that is always full";
#endif

// Checks what every failed run must show: the status, no sanitizer report,
// and the message: for an input error (2) the one line there is.
void ExpectClearFailure(const Outcome& run, int status, const std::string& message, const std::string& what) {
  SCOPED_TRACE(what);
  // A sanitizer or undefined-behavior report can come with the expected status, so standard error
  // is searched for one in every case.
  EXPECT_EQ(std::string::npos, run.err.find("Sanitizer")) << run.err;
  EXPECT_EQ(std::string::npos, run.err.find("runtime error")) << run.err;
  // Status 2 goes to ExpectInputError; any other status is compared here, and the message need
  // only appear somewhere in standard error after the tool's "qordata: " prefix.
  if (status == 2) {
    ExpectInputError(run, message);
    return;
  }
  EXPECT_EQ(status, run.status) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("qordata: " + message)) << run.err;
}
}  // namespace

class QordataBadInputTest : public QordataTest {
 protected:
  // Builds every bad input anew for each test: a folder with a database's extension, empty and
  // random files of each form, a cut copy of a good database, one packed under another key, and
  // the kept files.
  void SetUp() override {
    QordataTest::SetUp();
    std::filesystem::create_directory(qordata::NativePath(scratch));
    std::filesystem::create_directory(qordata::NativePath(At("folder.jax")));
    // One empty file per extension, since each form names its own kind in the "is empty" message.
    for (const char* name : {"empty.jax", "empty.UDF", "empty.udx", "empty.qdb"}) Write(name, "");
    for (const char* name : {"random.jax", "random.UDF", "random.udx", "random.qdb", "random.jax.json"}) {
      Write(name, RandomBytes(3000));
    }
    good = WriteBinary(dir, "jax", "with space ü/good.jax");
    goodOpl = WriteBinary(dir, "opl", "with space ü/good.opl");
    const std::string whole = TempDir::ReadFile(good);
    // The good database less its last 20 bytes, which the library reads only in part (status 1 in
    // the cases below).
    Write("truncated.jax", whole.substr(0, whole.size() - 20));
    // A first line shaped as a user data file's header, then two lines with no number in the first
    // three columns, which gives "2 lines are not design variables".
    Write("garbage.UDF", "\"User Data File 3.0.0  12/25/01 23:59:59\"\r\ngarbage\r\n\x01\x02\r\n");
    // 1e400 is past the largest double (about 1.8e308); counting the opening brace as column 1,
    // the number runs from column 63 to 67, where the expected message places the error.
    Write("overflow.pil.json", R"({"records": [{"Family": 14, "Optim": 256, "PilID": 1, "PMin": 1e400, "PMax": 2}]})");
    // The dump of the good database, packed below under another key and later written to a full
    // standard output.
    Write("good.jax.json", Qordata({"db", "dump", good, "--format", "json"}).out);
    {
      // The other key holds only inside this block, so wrongkey.jax is a sound database that the
      // built-in key cannot read.
      ScopedEnv otherKey("QORDATA_CIPHER_KEY", "another key");
      EXPECT_EQ(0, Qordata({"db", "pack", At("good.jax.json"), At("wrongkey.jax")}).status);
    }
    Write("kept.jax", kKept);
    Write("kept.UDF", kKept);
    Write("kept.h", kKept);
  }

  std::string At(const std::string& name) const { return scratch + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const { dir.Write("with space ü/" + name, bytes); }
  // Each kept file must still hold kKept byte for byte.
  void ExpectKeptFilesKept(const std::string& what) const {
    for (const char* name : {"kept.jax", "kept.UDF", "kept.h"}) {
      EXPECT_EQ(kKept, TempDir::ReadFile(At(name))) << what << ": " << name;
    }
  }

  // The key the library was built with, whatever the environment says.
  ScopedEnv builtInKey{"QORDATA_CIPHER_KEY", nullptr};
  // Set at construction from the base fixture's dir, before SetUp makes the folder.
  const std::string scratch = dir.File("with space ü");
  // A database that reads cleanly, paired with each bad input and used as the source of outputs.
  std::string good;
  std::string goodOpl;
};

TEST_F(QordataBadInputTest, EveryCommandRefusesBadInputInOneLine) {
  const std::string missing = At("missing.jax");
  const std::string folder = At("folder.jax");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // what standard error says after "qordata: "
  };
  std::vector<Case> cases;
  // The database commands, one input at a time.
  const std::vector<std::pair<std::string, std::string>> badDatabases = {
      {missing, "no such file"},
      {folder, "is a folder, not a file"},
      {At("empty.jax"), "is empty: not a database of device parameters"},
      {At("random.jax"), "not a database of device parameters"},
      {At("wrongkey.jax"), "not a database of device parameters"},
      {At("random.jax.json"), "not a database of device parameters"},
  };
  // Each bad database meets every db command: alone for info, dump and check, as input to pack and
  // unpack over kept.jax, and on either side of a comparison with the good file.
  for (const auto& [file, reason] : badDatabases) {
    const std::string message = file + ": " + reason;
    for (const char* command : {"info", "dump", "check"}) {
      // db check takes a folder for a database folder, which this one is not.
      const bool folderCheck = file == folder && std::string(command) == "check";
      cases.push_back({{"db", command, file}, 2, folderCheck ? folder + ": no database file" : message});
    }
    cases.push_back({{"db", "pack", file, At("kept.jax")}, 2, message});
    cases.push_back({{"db", "unpack", file, At("kept.jax")}, 2, message});
    cases.push_back({{"db", "compare", file, good}, 2, message});
    // diff gets the bad file second, so the check of the second operand is covered as well.
    cases.push_back({{"db", "diff", good, file}, 2, message});
  }
  const std::string truncated = At("truncated.jax");
  // The message is found as a substring, so nothing after "(code 70" is compared.
  const std::string damaged = truncated + ": the database refused or lost part of the file (code 70";
  // A damaged file read as far as it goes is status 1, not 2: the command ran and found something.
  cases.push_back({{"db", "info", truncated}, 1, damaged});
  cases.push_back({{"db", "dump", truncated, "--format", "json"}, 1, damaged});
  // unpack counts the records the library refused and writes nothing, leaving kept.jax as it was.
  cases.push_back({{"db", "unpack", truncated, At("kept.jax")}, 1, truncated + ": 2 refusals; nothing written"});
  // diff still runs and reports the damaged side through a warning, hence "qordata: warning: "
  // before the text.
  cases.push_back({{"db", "diff", good, truncated}, 1, "warning: " + damaged});
  cases.push_back({{"db", "pack", At("overflow.pil.json"), At("kept.jax")},
                   2,
                   At("overflow.pil.json") +
                       ": not valid JSON at line 1, column 67 (record 1, field \"PMin\"): the number 1e400 is beyond "
                       "the range of a double"});
  // Neither a missing nor a random input to header limits may touch kept.h.
  cases.push_back({{"header", "limits", missing, At("kept.h")}, 2, missing + ": no such file"});
  cases.push_back({{"header", "limits", At("random.jax"), At("kept.h")},
                   2,
                   At("random.jax") + ": not a database of optimization-limit definitions"});
  // The design commands.
  const std::vector<std::pair<std::string, std::string>> badDesigns = {
      {At("missing.UDF"), "no such file"},
      {folder, "is a folder, not a file"},
      {At("empty.UDF"), "is empty: not a user data file"},
      {At("empty.udx"), "is empty: not an XML design file"},
      {At("empty.qdb"), "is empty: not a binary design archive"},
      {At("random.UDF"), "not a readable user data file"},
      {At("random.udx"), "not a readable XML design file"},
      {At("random.qdb"), "not a binary design archive"},
      {At("garbage.UDF"), "2 lines are not design variables (no number in the first three columns)"},
  };
  // Each bad design for show, and as the first input of convert (over kept.UDF) and diff.
  for (const auto& [file, reason] : badDesigns) {
    const std::string message = file + ": " + reason;
    cases.push_back({{"design", "show", file}, 2, message});
    cases.push_back({{"design", "convert", file, At("kept.UDF")}, 2, message});
    cases.push_back({{"design", "diff", file, At("kept.UDF")}, 2, message});
  }
  // The folder commands.
  cases.push_back({{"info", At("nowhere")}, 2, At("nowhere") + qordata::kPathSeparator + ": no such folder"});
  // A file given as a folder: only its name and the separator are checked, not the reason after
  // them.
  cases.push_back({{"info", good}, 2, good + qordata::kPathSeparator + ": "});

  for (const Case& c : cases) {
    std::string command;
    // The arguments joined by blanks, as the trace label of each case.
    for (const std::string& arg : c.args) command += (command.empty() ? "" : " ") + arg;
    ExpectClearFailure(Qordata(c.args), c.status, c.message, command);
  }
  // Checked once after all cases, so a case that replaced a kept file shows up even when its own
  // expectations held.
  ExpectKeptFilesKept("after every bad input");
}

TEST_F(QordataBadInputTest, AWrongKeyIsNamedAsTheLikelyCause) {
  const Outcome run = Qordata({"db", "info", At("wrongkey.jax")});
  ExpectClearFailure(run, 2, At("wrongkey.jax") + ": not a database of device parameters", "db info");
  // The fixture unsets QORDATA_CIPHER_KEY, and the hint says so.
  EXPECT_NE(std::string::npos, run.err.find("another key than the built-in one (QORDATA_CIPHER_KEY is not set)"))
      << run.err;
  // A folder of files packed with the built-in key, read with another: the
  // folder load names the key too.
  const std::string folder = At("QorData");
  std::filesystem::create_directory(qordata::NativePath(folder));
  // Every database kind, binary where it has a binary form, else text, all under the built-in key
  // since the fixture unsets the variable.
  for (const SDbKind* kind : AllDbKinds()) {
    const std::string name = std::string("with space ü/QorData/QorDb$.") + kind->name;
    if (kind->hasBinary) {
      WriteBinary(dir, kind->name, name);
    } else {
      WriteText(dir, kind->name, name);
    }
  }

  // Under the other key the roles swap: wrongkey.jax reads and the good file gets the hint naming
  // the variable.
  ScopedEnv rightKey("QORDATA_CIPHER_KEY", "another key");
  EXPECT_EQ(0, Qordata({"db", "info", At("wrongkey.jax")}).status);
  const Outcome other = Qordata({"db", "info", good});
  EXPECT_NE(std::string::npos, other.err.find("another key than the one QORDATA_CIPHER_KEY sets")) << other.err;
  const Outcome info = Qordata({"info", folder});
  // The folder loads in part, so status 1, and the hint is a note on standard output rather than
  // an error.
  EXPECT_EQ(1, info.status);
  EXPECT_NE(std::string::npos, info.out.find("note: \"Incompatible database version\" is a block of another module "
                                             "version, or one enciphered with another key than the one "
                                             "QORDATA_CIPHER_KEY sets\n"))
      << info.out;
}

TEST_F(QordataBadInputTest, OutputsThatCannotBeWrittenLeaveEverythingAsItWas) {
  const std::string source = std::string(QORDATA_DATA_DIR) + "/QorDb$.pil.json";
  struct Case {
    std::vector<std::string> args;
    std::string target;
    std::string reason;
    bool unprivileged;
  };
  // Each target with the system's reason text the message must hold, and whether the run must be
  // unprivileged.
  std::vector<std::tuple<std::string, std::string, bool>> targets;
  const std::string nowhere = At("nowhere/out");
  // Its parent folder does not exist, and must still not exist at the end.
  targets.emplace_back(nowhere, "No such file or directory", false);
#ifdef _WIN32
  // Windows has neither a full device nor a folder's write permission; what it
  // refuses is a file with the read-only attribute.
  Write("read-only.out", kKept);
  std::filesystem::permissions(qordata::NativePath(At("read-only.out")), std::filesystem::perms::owner_read |
                                                                             std::filesystem::perms::group_read |
                                                                             std::filesystem::perms::others_read);
  targets.emplace_back(At("read-only.out"), "Permission denied", false);
  const std::string full;
#else
  const std::string full = At("full disk");
  // Writes to /dev/full fail with no space left, so a link to it opens but cannot be written.
  ASSERT_EQ(0, symlink("/dev/full", full.c_str()));
  std::filesystem::create_directory(At("read-only"));
  // A privileged process is not refused by mode bits, so the targets inside this folder run
  // unprivileged.
  chmod(At("read-only").c_str(), 0555);
  // The unprivileged run must reach its files.
  chmod(dir.path().c_str(), 0755);
  chmod(scratch.c_str(), 0755);
  chmod(good.c_str(), 0644);
  targets.emplace_back(full, "No space left on device", false);
  targets.emplace_back(At("read-only/out"), "Permission denied", true);
#endif
  std::vector<Case> cases;
  // Every target with five writing commands.
  for (const auto& [target, reason, unprivileged] : targets) {
    cases.push_back({{"db", "pack", source, target}, target, reason, unprivileged});
    cases.push_back({{"db", "unpack", good, target}, target, reason, unprivileged});
    cases.push_back({{"design", "convert", "--to", "udx", QORDATA_TEMPLATE_PATH,
                      target},
                     target,
                     reason,
                     unprivileged});
    // header vars takes no input; its only argument is the output.
    cases.push_back({{"header", "vars", target}, target, reason, unprivileged});
    cases.push_back({{"header", "limits", goodOpl, target}, target, reason, unprivileged});
  }
#ifndef _WIN32
  // Exporting pictures makes a folder, which the read-only one refuses.
  cases.push_back({{"pictures", "export", At("read-only/pictures")}, At("read-only/pictures"), "Permission denied",
                   true});
#endif
#ifdef _WIN32
  // The system reports a path through a file as a missing path.
  const std::string throughAFile = "No such file or directory";
#else
  const std::string throughAFile = "Not a directory";
#endif
  // A path through empty.jax, a regular file, so the folder cannot be made.
  cases.push_back({{"pictures", "export", At("empty.jax/pictures")}, At("empty.jax/pictures"), throughAFile, false});
  for (const Case& c : cases) {
    RunOptions options;
    options.unprivileged = c.unprivileged;
    const std::string what = c.args[0] + " " + c.args[1] + " to " + c.target;
    // A folder that cannot be made reads "cannot be made: ", a file "cannot be written".
    const std::string failure = c.args[0] == "pictures" ? "cannot be made: " : "cannot be written";
    const Outcome run = Qordata(c.args, options);
    ExpectClearFailure(run, 2, c.target + ": " + failure, what);
    // The system's reason must appear as well as the tool's own words.
    EXPECT_NE(std::string::npos, run.err.find(c.reason)) << what << run.err;
  }
#ifdef _WIN32
  EXPECT_EQ(kKept, TempDir::ReadFile(At("read-only.out")));
  std::filesystem::permissions(qordata::NativePath(At("read-only.out")), std::filesystem::perms::owner_all);
#else
  // The link still points at the device: no failed write put a regular file in its place.
  EXPECT_TRUE(IsLink(full));
  EXPECT_EQ(qordata::PathKind::other, qordata::GetPathKind("/dev/full"));
  // Nothing, not even a temporary file, was left in the read-only folder.
  EXPECT_TRUE(std::filesystem::is_empty(At("read-only")));
#endif
  EXPECT_FALSE(std::filesystem::exists(qordata::NativePath(nowhere)));
  // No entry whose name holds ".qortmp" may remain in the scratch folder after the failures.
  for (const auto& entry : std::filesystem::directory_iterator(qordata::NativePath(scratch))) {
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".qortmp")) << "a temporary file was left";
  }
}

TEST_F(QordataBadInputTest, StandardOutputThatFailsIsAnError) {
#ifdef _WIN32
  GTEST_SKIP() << kNoFullDevice;
#else
  // The run's standard output is this link, so every write to it fails with no space left.
  ASSERT_EQ(0, symlink("/dev/full", At("full disk").c_str()));
  RunOptions toFullDisk;
  toFullDisk.stdoutPath = At("full disk");
  ScopedEnv applicationFolder("QORDATA_APP_DIR", nullptr);
  // Commands that print to standard output, "--help" included: main ends that path through Finish
  // too, so its failed write also gives status 2.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"design", "show"}, {"db", "dump", good}, {"db", "info", good}, {"info"},
        {"db", "pack", At("good.jax.json"), "-"}, {"header", "vars", "-"}, {"--help"}, {"db", "compare", good, good},
        {"db", "diff", good, good}}) {
    const Outcome run = Qordata(args, toFullDisk);
    ExpectClearFailure(run, 2, "(standard output): cannot be written: No space left on device", args[0]);
  }
  // The device used as standard output is still a device.
  EXPECT_EQ(qordata::PathKind::other, qordata::GetPathKind("/dev/full"));
#endif
}

TEST_F(QordataBadInputTest, PipesAndDevicesAreWrittenInPlace) {
  NamedPipe pipe(At("pipe ü"));
  ASSERT_TRUE(pipe.Made());
  std::vector<std::string> targets = {pipe.Path()};
  // The link case is added only where a link can be made; the skip at the end reports when it
  // cannot.
  if (MakeLink(pipe.Path(), At("link to pipe"))) targets.push_back(At("link to pipe"));
#ifdef _WIN32
  const std::string device = "NUL";
#else
  // A device of our own where we may make one, so that a fault can only harm it.
  std::string device = At("null device");
  // Making a device needs privilege; without it the system's null device is the target.
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) device = "/dev/null";
#endif
  const std::string source = std::string(QORDATA_DATA_DIR) + "/QorDb$.pil.json";
  // The bytes of the same database packed to a regular file, which each pipe target must receive
  // unchanged.
  const std::string expected = [&] {
    EXPECT_EQ(0, Qordata({"db", "pack", source, At("regular.pil")}).status);
    return TempDir::ReadFile(At("regular.pil"));
  }();
  for (const std::string& target : targets) {
    // The reader starts before the run, since opening a named pipe for writing waits for a reader.
    std::future<std::string> read = pipe.Receive();
    const Outcome run = Qordata({"db", "pack", source, target});
    EXPECT_EQ(0, run.status) << run.err;
    // The report goes to standard output because the target is not standard output itself.
    EXPECT_EQ("wrote " + target + " (binary, 77 records)\n", run.out);
    EXPECT_EQ(expected, read.get()) << target;
  }
  if (targets.size() > 1) {
    EXPECT_TRUE(IsLink(At("link to pipe")));
  }
#ifndef _WIN32
  // The pipe is still a pipe: the output went through it, not over it.
  EXPECT_EQ(qordata::PathKind::other, qordata::GetPathKind(pipe.Path().c_str()));
#endif
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"db", "pack", source, device}, {"header", "vars", device},
        {"design", "convert", QORDATA_TEMPLATE_PATH, device}}) {
    // Each command writes into the device and leaves it a device.
    EXPECT_EQ(0, Qordata(args).status) << args[1];
    EXPECT_EQ(qordata::PathKind::other, qordata::GetPathKind(device.c_str())) << args[1];
  }
  // Skipped last, so the other targets are still checked where links cannot be made.
  if (targets.size() == 1) GTEST_SKIP() << "all but the link to a pipe ran; that: " << kNoLinksHere;
}

TEST_F(QordataBadInputTest, APipeAsInputIsReadWhole) {
  NamedPipe pipe(At("pipe ü"));
  ASSERT_TRUE(pipe.Made());
  const std::string source = std::string(QORDATA_DATA_DIR) + "/QorDb$.pil.json";
  ASSERT_EQ(0, Qordata({"db", "pack", source, At("regular.pil")}).status);
  // The writer runs in the background while the tool reads; --kind names the form, as the pipe's
  // name has no extension to tell it by.
  std::future<void> written = pipe.Send(TempDir::ReadFile(At("regular.pil")));
  const Outcome info = Qordata({"db", "info", pipe.Path(), "--kind", "pil", "--format", "json"});
  // Waits for the writer to finish before the expectations are checked.
  written.get();
  EXPECT_EQ(0, info.status) << info.err;
  // The same 77 records as the packed source, so the pipe was read whole.
  EXPECT_NE(std::string::npos, info.out.find("\"records\": 77")) << info.out;
}
