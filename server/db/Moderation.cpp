/*
 * Runs the operator's moderation work over the Connection and Use plumbing. Listing and
 * selection-wide hiding build their SQL from kFilterClause and bind an EntryFilter through
 * BindFilter, so the listing and the hiding match rows the same way. Hiding by id or by filter
 * runs inside an immediate transaction that rolls back on any throw and writes moderation_log rows
 * beside the change. BackupDatabase stands apart: it copies the database through SQLite's online
 * backup into a separate file, which is renamed into place only once it is checked and flushed.
 */
#include "Moderation.h"

#include "Schema.h"
#include "posix/FileDescriptor.h"
#include "rules/NameRules.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace mirelo::ranking {

namespace {

// Column indexes follow the order of kEntryColumns; a change to either must be made to both.
ListedEntry EntryOf(Use &row) {
    return ListedEntry{row.Int(0),  static_cast<Board>(row.Int(1)),
                       row.Text(2), static_cast<std::int32_t>(row.Int(3)),
                       row.Int(4),  row.Int(5) != 0};
}

constexpr const char *kEntryColumns = "SELECT id, board, name, score, registered_at, hidden FROM entries ";

// What an EntryFilter keeps, with its values bound by BindFilter (?1 to ?5); an unbound
// parameter is NULL.
constexpr const char *kFilterClause =
    "WHERE (?1 < 0 OR board = ?1) AND (?2 = '' OR instr(name, ?2) > 0) AND (?3 IS NULL OR network = ?3) "
    "AND (?4 IS NULL OR registered_at >= ?4) AND (?5 IS NULL OR registered_at <= ?5) ";

// Each absent filter field turns its test off: board binds -1, name binds empty text, and the
// other three stay unbound and so NULL. A name that NormalizeName refuses is searched as given
// instead of dropping the test. For example, board 2 alone matches every entry of board 2 whatever
// its name or time.
void BindFilter(Use &use, const EntryFilter &filter) {
    const std::string name = filter.name ? NormalizeName(*filter.name).value_or(*filter.name) : std::string();
    use.Bind(1, filter.board ? std::int64_t{*filter.board} : -1).Bind(2, name);
    if (filter.network) use.Bind(3, *filter.network);
    if (filter.since) use.Bind(4, *filter.since);
    if (filter.until) use.Bind(5, *filter.until);
}

// The copy, opened on its own; closed however the backup ends.
struct CopyConnection {
    explicit CopyConnection(const std::filesystem::path &file) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw StoreError("cannot create " + file.string() + ": " + message);
        }
    }
    ~CopyConnection() { sqlite3_close(db); }
    CopyConnection(const CopyConnection &) = delete;
    CopyConnection &operator=(const CopyConnection &) = delete;
    sqlite3 *db = nullptr;
};

} // namespace

std::unique_ptr<Connection> OpenForModeration(const std::filesystem::path &file) {
    auto connection = std::make_unique<Connection>(file, Connection::Missing::Refuse);
    const int version = SchemaVersionOf(connection->db);
    if (version != kSchemaVersion)
        throw StoreError(file.string() + " is of version " + std::to_string(version) + ", this mirelo-ranking of " +
                         std::to_string(kSchemaVersion) +
                         (version < kSchemaVersion ? ": start the service once to upgrade it" : ""));
    return connection;
}

std::vector<ListedEntry> ListEntries(Connection &connection, const EntryFilter &filter) {
    // The SQL is built into a temporary string, whose pointer could not serve as a key for
    // Connection::Prepared. So a statement of its own is prepared and finalized here. Within a
    // board, shown entries (hidden 0) come before hidden ones.
    Statement statement(connection.db,
                        (std::string(kEntryColumns) + kFilterClause + "ORDER BY board, hidden, score, id").c_str());
    Use rows(statement);
    BindFilter(rows, filter);
    std::vector<ListedEntry> entries;
    while (rows.Step() == SQLITE_ROW)
        entries.push_back(EntryOf(rows));
    return entries;
}

