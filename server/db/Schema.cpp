#include "Schema.h"

#include "levels/LevelCount.h"
#include "rules/NameRules.h"

#include <ctime>
#include <string>

namespace mirelo::ranking {

namespace {

bool HasTable(sqlite3 *db, const char *name) {
    Statement statement(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    Use find(statement);
    return find.Bind(1, std::string(name)).Step() == SQLITE_ROW;
}

// Version 2: one row per name and board (names NFC and trimmed); the nonces of used
// forms in a table of their own, kept until the form runs out, so a form registers
// once even when a better time of its name later replaces its row; no secret. A
// board is one of the time report's entries.
const std::string kVersion2 = R"sql(
CREATE TABLE entries (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    board INTEGER NOT NULL CHECK (board BETWEEN 0 AND )sql" +
                              std::to_string(levels::kTotalEntry) +
                              R"sql(),
    score INTEGER NOT NULL CHECK (score >= 0),
    name TEXT NOT NULL,
    registered_at INTEGER NOT NULL
) STRICT;
CREATE UNIQUE INDEX entries_by_name ON entries (board, name);
CREATE INDEX entries_by_time ON entries (board, score, id);
CREATE TABLE used_forms (
    nonce BLOB PRIMARY KEY,
    expires INTEGER NOT NULL
) STRICT, WITHOUT ROWID;
CREATE INDEX used_forms_by_expiry ON used_forms (expires);
)sql";

// Version 1 kept every registration as a row of its own, its form's nonce in it, and
// the form secret in a table `meta`. Each name keeps its best row (the earlier of
// equal times) under its normalized form; every nonce stays used until its form
// would have run out.
void FromVersion1(sqlite3 *db) {
    Execute(db, "DROP INDEX IF EXISTS entries_by_time; ALTER TABLE entries RENAME TO entries_version1");
    Execute(db, kVersion2.c_str());
    {
        Statement rows(db, "SELECT id, board, score, name, registered_at, form_nonce FROM entries_version1 "
                           "ORDER BY board, score, id");
        Statement insert(db, "INSERT INTO entries (id, board, score, name, registered_at) VALUES (?1, ?2, ?3, ?4, ?5) "
                             "ON CONFLICT (board, name) DO NOTHING");
        Statement used(db, "INSERT INTO used_forms (nonce, expires) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
        const std::int64_t lifetime = std::chrono::seconds(kFormLifetime).count();
        Use read(rows);
        while (read.Step() == SQLITE_ROW) {
            const std::string stored = read.Text(3);
            // A name that is nothing once normalized stays as it was: it must not
            // swallow the other such names.
            const std::optional<std::string> normalized = NormalizeName(stored);
            const std::string name = normalized && !normalized->empty() ? *normalized : stored;
            Use(insert)
                .Bind(1, read.Int(0))
                .Bind(2, read.Int(1))
                .Bind(3, read.Int(2))
                .Bind(4, name)
                .Bind(5, read.Int(4))
                .Step();
            const std::vector<std::uint8_t> nonce = read.Blob(5);
            Use(used).BindBlob(1, nonce.data(), nonce.size()).Bind(2, read.Int(4) + lifetime).Step();
        }
    }
    // Ids go on after the highest ever given, dropped rows' included. The secret's
    // bytes are overwritten, not left in a free page for a copy of the file to carry
    // (Debian's SQLite does so by default; others need asking).
    Execute(db, "DELETE FROM sqlite_sequence WHERE name = 'entries';"
                "UPDATE sqlite_sequence SET name = 'entries' WHERE name = 'entries_version1';"
                "DROP TABLE entries_version1; PRAGMA secure_delete = ON; DROP TABLE IF EXISTS meta");
}

// Version 3: moderation. A hidden row shows on no page and counts in no rank, and
// keeps its name from registering on its board; each change is logged with its time
// and reason (the row's name and board too, which outlive a row replaced later).
constexpr const char *kVersion3 = R"sql(
ALTER TABLE entries ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0 CHECK (hidden IN (0, 1));
DROP INDEX entries_by_time;
CREATE INDEX entries_by_time ON entries (board, hidden, score, id);
CREATE TABLE moderation_log (
    id INTEGER PRIMARY KEY,
    at INTEGER NOT NULL,
    entry_id INTEGER NOT NULL,
    board INTEGER NOT NULL,
    name TEXT NOT NULL,
    action TEXT NOT NULL CHECK (action IN ('hide', 'unhide')),
    reason TEXT NOT NULL
) STRICT;
)sql";

// Rows stored before the rules of names that break them (blank names, marks drawn
// over other rows) are hidden, each with its log line; an operator may show one again.
void FromVersion2(sqlite3 *db, std::int64_t now) {
    Execute(db, kVersion3);
    Statement rows(db, "SELECT id, board, name FROM entries");
    Statement hide(db, "UPDATE entries SET hidden = 1 WHERE id = ?1");
    Statement log(db, "INSERT INTO moderation_log (at, entry_id, board, name, action, reason) "
                      "VALUES (?1, ?2, ?3, ?4, 'hide', 'at the upgrade: the name breaks the rules of names')");
    Use read(rows);
    while (read.Step() == SQLITE_ROW) {
        const std::string name = read.Text(2);
        if (!FaultOfStoredName(name)) continue;
        Use(hide).Bind(1, read.Int(0)).Step();
        Use(log).Bind(1, now).Bind(2, read.Int(0)).Bind(3, read.Int(1)).Bind(4, name).Step();
    }
}

// Version 4: each entry keeps the network it was registered from as a keyed hash for a
// while (NULL once cleared, and for older entries); one line of the moderation log may
// stand for all the entries a selection matched (entry_id, board and name NULL, the
// selection and the count given).
constexpr const char *kVersion4 = R"sql(
ALTER TABLE entries ADD COLUMN network BLOB;
CREATE INDEX entries_by_network_age ON entries (registered_at) WHERE network IS NOT NULL;
CREATE TABLE moderation_log_version4 (
    id INTEGER PRIMARY KEY,
    at INTEGER NOT NULL,
    entry_id INTEGER,
    board INTEGER,
    name TEXT,
    action TEXT NOT NULL CHECK (action IN ('hide', 'unhide')),
    reason TEXT NOT NULL,
    selection TEXT,
    entries INTEGER NOT NULL DEFAULT 1
) STRICT;
INSERT INTO moderation_log_version4 (id, at, entry_id, board, name, action, reason)
    SELECT id, at, entry_id, board, name, action, reason FROM moderation_log;
DROP TABLE moderation_log;
ALTER TABLE moderation_log_version4 RENAME TO moderation_log;
)sql";

} // namespace

