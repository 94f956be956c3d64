// qordata header: the generated C headers of the design variable IDs and the
// optimization-limit IDs, written where the user says.
#include <CLI/CLI.hpp>

#include <memory>

#include "cli/command.h"
#include "cli/exit_status.h"
#include "components/opt_lim_db.h"
#include "design/user_rec_db.h"
#include "platform/string_table.h"
#include "services/db_kind.h"
#include "services/input_error.h"
#include "services/input_file.h"
#include "services/messages.h"
#include "services/output_file.h"

namespace {
// String table entries of the headers' own names.
constexpr unsigned kVariableHeaderName = 1;  // "QorDefID.h"
constexpr unsigned kLimitHeaderName = 2;     // "QorOPLDef.h"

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

// Writes a header through `writer`'s WriteTo; one written to standard output
// names itself by the library's own name for it (string `nameString`).
template <class Writer>
void WriteHeader(Writer& writer, unsigned nameString, const std::string& target) {
  WriteOutput(target, qordata::ResourceString(nameString).str(),
              [&writer](const std::string& path, const std::string& name) {
                if (writer.WriteTo(CString(path))) return;
                int code = 0;
                const std::string text = LastErrorText(writer, code);
                throw InputError(name, "cannot be written" + (text.empty() ? std::string() : ": " + text));
              });
}

struct HeaderOptions {
  std::string limits;
  std::string out;
};

int Variables(const HeaderOptions& options) {
  VariableHeaderWriter design;
  if (!design.ReadPSSDT()) throw InputError("(default template)", "cannot be loaded");
  WriteHeader(design, kVariableHeaderName, options.out);
  Wrote(options.out, std::to_string(design.GetRecCount()) + " variable IDs");
  return kExitSuccess;
}

int Limits(const HeaderOptions& options) {
  LimitHeaderWriter definitions;
  const InputFile file(options.limits);
  const LoadOutcome outcome = LoadInto(*FindDbKind("opl"), definitions, file);
  const std::string partial = PartialText(file.Name(), outcome);
  if (!partial.empty()) Warn(partial);
  WriteHeader(definitions, kLimitHeaderName, options.out);
  Wrote(options.out, "from " + std::to_string(definitions.GetRecCount()) + " limit definitions");
  return kExitSuccess;
}
}  // namespace

void AddHeaderCommands(CLI::App& app, CommandAction& action) {
  CLI::App* header = app.add_subcommand("header", "write the generated C headers of variable and limit IDs");

  auto vars = std::make_shared<HeaderOptions>();
  CLI::App* command =
      header->add_subcommand("vars", "the header naming the ID of every design variable of the default template");
  command->add_option("OUT", vars->out, "header file to write ('-': standard output)")->required();
  command->callback([&action, vars] { action = [vars] { return Variables(*vars); }; });

  auto limits = std::make_shared<HeaderOptions>();
  command = header->add_subcommand(
      "limits", "the header numbering the distinct limit names of an optimization-limit definitions file");
  command->add_option("OPLFILE", limits->limits, "limit definitions in any form (as QorDb$.opl; '-': standard input)")
      ->required();
  command->add_option("OUT", limits->out, "header file to write ('-': standard output)")->required();
  command->callback([&action, limits] { action = [limits] { return Limits(*limits); }; });
}
