/*
 * Runs the maintenance subcommands on the rankings database: listing entries, hiding or showing
 * them again, and backing it up. RunSubcommand answers --help first, then ParseSubcommand turns
 * the arguments into a checked Subcommand, and Run opens the database and acts on it. Filters
 * reach the database as an EntryFilter built by FilterOf, where --from becomes a network tag
 * through the service's secret, and the moderation log gets them as SelectionText. Argument
 * mistakes exit with 2 and the usage; failures while running exit with 1 and only the fault's
 * text.
 */
#include "Subcommands.h"

#include "CommandLine.h"
#include "db/Moderation.h"
#include "db/NetworkTag.h"
#include "db/SecretFile.h"
#include "levels/Levels.h"
#include "pages/Pages.h"
#include "report/ReportEntry.h"
#include "rules/NameRules.h"
#include "rules/ReportCheck.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <ostream>

namespace mirelo::ranking {

// Built by concatenation, so the board ranges and the tag lifetime it quotes follow the level
// count and the constants they come from.
const std::string kSubcommandUsage = R"(Usage: mirelo-ranking list --db FILE [FILTER...]
       mirelo-ranking hide --db FILE ID... [--reason TEXT]
       mirelo-ranking hide --db FILE FILTER... [--reason TEXT] [--dry-run]
       mirelo-ranking unhide --db FILE ID... [--reason TEXT]
       mirelo-ranking unhide --db FILE FILTER... [--reason TEXT] [--dry-run]
       mirelo-ranking backup --db FILE --to FILE

Work on the rankings database, also while the service runs on it.

