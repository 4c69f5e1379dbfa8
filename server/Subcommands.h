#pragma once
// mirelo-ranking's subcommands: an operator's work on the database (list, hide,
// unhide, backup), done while the service runs.
#include "ReportCheck.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace mirelo::ranking {

struct Subcommand {
    enum class Kind { List, Hide, Unhide, Backup };
    Kind kind = Kind::List;
    std::filesystem::path database;
    std::optional<Board> board;      // list
    std::optional<std::string> name; // list
    std::vector<std::int64_t> ids;   // hide, unhide
    std::string reason;              // hide, unhide
    std::filesystem::path copy;      // backup
};

// Whether the arguments (after the program's name) start with a subcommand's name.
bool IsSubcommand(const std::vector<std::string> &arguments);

// Throws CommandLineError naming the fault.
Subcommand ParseSubcommand(const std::vector<std::string> &arguments);

// Runs it: what it did on `out`, faults on `error`; returns the exit status (0 done,
// 1 a fault of the database, 2 a fault of the command line).
int RunSubcommand(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &error);

extern const char *const kSubcommandUsage;

} // namespace mirelo::ranking