int SchemaVersionOf(sqlite3 *db) {
    Statement statement(db, "PRAGMA user_version");
    Use read(statement);
    read.Step();
    const auto version = static_cast<int>(read.Int(0));
    if (version != 0) return version;
    return HasTable(db, "entries") ? 1 : 0;
}

std::optional<Secret> SecretInDatabase(sqlite3 *db) {
    if (!HasTable(db, "meta")) return std::nullopt;
    Statement statement(db, "SELECT value FROM meta WHERE name = 'form_secret'");
    Use read(statement);
    if (read.Step() != SQLITE_ROW) return std::nullopt;
    const std::vector<std::uint8_t> bytes = read.Blob(0);
    Secret secret{};
    if (bytes.size() != secret.size()) return std::nullopt;
    std::copy(bytes.begin(), bytes.end(), secret.begin());
    return secret;
}

void UpgradeSchema(sqlite3 *db) {
    Execute(db, "BEGIN IMMEDIATE");
    try {
        // Read under the write lock: another process may have upgraded it meanwhile.
        const int version = SchemaVersionOf(db);
        if (version > kSchemaVersion)
            throw StoreError("the database is of version " + std::to_string(version) +
                             ", newer than this mirelo-ranking knows (" + std::to_string(kSchemaVersion) + ")");
        if (version == 0) Execute(db, kVersion2.c_str());
        if (version == 1) FromVersion1(db);
        if (version <= 2) FromVersion2(db, std::time(nullptr));
        if (version <= 3) Execute(db, kVersion4);
        Execute(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
        Execute(db, "COMMIT");
        // Into the database file, and an empty log: none of the old pages stay behind.
        if (version != kSchemaVersion) Execute(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace mirelo::ranking