  list     the entries with their ids, boards, names, times, dates and whether
           hidden
  hide     takes the entries off every page and rank at once; while hidden, the
           name cannot register on that board again. Each change is kept in the
           database's moderation log with its time and --reason; with filters,
           every entry they match in one go, as one line of the log
  unhide   shows them again
  backup   a consistent copy made while registrations go on (SQLite's online
           backup), checked before it takes the name given with --to. It holds
           no secret: keep the secret file (--secret of the service) apart. To
           restore, stop the service and copy the file back in place of the
           database (removing any FILE-wal and FILE-shm beside it).

Filters (all given must match):
  --board N        one board: N is the level, 1 to )" +
                                     std::to_string(levels::kLevelCount) + R"(, or total, as the list
                   shows them (the ids of the ranking's URLs, )" +
                                     levels::ReportId(0) + " to " + levels::ReportId(levels::kTotalEntry - 1) + R"(
                   and )" + levels::ReportId(levels::kTotalEntry) +
                                     R"(, work too)
  --name TEXT      the entries whose name holds TEXT
  --from ADDRESS   the entries registered from the network that holds ADDRESS
                   (its /24, or an IPv6 address's /64), for )" +
                                     std::to_string(kNetworkTagLifetime.count()) + R"( days after
                   they were registered; entries keep that network only as a
                   hash keyed with the service's secret, read from --secret FILE
                   (default: the database's path with .secret added)
  --since TIME     registered at TIME or later, TIME as the list prints it
                   (2026-12-13T14:05:00Z, UTC)
  --until TIME     registered at TIME or earlier
  --dry-run        hide and unhide only count the entries they would change
)";

// Always UTC through gmtime_r, so list output and TimeOf's round trip agree whatever the machine's
// time zone; the 20 characters of this format fit the 32-byte buffer.
std::string IsoTime(std::int64_t unixSeconds) {
    const auto time = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

namespace {

// Each subcommand's name on the command line, in the order the usage lists them.
struct SubcommandName {
    std::string_view name;
    Subcommand::Kind kind;
};
constexpr SubcommandName kSubcommandNames[] = {{"list", Subcommand::Kind::List},
                                               {"hide", Subcommand::Kind::Hide},
                                               {"unhide", Subcommand::Kind::Unhide},
                                               {"backup", Subcommand::Kind::Backup}};

// Linear search of the four names; an unknown name gives nullopt, which ParseSubcommand turns into
// an error.
std::optional<Subcommand::Kind> KindOfName(std::string_view name) {
    for (const auto &[known, kind] : kSubcommandNames)
        if (name == known) return kind;
    return std::nullopt;
}

// A board's name as BoardName gives it, or its id as in the ranking's URLs.
std::optional<Board> BoardOfName(std::string_view text) {
    // Names are tried first, for every board up to and including the total one, and only then the
    // URL ids.
    for (Board board = 0; board <= report::kTotalEntry; ++board)
        if (text == BoardName(board)) return board;
    return BoardOfId(text);
}

std::int64_t EntryId(const std::string &text) {
    std::int64_t id = 0;
    // from_chars takes no plus sign, space or trailing text, and overflow sets fault, so "12x",
    // "+3" and 0 all end in the error.
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (fault != std::errc() || end != text.data() + text.size() || id <= 0)
        throw CommandLineError("an entry id is a whole number from 1, not \"" + text + "\"");
    return id;
}

// A time as IsoTime writes it, and only so: a time list printed is copied as it is.
std::int64_t TimeOf(const std::string &option, const std::string &text) {
    std::tm utc{};
    const char *end = ::strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    // Text strptime cannot read to its end gives -1, refused below together with any time before
    // 1970.
    const std::int64_t time = end && *end == '\0' ? static_cast<std::int64_t>(::timegm(&utc)) : -1;
    // The round trip refuses what timegm would quietly move: 2026-02-30T00:00:00Z becomes March 2
    // and prints differently, so it is refused.
    if (time < 0 || IsoTime(time) != text)
        throw CommandLineError(option + " takes a time as list prints it, such as 2026-12-13T14:05:00Z (UTC), not \"" +
                               text + "\"");
    return time;
}

// The filters as the moderation log keeps them: the network only as its tag, so the
// database holds no address.
std::string SelectionText(const Subcommand &command, const std::optional<NetworkTag> &network) {
    std::string text;
    // Joins the parts with one space, none before the first.
    const auto add = [&](const std::string &part) { text += (text.empty() ? "" : " ") + part; };
    if (command.board) add("--board " + BoardName(*command.board));
    if (command.name) add("--name " + *command.name);
    if (network) {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string hex;
        // Each tag byte as two lowercase hex digits, high half first: 0xA7 gives "a7".
        for (const std::uint8_t byte : *network)
            hex += {kHex[byte >> 4], kHex[byte & 15]};
        add("--from network:" + hex);
    }
    if (command.since) add("--since " + IsoTime(*command.since));
    if (command.until) add("--until " + IsoTime(*command.until));
    return text;
}

// The filters of the command as the database matches them; --from through the secret.
EntryFilter FilterOf(const Subcommand &command) {
    EntryFilter filter{command.board, command.name, std::nullopt, command.since, command.until};
    // The secret is read only when --from is given, so the other filters work without the secret
    // file; its absence throws StoreError, which RunSubcommand reports with exit code 1.
    if (command.from) {
        const std::filesystem::path file = command.secret.value_or(DefaultSecretFile(command.database));
        const std::optional<Secret> secret = ReadSecret(file);
        if (!secret) throw StoreError("--from needs the service's secret, and there is no " + file.string());
        filter.network = NetworkTagOf(*secret, *command.from);
    }
    return filter;
}

// A name as a terminal can show it on one line: control characters (which names of
// older versions may hold) as U+FFFD, C1 ones (U+0080 to U+009F, such as the CSI a
// terminal may obey) too.
std::string OnOneLine(const std::string &name) {
    std::string shown;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // Zero past the end of the name, so a lone 0xC2 as the last byte is copied as it is.
        const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        const bool c1 = byte == 0xC2 && next >= 0x80 && next <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1) {
            shown += "\uFFFD";
            // A C1 character is two bytes in UTF-8, so the second is skipped: "a\xC2\x9B" shows as
            // a and one U+FFFD. Tabs and newlines fall under byte < 0x20, which keeps Print's
            // columns and lines intact.
            i += c1 ? 1 : 0;
        } else {
            shown += name[i];
        }
    }
    return shown;
}

void Print(std::ostream &out, const ListedEntry &entry) {
    // One tab-separated line per entry, in the order of the header Run writes; the score appears
    // twice, in ms and as TimeTextOf renders it.
    out << entry.id << '\t' << BoardName(entry.board) << '\t' << OnOneLine(entry.name) << '\t' << entry.score << '\t'
        << TimeTextOf(entry.score) << '\t' << IsoTime(entry.registeredAt) << '\t' << (entry.hidden ? "hidden" : "shown")
        << '\n';
}

int Run(const Subcommand &command, std::ostream &out) {
    switch (command.kind) {
    case Subcommand::Kind::List: {
        const auto connection = OpenForModeration(command.database);
        out << "id\tboard\tname\tms\ttime\tregistered\tstate\n";
        for (const ListedEntry &entry : ListEntries(*connection, FilterOf(command)))
            Print(out, entry);
        return 0;
    }
    case Subcommand::Kind::Hide:
    case Subcommand::Kind::Unhide: {
        const bool hide = command.kind == Subcommand::Kind::Hide;
        const auto connection = OpenForModeration(command.database);
        // With filters the store changes every matching entry in one call and only counts are
        // printed; with ids each changed entry is printed.
        if (command.Filtered()) {
            const EntryFilter filter = FilterOf(command);
            const std::string selection = SelectionText(command, filter.network);
            const SelectionChange change = SetHiddenWhere(*connection, filter, hide, command.reason, selection,
                                                          std::time(nullptr), command.dryRun);
            out << change.changed << (command.dryRun ? " would be" : "") << (hide ? " hidden" : " shown again") << ", "
                << change.alreadySo << " already so";
            // NetworkOf cannot be empty here: ParseSubcommand accepted --from only when it gave a
            // network.
            if (command.from) out << "; --from " << *command.from << " is " << *NetworkOf(*command.from);
            out << (command.dryRun ? "; nothing changed (--dry-run)\n" : "\n");
            return 0;
        }
        const auto changed = SetHidden(*connection, command.ids, hide, command.reason, std::time(nullptr));
        for (const ListedEntry &entry : changed)
            Print(out, entry);
        // Ids given but not in changed are counted as already so: with ids 3, 8 and 9 and two
        // changed, it prints 2 and 1.
        out << changed.size() << (hide ? " hidden" : " shown again") << ", " << command.ids.size() - changed.size()
            << " already so\n";
        return 0;
    }
    case Subcommand::Kind::Backup:
        BackupDatabase(command.database, command.copy);
        out << "backed up " << command.database.string() << " to " << command.copy.string() << '\n';
        return 0;
    }
    // Reached only by a kind value none of the cases names.
    return 2;
}

} // namespace

