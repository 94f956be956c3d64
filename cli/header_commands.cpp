// qordata header: the generated C headers of the design variable IDs and the
// optimization-limit IDs, written where the user says.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "cli/cli_error.h"
#include "cli/command.h"
#include "cli/db_kind.h"
#include "cli/file_args.h"
#include "components/opt_lim_db.h"
#include "design/user_rec_db.h"

namespace {
// The databases write their headers under a name from the string table; the
// tool hands them the user's file name instead.
class VariableHeaderWriter : public CUserRecDB {
 public:
  int WriteTo(const CString& path) {
    return SaveIDsMap([path](unsigned, CString& name) {
      name = path;
      return true;
    });
  }
};

class LimitHeaderWriter : public COptLimDB {
 public:
  int WriteTo(const CString& path) {
    return SaveIDsMap([path](unsigned, CString& name) {
      name = path;
      return true;
    });
  }
};

[[noreturn]] void ThrowWriteError(IQorAbstractDB& db, const std::string& path) {
  int code = 0;
  const std::string text = LastErrorText(db, code);
  throw InputError(path, "cannot be written" + (text.empty() ? std::string() : ": " + text));
}

struct HeaderOptions {
  std::string limits;
  std::string out;
};

int Variables(const HeaderOptions& options) {
  VariableHeaderWriter design;
  if (!design.ReadPSSDT()) throw InputError("(default template)", "cannot be loaded");
  if (!design.WriteTo(LibraryPath(options.out))) ThrowWriteError(design, options.out);
  std::cout << "wrote " << options.out << " (" << design.GetRecCount() << " variable IDs)\n";
  return kExitSuccess;
}

int Limits(const HeaderOptions& options) {
  LimitHeaderWriter definitions;
  const LoadOutcome outcome = LoadInto(*FindDbKind("opl"), definitions, options.limits);
  WarnIfPartial(options.limits, outcome);
  if (!definitions.WriteTo(LibraryPath(options.out))) ThrowWriteError(definitions, options.out);
  std::cout << "wrote " << options.out << " (from " << definitions.GetRecCount() << " limit definitions)\n";
  return kExitSuccess;
}
}  // namespace

void AddHeaderCommands(CLI::App& app, CommandAction& action) {
  CLI::App* header = app.add_subcommand("header", "write the generated C headers of variable and limit IDs");
  header->require_subcommand(1);

  auto vars = std::make_shared<HeaderOptions>();
  CLI::App* command =
      header->add_subcommand("vars", "the header naming the ID of every design variable of the default template");
  command->add_option("OUT", vars->out, "header file to write")->required();
  command->callback([&action, vars] { action = [vars] { return Variables(*vars); }; });

  auto limits = std::make_shared<HeaderOptions>();
  command = header->add_subcommand(
      "limits", "the header numbering the distinct limit names of an optimization-limit definitions file");
  command->add_option("OPLFILE", limits->limits, "limit definitions, text or binary (as QorDb$.opl)")->required();
  command->add_option("OUT", limits->out, "header file to write")->required();
  command->callback([&action, limits] { action = [limits] { return Limits(*limits); }; });
}
