#include "RankingStore.h"

#include "Metrics.h"

#include <algorithm>
#include <chrono>
#include <map>

namespace mirelo::ranking {

namespace {

constexpr const char *kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta (
    name TEXT PRIMARY KEY,
    value BLOB NOT NULL
) STRICT;
CREATE TABLE IF NOT EXISTS entries (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    board INTEGER NOT NULL CHECK (board BETWEEN 0 AND 5),
    score INTEGER NOT NULL CHECK (score >= 0),
    name TEXT NOT NULL,
    registered_at INTEGER NOT NULL,
    form_nonce BLOB NOT NULL UNIQUE
) STRICT;
CREATE INDEX IF NOT EXISTS entries_by_time ON entries (board, score, id);
)sql";

// One prepared statement, reset after each use.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() { return statement_; }

private:
    sqlite3_stmt *statement_ = nullptr;
};

// Resets a statement and clears its bindings when a use ends, however it ends.
class Use {
public:
    explicit Use(Statement &statement) : statement_(statement.get()) {}
    ~Use() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Use(const Use &) = delete;
    Use &operator=(const Use &) = delete;

    Use &Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    Use &Bind(int index, const std::string &text) {
        Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    template <std::size_t N>
    Use &Bind(int index, const std::array<std::uint8_t, N> &blob) {
        Check(sqlite3_bind_blob(statement_, index, blob.data(), static_cast<int>(N), SQLITE_TRANSIENT));
        return *this;
    }
    // SQLITE_ROW or SQLITE_DONE; any other result is a fault.
    int Step() {
        const int result = sqlite3_step(statement_);
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            throw StoreError(std::string("step failed: ") + sqlite3_errmsg(sqlite3_db_handle(statement_)));
        return result;
    }
    std::int64_t Int(int column) { return sqlite3_column_int64(statement_, column); }
    std::vector<std::uint8_t> Blob(int column) {
        const auto *bytes = static_cast<const std::uint8_t *>(sqlite3_column_blob(statement_, column));
        return bytes ? std::vector<std::uint8_t>(bytes, bytes + sqlite3_column_bytes(statement_, column))
                     : std::vector<std::uint8_t>();
    }
    std::string Text(int column) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }

private:
    void Check(int result) {
        if (result != SQLITE_OK)
            throw StoreError(std::string("bind failed: ") + sqlite3_errmsg(sqlite3_db_handle(statement_)));
    }
    sqlite3_stmt *statement_;
};

void Execute(sqlite3 *db, const char *sql) {
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown";
        sqlite3_free(message);
        throw StoreError("cannot run \"" + std::string(sql).substr(0, 40) + "\": " + text);
    }
}

} // namespace

