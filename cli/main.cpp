// qordata: the terminal tool of the people who maintain the database folder and
// debug designs. Every command works through the library's own API.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "cli/cli_error.h"
#include "cli/command.h"
#include "cli/file_args.h"
#include "framework/app_version.h"
#include "framework/last_error.h"
#include "platform/exceptions.h"

namespace {
std::string VersionText() {
  int major = 0, minor = 0, build = 0, priv = 0;
  GetFileVersion(major, minor, build, priv);
  return "qordata " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) + "." +
         std::to_string(priv);
}

int Fail(const std::string& message) {
  std::cout.flush();
  std::cerr << "qordata: " << message << '\n';
  return kExitUsage;
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Inspect, convert, pack, check and compare the database files and designs of the data module.",
               "qordata");
  app.set_version_flag("--version", VersionText(), "print the version and exit");
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 success; 1 the command ran and found something (files differ, lines refused, the folder "
      "did not load); 2 usage or input error (message on standard error).\n"
      "Run 'qordata COMMAND --help' for the options of each command.");

  CommandAction action;
  AddDbCommands(app, action);
  AddDesignCommands(app, action);
  AddHeaderCommands(app, action);
  AddFolderCommands(app, action);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? kExitSuccess : kExitUsage;
  }
  if (!action) return Fail("no command given; run 'qordata --help'");
  try {
    return action();
  } catch (const InputError& e) {
    return Fail(e.what());
  } catch (CException& e) {
    return Fail(ExceptionText(e));
  } catch (const CQorException& e) {
    return Fail(e.m_strMessage.str());
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