std::vector<ListedEntry> SetHidden(Connection &connection, const std::vector<std::int64_t> &ids, bool hidden,
                                   const std::string &reason, std::int64_t at) {
    // This string is static, so its c_str keeps one address for the process's life and Prepared
    // can reuse the statement it keys by that pointer.
    static const std::string byId = std::string(kEntryColumns) + "WHERE id = ?1";
    std::vector<ListedEntry> changed;
    // BEGIN IMMEDIATE takes the write lock before the first read, so no other connection can
    // change an entry between its read and its update. An unknown id throws, and the rollback
    // undoes the entries already changed.
    Execute(connection.db, "BEGIN IMMEDIATE");
    try {
        for (const std::int64_t id : ids) {
            Use row(connection.Prepared(byId.c_str()));
            if (row.Bind(1, id).Step() != SQLITE_ROW) throw StoreError("there is no entry " + std::to_string(id));
            ListedEntry entry = EntryOf(row);
            // The transaction reads its own writes, so a repeated id finds its entry already
            // changed and is logged and returned once. For example, ids 7, 7 when hiding a shown
            // entry 7 give one log row.
            if (entry.hidden == hidden) continue;
            Use(connection.Prepared("UPDATE entries SET hidden = ?2 WHERE id = ?1"))
                .Bind(1, id)
                .Bind(2, std::int64_t{hidden})
                .Step();
            Use(connection.Prepared("INSERT INTO moderation_log (at, entry_id, board, name, action, reason) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"))
                .Bind(1, at)
                .Bind(2, id)
                .Bind(3, entry.board)
                .Bind(4, entry.name)
                .Bind(5, std::string(hidden ? "hide" : "unhide"))
                .Bind(6, reason)
                .Step();
            entry.hidden = hidden;
            changed.push_back(entry);
        }
        Execute(connection.db, "COMMIT");
    } catch (...) {
        // Called directly rather than through Execute, so a failing rollback cannot throw over the
        // fault being rethrown.
        sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return changed;
}

SelectionChange SetHiddenWhere(Connection &connection, const EntryFilter &filter, bool hidden,
                               const std::string &reason, const std::string &selection, std::int64_t at, bool dryRun) {
    SelectionChange result;
    Execute(connection.db, "BEGIN IMMEDIATE");
    try {
        {
            // Counting and updating share one immediate transaction, so the count equals the rows
            // the update then changes. Suppose a filter matches 10 entries and 3 are already
            // hidden when hiding: alreadySo is 3 and changed is 10 - 3 = 7.
            Statement count(
                connection.db,
                (std::string("SELECT count(*) FILTER (WHERE hidden = ?6), count(*) FROM entries ") + kFilterClause)
                    .c_str());
            Use counted(count);
            BindFilter(counted, filter);
            counted.Bind(6, std::int64_t{hidden}).Step();
            result.alreadySo = static_cast<std::size_t>(counted.Int(0));
            result.changed = static_cast<std::size_t>(counted.Int(1)) - result.alreadySo;
        }
        // With nothing to change, no update runs and no log line is written.
        if (!dryRun && result.changed > 0) {
            Statement update(
                connection.db,
                (std::string("UPDATE entries SET hidden = ?6 ") + kFilterClause + "AND hidden != ?6").c_str());
            Use change(update);
            BindFilter(change, filter);
            change.Bind(6, std::int64_t{hidden}).Step();
            Use(connection.Prepared("INSERT INTO moderation_log (at, action, reason, selection, entries) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5)"))
                .Bind(1, at)
                .Bind(2, std::string(hidden ? "hide" : "unhide"))
                .Bind(3, reason)
                .Bind(4, selection)
                .Bind(5, static_cast<std::int64_t>(result.changed))
                .Step();
        }
        Execute(connection.db, dryRun ? "ROLLBACK" : "COMMIT");
    } catch (...) {
        sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return result;
}

// The source is opened with Refuse, so a wrong path fails instead of creating an empty database
// and copying it.
void BackupDatabase(const std::filesystem::path &from, const std::filesystem::path &to) {
    // Any version: a copy taken before an upgrade is the one an operator wants.
    const Connection source(from, Connection::Missing::Refuse);
    const std::filesystem::path partial = to.string() + ".part";
    // A .part file left by an earlier failed run is removed first, so the copy starts from no
    // file.
    std::filesystem::remove(partial);
    try {
        {
            CopyConnection copy(partial);
            sqlite3_backup *backup = sqlite3_backup_init(copy.db, "main", source.db, "main");
            if (!backup) throw StoreError("cannot back up to " + partial.string() + ": " + sqlite3_errmsg(copy.db));
            // All pages in one step: one read transaction, so one consistent moment; in
            // WAL mode the service's commits go on meanwhile. A lock held just then
            // (a checkpoint) is waited out.
            int result = SQLITE_OK;
            // Up to 100 tries 50 ms apart, about the same five seconds as Connection's busy
            // timeout. Any result other than busy or locked ends the loop at once.
            for (int attempt = 0; attempt < 100; ++attempt) {
                result = sqlite3_backup_step(backup, -1);
                if (result != SQLITE_BUSY && result != SQLITE_LOCKED) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // The backup is finished whatever the result, so it is freed before a possible throw.
            // SQLITE_DONE is the only success.
            sqlite3_backup_finish(backup);
            if (result != SQLITE_DONE) throw StoreError("the backup failed: " + std::string(sqlite3_errstr(result)));
            // One self-contained file; a secret a database of the first version held
            // is not carried over (and its bytes are overwritten).
            Execute(copy.db, "PRAGMA journal_mode=DELETE; PRAGMA secure_delete=ON; DROP TABLE IF EXISTS meta");
            // integrity_check yields a single row reading ok for a sound file, and otherwise rows
            // describing the faults; only the first row is read here.
            Statement check(copy.db, "PRAGMA integrity_check");
            Use verdict(check);
            if (verdict.Step() != SQLITE_ROW || verdict.Text(0) != "ok")
                throw StoreError("the copy fails integrity_check: " + verdict.Text(0));
        }
        // The inner block has closed the copy's connection, so all its writes are in the file
        // before it is flushed here.
        const posix::FileDescriptor written(::open(partial.c_str(), O_RDONLY | O_CLOEXEC));
        if (!written.IsOpen() || ::fsync(written.Get()) != 0)
            throw StoreError("cannot flush " + partial.string() + " to the disk");
        // The rename replaces any file at `to` in one step, so `to` holds either the earlier file
        // or the whole checked copy. Syncing the directory afterwards makes the rename itself
        // durable.
        std::filesystem::rename(partial, to);
        posix::SyncDirectoryOf(to);
    } catch (...) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing over the fault being
        // rethrown.
        std::filesystem::remove(partial, ignored);
        throw;
    }
}

} // namespace mirelo::ranking
