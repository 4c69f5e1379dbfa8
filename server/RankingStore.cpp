#include "RankingStore.h"

#include "Metrics.h"
#include "Schema.h"
#include "SecretFile.h"

#include <algorithm>
#include <chrono>

namespace mirelo::ranking {

RankingStore::RankingStore(const std::filesystem::path &file, const std::optional<std::filesystem::path> &secretFile) {
    // The secret stays the same across restarts, so a form shown before one still
    // registers after it. A new database is created only once the secret is settled:
    // a refused secret file leaves no empty database behind. An older database hands
    // the copy it holds to the file before the upgrade removes it; when both exist,
    // the file's is the one.
    const std::filesystem::path secretPath = secretFile.value_or(DefaultSecretFile(file));
    const bool newDatabase = !std::filesystem::exists(file);
    if (newDatabase) secret_ = LoadOrCreateSecret(secretPath);
    writer_ = std::make_unique<Connection>(file);
    if (!newDatabase) secret_ = LoadOrCreateSecret(secretPath, SecretInDatabase(writer_->db));
    UpgradeSchema(writer_->db);
    reader_ = std::make_unique<Connection>(file);
}

RankingStore::~RankingStore() = default;

int RankingStore::RankOf(Board board, std::int32_t score) {
    const std::lock_guard lock(readerMutex_);
    Use count(reader_->Prepared("SELECT count(*) FROM entries WHERE board = ?1 AND hidden = 0 AND score <= ?2"));
    count.Bind(1, board).Bind(2, score).Step();
    return static_cast<int>(count.Int(0)) + 1;
}

std::vector<RankedEntry> RankingStore::Top(Board board, int limit) {
    const std::lock_guard lock(readerMutex_);
    Use top(reader_->Prepared("SELECT id, name, score, registered_at FROM entries WHERE board = ?1 "
                              "AND hidden = 0 ORDER BY score, id LIMIT ?2"));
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
    Use entry(reader_->Prepared(
        "SELECT e.id, e.name, e.score, e.registered_at, "
        "(SELECT count(*) FROM entries o WHERE o.board = e.board AND o.hidden = 0 AND (o.score < e.score OR "
        "(o.score = e.score AND o.id <= e.id))) FROM entries e "
        "WHERE e.id = ?1 AND e.board = ?2 AND e.hidden = 0"));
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

Registration RankingStore::RegisterOne(const Pending &pending) {
    const FormClaim &claim = pending.claim;
    {
        Use used(writer_->Prepared("SELECT 1 FROM used_forms WHERE nonce = ?1"));
        if (used.Bind(1, claim.nonce).Step() == SQLITE_ROW) return {Registration::Outcome::FormUsed, std::nullopt};
    }
    // A better time takes the place of the name's row, unless it is hidden; the unique
    // index on (board, name) keeps one row per name whatever happens, and a row that
    // stays makes the insert change nothing.
    Use(writer_->Prepared("DELETE FROM entries WHERE board = ?1 AND name = ?2 AND score > ?3 AND hidden = 0"))
        .Bind(1, claim.board)
        .Bind(2, pending.name)
        .Bind(3, claim.score)
        .Step();
    Use(writer_->Prepared("INSERT INTO entries (board, score, name, registered_at) VALUES (?1, ?2, ?3, ?4) "
                          "ON CONFLICT (board, name) DO NOTHING"))
        .Bind(1, claim.board)
        .Bind(2, claim.score)
        .Bind(3, pending.name)
        .Bind(4, pending.registeredAt)
        .Step();
    if (writer_->Changes() == 0) {
        Use hidden(writer_->Prepared("SELECT hidden FROM entries WHERE board = ?1 AND name = ?2"));
        const bool isHidden = hidden.Bind(1, claim.board).Bind(2, pending.name).Step() == SQLITE_ROW && hidden.Int(0);
        return {isHidden ? Registration::Outcome::NameHidden : Registration::Outcome::NameHoldsBetter, std::nullopt};
    }
    const std::int64_t id = sqlite3_last_insert_rowid(writer_->db);
    Use(writer_->Prepared("INSERT INTO used_forms (nonce, expires) VALUES (?1, ?2)"))
        .Bind(1, claim.nonce)
        .Bind(2, claim.expires)
        .Step();
    return {Registration::Outcome::Stored, id};
}

void RankingStore::CommitBatch(const std::vector<Pending *> &batch) {
    try {
        Execute(writer_->db, "BEGIN IMMEDIATE");
        for (Pending *pending : batch) {
            Execute(writer_->db, "SAVEPOINT registration");
            try {
                pending->result = RegisterOne(*pending);
                Execute(writer_->db, "RELEASE registration");
            } catch (...) {
                // A failed registration undoes only itself; the others still commit.
                pending->fault = std::current_exception();
                Execute(writer_->db, "ROLLBACK TO registration; RELEASE registration");
            }
        }
        // A form that ran out can no longer be posted: its nonce need not be kept. A
        // minute's margin covers a form checked just before it ran out.
        std::int64_t now = 0;
        for (const Pending *pending : batch)
            now = std::max(now, pending->registeredAt);
        Use(writer_->Prepared("DELETE FROM used_forms WHERE expires < ?1")).Bind(1, now - 60).Step();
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
