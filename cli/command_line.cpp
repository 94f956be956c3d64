/*
 * Puts the tool-wide command-line rules on top of CLI11: the shared --format, --folder and --kind
 * options, the -q/-v flags, the help command, and the step that turns leftover words into one-line
 * InputErrors. CollectUnknownWords must run once every command is added, so that each command
 * hands the words it does not know up to the tool. After parsing, Chosen walks down from the tool
 * to the command the words picked. CommandWords names that command for RequireEveryWordTaken,
 * ParseErrorText and Help.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <vector>

#include "cli/exit_status.h"
#include "services/db_kind.h"
#include "services/input_error.h"
#include "services/messages.h"
#include "services/output.h"

namespace {
// Option groups are nameless subcommands to CLI11; they are not commands.
std::vector<CLI::App*> CommandsOf(CLI::App& group) {
  // Option groups have no name, so keeping only named subcommands leaves just the real commands.
  return group.get_subcommands([](CLI::App* command) { return !command->get_name().empty(); });
}

// The command the words chose: the tool itself, a group, or a command in one.
CLI::App* Chosen(CLI::App& app) {
  CLI::App* at = &app;
  while (!at->get_subcommands().empty()) at = at->get_subcommands().front();
  return at;
}

// "db dump": the words that name a command; empty for the tool itself.
std::string CommandWords(const CLI::App* command) {
  std::string words;
  // The loop stops at the tool, which has no parent, and puts each name in front. For "db dump" it
  // visits dump and then db.
  for (const CLI::App* at = command; at->get_parent() != nullptr; at = at->get_parent()) {
    words = at->get_name() + (words.empty() ? "" : " " + words);
  }
  return words;
}

std::string HelpHint(const std::string& words) {
  // "db dump" gives "run 'qordata db dump --help'"; empty words give "run 'qordata --help'".
  return "run 'qordata " + (words.empty() ? std::string() : words + " ") + "--help'";
}

std::string CommandList(CLI::App& group) {
  std::string list;
  for (const CLI::App* command : CommandsOf(group)) list += (list.empty() ? "" : ", ") + command->get_name();
  return list;
}

std::string Help(CLI::App& app, const std::vector<std::string>& words) {
  CLI::App* at = &app;
  std::string chain = app.get_name();
  // Each word must name a subcommand of the command reached so far. The first word that does not
  // throws, naming the words that did match and the commands that were open there.
  for (const std::string& word : words) {
    const std::vector<CLI::App*> named =
        at->get_subcommands([&word](CLI::App* command) { return command->get_name() == word; });
    if (named.empty()) {
      const std::string where = CommandWords(at);
      throw InputError((where.empty() ? "" : where + " ") + word,
                       "no such command; the commands" + (where.empty() ? "" : " of 'qordata " + where + "'") +
                           " are " + CommandList(*at));
    }
    at = named.front();
    chain += " " + word;
  }
  // The chain of words becomes the usage name, so the help of "help db dump" reads "qordata db
  // dump".
  return at->get_formatter()->make_help(at, chain, CLI::AppFormatMode::Normal);
}
}  // namespace

CLI::Option* AddFormatOption(CLI::App& command, std::string& format, const std::vector<std::string>& names) {
  return command.add_option("--format", format, "output form (any case)")
      ->transform(CLI::IsMember(names, CLI::ignore_case))
      ->capture_default_str();
}

CLI::Option* AddFormatOption(CLI::App& command, std::string& format) {
  return AddFormatOption(command, format, OutputFormatNames());
}

const char kDatabaseFolderHelp[] =
    "the database folder (default: the QorData folder beside the program, or under $QORDATA_APP_DIR; "
    "else the sample folder installed with the program)";

CLI::Option* AddFolderOption(CLI::App& command, std::string& folder) {
  return command.add_option("--folder", folder, kDatabaseFolderHelp);
}

CLI::Option* AddKindOption(CLI::App& command, std::string& kind) {
  return command.add_option("--kind", kind,
                            "the kind of database, for a file whose name does not end in it and whose content "
                            "does not name it (a capacitor list): " + KindList());
}

void AddVerbosityFlags(CLI::App& app) {
  CLI::Option* quiet = app.add_flag_callback(
      "-q,--quiet", [] { SetVerbosity(Verbosity::kQuiet); },
      "tell nothing but errors: no warnings, no 'wrote' lines");
  app.add_flag_callback(
         "-v,--verbose", [] { SetVerbosity(Verbosity::kVerbose); },
         "tell on standard error how each input was read")
      ->excludes(quiet);
}

void AddHelpCommand(CLI::App& app, CommandAction& action) {
  // The words sit in a shared_ptr that both lambdas capture by value, so the vector lives as long
  // as the callback and the action that read it after parsing.
  auto words = std::make_shared<std::vector<std::string>>();
  CLI::App* help = app.add_subcommand("help", "the help of the tool, or of a command: 'qordata help db dump'");
  // Every word after help names a command: none of them is parsed as one.
  help->add_option("COMMAND", *words, "a command and, in a group, one of its commands")->allow_extra_args();
  help->callback([&app, &action, words] {
    action = [&app, words] {
      std::cout << Help(app, *words);
      return kExitSuccess;
    };
  });
}

void CollectUnknownWords(CLI::App& app) {
  app.allow_extras();
  for (CLI::App* command : CommandsOf(app)) {
    // With fallthrough, a word the command does not know goes up to its parent instead of raising
    // a parse error, and collects at the tool.
    command->fallthrough();
    CollectUnknownWords(*command);
  }
}

void RequireEveryWordTaken(CLI::App& app) {
  CLI::App* chosen = Chosen(app);
  const std::string words = CommandWords(chosen);
  const std::string prefix = words.empty() ? "" : words + " ";
  const bool group = !CommandsOf(*chosen).empty();
  // Passing true gathers the leftover words of every parsed subcommand as well, not just the
  // tool's own.
  const std::vector<std::string> left = app.remaining(true);
  if (!left.empty()) {
    const std::string& word = left.front();
    // A lone "-" is not counted as an option; it falls through to the command or argument
    // messages.
    if (word.size() > 1 && word[0] == '-') throw InputError(prefix + word, "unknown option; " + HelpHint(words));
    if (group) {
      throw InputError(prefix + word, "unknown command; the commands" +
                                          (words.empty() ? "" : " of 'qordata " + words + "'") + " are " +
                                          CommandList(*chosen));
    }
    throw InputError(prefix + word, "unexpected argument; " + HelpHint(words));
  }
  // A group reached with no leftover words still needs one of its commands. The bare tool gets a
  // hint instead of a command list.
  if (!group) return;
  if (words.empty()) throw InputError("no command given; " + HelpHint(words));
  throw InputError(words, "a command is required: one of " + CommandList(*chosen));
}

std::string ParseErrorText(CLI::App& app, const CLI::ParseError& error) {
  const std::string words = CommandWords(Chosen(app));
  // A missing argument to "db dump" reads "db dump: <CLI11 text>; run 'qordata db dump --help'".
  return (words.empty() ? "" : words + ": ") + error.what() + "; " + HelpHint(words);
}
