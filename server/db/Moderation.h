#pragma once
// What an operator does to a running service's database from the command line:
// list entries, hide and show them again, and back it up. Each opens a connection of
// its own; SQLite's locks keep it in step with the service.
#include "Database.h"
#include "NetworkTag.h"
#include "rules/ReportCheck.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mirelo::ranking {

// The database of a running (or stopped) service, of this build's schema version; a
// missing file or another version is a StoreError (an older one is upgraded by the
// service's next start).
std::unique_ptr<Connection> OpenForModeration(const std::filesystem::path &file);

struct ListedEntry {
    std::int64_t id = 0;
    Board board = 0;
    std::string name;
    std::int32_t score = 0;
    std::int64_t registeredAt = 0; // Unix time, seconds
    bool hidden = false;
};

struct EntryFilter {
    std::optional<Board> board;
    std::optional<std::string> name;   // part of the name, normalized as names are
    std::optional<NetworkTag> network; // registered from that network (while entries keep it)
    std::optional<std::int64_t> since; // registered at or after, Unix time
    std::optional<std::int64_t> until; // registered at or before, Unix time
};

// Hidden ones too, by board and then as the ranking orders them.
std::vector<ListedEntry> ListEntries(Connection &connection, const EntryFilter &filter);

// Hides (or shows again) the entries, all or none: throws StoreError naming an id
// that is no entry. Each change is logged with `at` and the reason; an entry that is
// already so changes nothing and is left out of the result.
std::vector<ListedEntry> SetHidden(Connection &connection, const std::vector<std::int64_t> &ids, bool hidden,
                                   const std::string &reason, std::int64_t at);

struct SelectionChange {
    std::size_t changed = 0;   // entries hidden (or shown again), or that would be
    std::size_t alreadySo = 0; // entries the filter matched that were so already
};

// Hides (or shows again) every entry the filter matches, in one transaction with one
// line in the moderation log, which names the selection and the count. A dry run
// counts them and changes nothing.
SelectionChange SetHiddenWhere(Connection &connection, const EntryFilter &filter, bool hidden,
                               const std::string &reason, const std::string &selection, std::int64_t at, bool dryRun);

// A consistent copy of the database through SQLite's online backup, taken while the
// service goes on registering; it appears under `to` whole (written beside it and
// renamed), checked by integrity_check. No secret is ever in it. Any schema version.
void BackupDatabase(const std::filesystem::path &from, const std::filesystem::path &to);

} // namespace mirelo::ranking