struct RankingStore::Connection {
    explicit Connection(const std::filesystem::path &file) {
        const int result = sqlite3_open_v2(file.c_str(), &db,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (result != SQLITE_OK) {
            const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(result);
            sqlite3_close(db);
            throw StoreError("cannot open " + file.string() + ": " + message);
        }
        sqlite3_busy_timeout(db, 5000);
        Execute(db, "PRAGMA journal_mode=WAL");
        // Every commit reaches the disk before the registration is answered.
        Execute(db, "PRAGMA synchronous=FULL");
    }
    ~Connection() {
        statements.clear();
        sqlite3_close(db);
    }

    Statement &Prepared(const char *sql) {
        auto found = statements.find(sql);
        if (found == statements.end()) found = statements.emplace(sql, std::make_unique<Statement>(db, sql)).first;
        return *found->second;
    }

    sqlite3 *db = nullptr;
    std::map<const char *, std::unique_ptr<Statement>> statements;
};

RankingStore::RankingStore(const std::filesystem::path &file) {
    writer_ = std::make_unique<Connection>(file);
    Execute(writer_->db, kSchema);
    // The secret that signs the name forms stays the same across restarts, so a form
    // shown before one still registers after it.
    std::optional<std::vector<std::uint8_t>> stored;
    {
        Use read(writer_->Prepared("SELECT value FROM meta WHERE name = 'form_secret'"));
        if (read.Step() == SQLITE_ROW) stored = read.Blob(0);
    }
    if (stored && stored->size() == secret_.size()) {
        std::copy(stored->begin(), stored->end(), secret_.begin());
    } else {
        secret_ = NewSecret();
        Use write(writer_->Prepared("INSERT OR REPLACE INTO meta (name, value) VALUES ('form_secret', ?1)"));
        write.Bind(1, secret_).Step();
    }
    reader_ = std::make_unique<Connection>(file);
}

RankingStore::~RankingStore() = default;

int RankingStore::RankOf(Board board, std::int32_t score) {
    const std::lock_guard lock(readerMutex_);
    Use count(reader_->Prepared("SELECT count(*) FROM entries WHERE board = ?1 AND score <= ?2"));
    count.Bind(1, board).Bind(2, score).Step();
    return static_cast<int>(count.Int(0)) + 1;
}

std::vector<RankedEntry> RankingStore::Top(Board board, int limit) {
    const std::lock_guard lock(readerMutex_);
    Use top(reader_->Prepared("SELECT id, name, score, registered_at FROM entries WHERE board = ?1 "
                              "ORDER BY score, id LIMIT ?2"));
    top.Bind(1, board).Bind(2, limit);
    std::vector<RankedEntry> entries;
    while (top.Step() == SQLITE_ROW) {
        const int rank = static_cast<int>(entries.size()) + 1;
        entries.push_back({top.Int(0), rank, top.Text(1), static_cast<std::int32_t>(top.Int(2)),
                           static_cast<std::int64_t>(top.Int(3))});
    }
    return entries;
}

std::optional<RankedEntry> RankingStore::Entry(Board board, std::int64_t id) {
    const std::lock_guard lock(readerMutex_);
    Use entry(
        reader_->Prepared("SELECT e.id, e.name, e.score, e.registered_at, "
                          "(SELECT count(*) FROM entries o WHERE o.board = e.board AND (o.score < e.score OR "
                          "(o.score = e.score AND o.id <= e.id))) FROM entries e WHERE e.id = ?1 AND e.board = ?2"));
    entry.Bind(1, id).Bind(2, board);
    if (entry.Step() != SQLITE_ROW) return std::nullopt;
    return RankedEntry{entry.Int(0), static_cast<int>(entry.Int(4)), entry.Text(1),
                       static_cast<std::int32_t>(entry.Int(2)), entry.Int(3)};
}

// One registration waiting in the queue; its thread reads the outcome once done.
struct RankingStore::Pending {
    const FormClaim &claim;
    const std::string &name;
    std::int64_t registeredAt;
    bool done = false;
    Registration result;
    std::exception_ptr fault;
};

Registration RankingStore::Register(const FormClaim &claim, const std::string &name, std::int64_t registeredAt) {
    Pending mine{claim, name, registeredAt, false, Registration{}, nullptr};
    std::unique_lock lock(queueMutex_);
    queue_.push_back(&mine);
    while (!mine.done) {
        if (committing_) {
            committed_.wait(lock);
            continue;
        }
        // No commit under way: this thread commits everything queued, its own included.
        committing_ = true;
        std::vector<Pending *> batch;
        batch.swap(queue_);
        lock.unlock();
        const auto started = std::chrono::steady_clock::now();
        CommitBatch(batch);
        metrics::ObserveCommit(std::chrono::steady_clock::now() - started);
        lock.lock();
        for (Pending *pending : batch)
            pending->done = true;
        committing_ = false;
        committed_.notify_all();
    }
    if (mine.fault) std::rethrow_exception(mine.fault);
    return mine.result;
}

void RankingStore::CommitBatch(const std::vector<Pending *> &batch) {
    try {
        Execute(writer_->db, "BEGIN IMMEDIATE");
        for (Pending *pending : batch) {
            try {
                Use insert(writer_->Prepared("INSERT INTO entries (board, score, name, registered_at, form_nonce) "
                                             "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (form_nonce) DO NOTHING"));
                insert.Bind(1, pending->claim.board)
                    .Bind(2, pending->claim.score)
                    .Bind(3, pending->name)
                    .Bind(4, pending->registeredAt)
                    .Bind(5, pending->claim.nonce);
                insert.Step();
                // Nothing changed: the nonce, and so the form, was used before (maybe in this batch).
                if (sqlite3_changes(writer_->db) > 0) pending->result.id = sqlite3_last_insert_rowid(writer_->db);
            } catch (...) {
                // A failed statement undoes only itself; the others still commit.
                pending->fault = std::current_exception();
            }
        }
        Execute(writer_->db, "COMMIT");
    } catch (...) {
        sqlite3_exec(writer_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        for (Pending *pending : batch) {
            pending->result = Registration{};
            if (!pending->fault) pending->fault = std::current_exception();
        }
    }
}

bool RankingStore::IntegrityOk() {
    const std::lock_guard lock(readerMutex_);
    Use check(reader_->Prepared("PRAGMA integrity_check"));
    return check.Step() == SQLITE_ROW && check.Text(0) == "ok";
}

bool RankingStore::AnswersRead() {
    std::string file;
    {
        const std::lock_guard lock(readerMutex_);
        file = sqlite3_db_filename(reader_->db, "main");
    }
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owned(db, &sqlite3_close);
    return opened == SQLITE_OK && sqlite3_exec(db, "SELECT count(*) FROM (SELECT 1 FROM entries LIMIT 1)", nullptr,
                                               nullptr, nullptr) == SQLITE_OK;
}

} // namespace mirelo::ranking
