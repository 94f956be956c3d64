// The rules of the whole command line, around what the command files add: the
// -q and -v flags any command takes, `qordata help [COMMAND...]`, and a one-line
// message in the tool's own words for every word the parser did not take.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace CLI {
class App;
class Option;
class ParseError;
}  // namespace CLI

// --format FORM, one of `names` in any case (OutputFormatNames() by default),
// into `format` in the case the names have.
CLI::Option* AddFormatOption(CLI::App& command, std::string& format, const std::vector<std::string>& names);
CLI::Option* AddFormatOption(CLI::App& command, std::string& format);

// The help of an argument that names the database folder.
extern const char kDatabaseFolderHelp[];
// --folder DIR, the database folder, into `folder`.
CLI::Option* AddFolderOption(CLI::App& command, std::string& folder);

// --kind KIND, the kind of a database file whose name and content do not tell
// it, into `kind`.
CLI::Option* AddKindOption(CLI::App& command, std::string& kind);

// -q/--quiet and -v/--verbose, taken before or after the command's words.
void AddVerbosityFlags(CLI::App& app);

// qordata help [COMMAND...]: the help of the tool or of one of its commands.
void AddHelpCommand(CLI::App& app, CommandAction& action);

// Lets every command hand the words it does not know back to the tool, so that
// RequireEveryWordTaken can name them. Call once all commands are added.
void CollectUnknownWords(CLI::App& app);

// After parsing: InputError naming an unknown command, option or argument, or a
// group of commands given without one of its commands.
void RequireEveryWordTaken(CLI::App& app);

// The message of a parse error (a missing or invalid argument), naming the
// command it concerns and where its help is.
std::string ParseErrorText(CLI::App& app, const CLI::ParseError& error);
