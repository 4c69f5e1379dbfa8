#pragma once
// mirelo-ranking's subcommands: an operator's work on the database (list, hide,
// unhide, backup), done while the service runs.
#include "rules/ReportCheck.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo::ranking {

struct Subcommand {
    enum class Kind { List, Hide, Unhide, Backup };
    Kind kind = Kind::List;
    std::filesystem::path database;
    // The filters of list, hide and unhide.
    std::optional<Board> board;
    std::optional<std::string> name;
    std::optional<std::string> from;   // an address: its /24 or /64 network
    std::optional<std::int64_t> since; // Unix time
    std::optional<std::int64_t> until;
    std::optional<std::filesystem::path> secret; // for --from; default: beside the database
    std::vector<std::int64_t> ids;               // hide, unhide: these entries, or those the filters match
    std::string reason;                          // hide, unhide
    bool dryRun = false;                         // hide, unhide with filters
    std::filesystem::path copy;                  // backup

    bool Filtered() const { return board || name || from || since || until; }
};

// Whether the arguments (after the program's name) start with a subcommand's name.
bool IsSubcommand(const std::vector<std::string> &arguments);
// The subcommands' names joined by `separator`: "list|hide|unhide|backup".
std::string SubcommandNames(std::string_view separator);

// Throws CommandLineError naming the fault.
Subcommand ParseSubcommand(const std::vector<std::string> &arguments);

// Runs it: what it did on `out`, faults on `error`; returns the exit status (0 done,
// 1 a fault of the database, 2 a fault of the command line).
int RunSubcommand(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &error);

// A registration's time as `list` prints it and --since/--until take it (UTC, ISO 8601).
std::string IsoTime(std::int64_t unixSeconds);

extern const std::string kSubcommandUsage;

} // namespace mirelo::ranking
