// qordata: the terminal tool of the people who maintain the database folder and
// debug designs. Every command works through the library's own API.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "framework/app_version.h"
#include "framework/last_error.h"
#include "framework/library_version.h"
#include "platform/code_page.h"
#include "platform/exceptions.h"
#include "platform/standard_streams.h"
#include "services/file_args.h"
#include "services/input_error.h"
#include "services/messages.h"
#include "services/output_file.h"

namespace {
// The module's product version, which the database files carry, and the interface
// version of the library the tool is built from.
std::string VersionText() {
  int major = 0, minor = 0, build = 0, priv = 0;
  GetFileVersion(major, minor, build, priv);
  int libMajor = 0, libMinor = 0, libPatch = 0;
  GetLibraryVersion(libMajor, libMinor, libPatch);
  return "qordata " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) + "." +
         std::to_string(priv) + "\nlibrary " + std::to_string(libMajor) + "." + std::to_string(libMinor) + "." +
         std::to_string(libPatch);
}

int Fail(const std::string& message) {
  std::cout.flush();
  std::cerr << "qordata: " << message << '\n';
  return kExitUsage;
}

// The error in the tool's words: what the caller may give is an option.
std::string ToolText(const InputError& e) {
  std::string text = e.what();
  if (e.GetRemedy() == InputError::Remedy::kGiveKind) text += "; pass --kind";
  return text;
}

// A command has done its work only once its output got where it was going.
int Finish(int status) {
  try {
    FinishStandardOutput();
  } catch (const InputError& e) {
    return Fail(ToolText(e));
  }
  return status;
}

int Run(const CommandAction& action) {
  try {
    return action();
  } catch (const InputError& e) {
    return Fail(ToolText(e));
  } catch (CException& e) {
    return Fail(ExceptionText(e));
  } catch (const CQorException& e) {
    // The library's texts quote the host's, in the host's code page.
    return Fail(qordata::HostToUtf8(e.m_strMessage.str()));
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  } catch (const std::exception& e) {
    return Fail(std::string("internal error: ") + e.what());
  }
}
}  // namespace

int main(int argc, char** argv) {
  CheckStandardOutput();
  CLI::App app("Inspect, convert, pack, check and compare the database files and designs of the data module.",
               "qordata");
  app.set_version_flag("--version", VersionText(), "print the module version and the library version, and exit");
  // One command a run: the words after it are its own, even one that names a command ('qordata help db').
  app.require_subcommand(0, 1);
  // Options start with '-' on every system: a word starting with '/' is a path.
  app.allow_windows_style_options(false);
  AddVerbosityFlags(app);
  app.footer(
      "Exit status: 0 success; 1 the command ran and found something (files differ, lines refused, a damaged "
      "file read as far as it goes, the folder did not load); 2 usage or input error (message on standard "
      "error).\n"
      "-q and -v may stand anywhere on the command line.\n"
      "Input files may be '-' (standard input) or a pipe; output files may be '-' (standard output), a pipe or a "
      "device, which are written directly; a regular file is replaced only once all of it was written.\n"
      "Run 'qordata help COMMAND' or 'qordata COMMAND --help' for the options of each command.");

  CommandAction action;
  AddDbCommands(app, action);
  AddDesignCommands(app, action);
  AddHeaderCommands(app, action);
  AddFolderCommands(app, action);
  AddHelpCommand(app, action);
  CollectUnknownWords(app);

  // Paths and texts in the arguments reach the library in UTF-8 on every system.
  std::vector<std::string> arguments = qordata::Utf8Arguments(argc, argv);
  std::vector<char*> words;
  for (std::string& argument : arguments) words.push_back(argument.data());
  try {
    app.parse(static_cast<int>(words.size()), words.data());
    RequireEveryWordTaken(app);
  } catch (const CLI::Success& e) {
    return Finish(app.exit(e));
  } catch (const CLI::ParseError& e) {
    return Fail(ParseErrorText(app, e));
  } catch (const InputError& e) {
    return Fail(ToolText(e));
  }
  // A code page setting the tool cannot use would otherwise change its texts unseen.
  const std::string codePageProblem = qordata::CodePageSettingProblem();
  if (!codePageProblem.empty()) Warn(codePageProblem);
  return Finish(Run(action));
}
