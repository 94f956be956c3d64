// The parser's side of the commands: each command file adds its subcommands to
// the parser, and the callback of the chosen one leaves the work to do in
// `action`, which main runs once parsing is over (so that every error of a
// command, thrown or returned, reaches main's one exit path).
#pragma once

#include <functional>

namespace CLI {
class App;
}

// Runs the chosen command; returns its exit status (see exit_status.h).
using CommandAction = std::function<int()>;

// qordata db info | dump | pack | unpack | check | compare | diff | schema
void AddDbCommands(CLI::App& app, CommandAction& action);
// qordata design show | convert, and the road commands below
void AddDesignCommands(CLI::App& app, CommandAction& action);
// qordata design summary | limits | select | pictures, added to `design`
void AddDesignRoadCommands(CLI::App& design, CommandAction& action);
// qordata design report, added to `design`
void AddDesignReportCommand(CLI::App& design, CommandAction& action);
// qordata db report, added to `db`
void AddDbReportCommand(CLI::App& db, CommandAction& action);
// qordata header vars | limits
void AddHeaderCommands(CLI::App& app, CommandAction& action);
// qordata info, qordata pictures export
void AddFolderCommands(CLI::App& app, CommandAction& action);