bool IsSubcommand(const std::vector<std::string> &arguments) {
    // Only the first argument decides: "list --db x" is a subcommand, "--db x list" is not.
    return !arguments.empty() && KindOfName(arguments.front()).has_value();
}

std::string SubcommandNames(std::string_view separator) {
    std::string names;
    for (const auto &[name, kind] : kSubcommandNames)
        names.append(names.empty() ? "" : separator).append(name);
    return names;
}

Subcommand ParseSubcommand(const std::vector<std::string> &arguments) {
    Subcommand command;
    const std::string &name = arguments.at(0);
    const auto kind = KindOfName(name);
    if (!kind) throw CommandLineError("unknown subcommand \"" + name + "\"");
    command.kind = *kind;
    // Each option is accepted only for the kinds it applies to; any other falls through to the
    // error at the end of the chain, so backup refuses --name and list refuses --reason.
    const bool moderating = command.kind == Subcommand::Kind::Hide || command.kind == Subcommand::Kind::Unhide;
    const bool filtering = moderating || command.kind == Subcommand::Kind::List;
    std::optional<std::filesystem::path> database;
    std::optional<std::filesystem::path> copy;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &option = arguments[i];
        // Takes the next argument as this option's value and moves i past it, so the loop does not
        // read it again as an option.
        const auto value = [&]() -> const std::string & {
            if (i + 1 >= arguments.size()) throw CommandLineError(option + " needs a value");
            return arguments[++i];
        };
        if (option == "--db") {
            database = value();
        } else if (option == "--board" && filtering) {
            const std::string &board = value();
            command.board = BoardOfName(board);
            // Levels run from board 0 to the one before the total board.
            constexpr Board kLastLevel = report::kTotalEntry - 1;
            if (!command.board)
                throw CommandLineError("--board takes a level from " + BoardName(0) + " to " + BoardName(kLastLevel) +
                                       ", " + BoardName(report::kTotalEntry) + ", or a board's id (" +
                                       report::ReportId(0) + " to " + report::ReportId(kLastLevel) + ", " +
                                       report::ReportId(report::kTotalEntry) + "), not \"" + board + "\"");
        } else if (option == "--name" && filtering) {
            command.name = value();
            // Matched as names are normalized: what trims to nothing would match every entry.
            if (NormalizeName(*command.name).value_or(*command.name).empty())
                throw CommandLineError("--name takes part of a name, not \"" + *command.name +
                                       "\", which is nothing once trimmed and would match every entry");
        } else if (option == "--from" && filtering) {
            const std::string &address = value();
            if (!NetworkOf(address))
                throw CommandLineError("--from takes an IPv4 or IPv6 address, not \"" + address + "\"");
            command.from = address;
        } else if (option == "--since" && filtering) {
            command.since = TimeOf(option, value());
        } else if (option == "--until" && filtering) {
            command.until = TimeOf(option, value());
        } else if (option == "--secret" && filtering) {
            command.secret = value();
        } else if (option == "--dry-run" && moderating) {
            command.dryRun = true;
        } else if (option == "--reason" && moderating) {
            command.reason = value();
        } else if (option == "--to" && command.kind == Subcommand::Kind::Backup) {
            copy = value();
        } else if (moderating && !option.starts_with("-")) {
            command.ids.push_back(EntryId(option));
        } else {
            throw CommandLineError(name + " has no option \"" + option + "\"");
        }
    }
    if (!database) throw CommandLineError(name + " needs --db FILE");
    command.database = *database;
    // True both when neither ids nor filters are given and when both are, the two cases the
    // message tells apart.
    if (moderating && command.ids.empty() == !command.Filtered())
        throw CommandLineError(name + (command.ids.empty() ? " needs the ids of the entries, or filters"
                                                           : " takes the ids of the entries or filters, not both"));
    if (command.dryRun && !command.Filtered()) throw CommandLineError("--dry-run goes with the filters");
    if (command.since && command.until && *command.since > *command.until)
        throw CommandLineError("--since is later than --until");
    if (command.kind == Subcommand::Kind::Backup) {
        if (!copy) throw CommandLineError("backup needs --to FILE");
        const auto where = [](const std::filesystem::path &file) {
            // Absolute, with the symlinks of the existing part of the path resolved, so a relative
            // path or a link to the database is caught as the same file.
            return std::filesystem::weakly_canonical(std::filesystem::absolute(file)).lexically_normal();
        };
        if (where(*copy) == where(command.database))
            throw CommandLineError("backup cannot copy the database onto itself");
        command.copy = *copy;
    }
    return command;
}

int RunSubcommand(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &error) {
    // --help anywhere wins over everything, even as the value of --reason or --name.
    if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
        out << kSubcommandUsage;
        return 0;
    }
    Subcommand command;
    try {
        command = ParseSubcommand(arguments);
    } catch (const CommandLineError &fault) {
        error << "mirelo-ranking: " << fault.what() << "\n\n" << kSubcommandUsage;
        return 2;
    }
    try {
        // Any std::exception, StoreError included, ends here; exceptions of other types pass
        // through.
        return Run(command, out);
    } catch (const std::exception &fault) {
        error << "mirelo-ranking " << arguments.front() << ": " << fault.what() << '\n';
        return 1;
    }
}

} // namespace mirelo::ranking
