#include "RankingStore.h"

#include "Schema.h"
#include "SecretFile.h"
#include "ops/Metrics.h"
#include "rules/NameRules.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>

namespace mirelo::ranking {

namespace {

// Entries registered before `now` less the tags' lifetime forget their network.
void ForgetOldNetworks(Connection &connection, std::int64_t now) {
    const std::int64_t lifetime = std::chrono::seconds(kNetworkTagLifetime).count();
    Use(connection.Prepared("UPDATE entries SET network = NULL WHERE network IS NOT NULL AND registered_at < ?1"))
        .Bind(1, now - lifetime)
        .Step();
}

} // namespace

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
    ForgetOldNetworks(*writer_, std::time(nullptr));
    reader_ = std::make_unique<Connection>(file);
    IndexLookalikes();
    const std::lock_guard lock(readerMutex_);
    RebuildRanks();
}

void RankingStore::IndexLookalikes() {
    Use names(writer_->Prepared("SELECT board, name FROM entries"));
    while (names.Step() == SQLITE_ROW) {
        const std::string name = names.Text(1);
        lookalikes_.Add(static_cast<Board>(names.Int(0)), LookalikeKey(name), name);
    }
}

RankingStore::~RankingStore() = default;

std::int64_t RankingStore::LastModeration() {
    // The entries' last id is read too, though unused (one step down their b-tree): a
    // page answered from the index still fails, as /healthz does, when the database
    // has lost its rows.
    Use last(reader_->Prepared("SELECT (SELECT max(id) FROM moderation_log), (SELECT max(id) FROM entries)"));
    last.Step();
    return last.Int(0); // 0 when nothing was ever logged
}

void RankingStore::FollowModeration() {
    // The hide and unhide commands are the only writers besides this store, and each
    // of their changes adds a line to the log (ids only grow: lines are never removed).
    if (LastModeration() != moderationSeen_) RebuildRanks();
}

void RankingStore::RebuildRanks() {
    const std::lock_guard commits(commitMutex_);
    // The log's end first: a change logged after it and already in the rows read next
    // only makes the next use rebuild again.
    moderationSeen_ = LastModeration();
    std::vector<RankIndex::Row> rows;
    Use visible(reader_->Prepared("SELECT board, score, id FROM entries WHERE hidden = 0"));
    while (visible.Step() == SQLITE_ROW)
        rows.push_back({static_cast<Board>(visible.Int(0)), static_cast<std::int32_t>(visible.Int(1)), visible.Int(2)});
    const std::lock_guard lock(ranksMutex_);
    ranks_.Assign(rows);
}

int RankingStore::RankOf(Board board, std::int32_t score) {
    const std::lock_guard lock(readerMutex_);
    FollowModeration();
    const std::lock_guard ranks(ranksMutex_);
    return static_cast<int>(ranks_.AtMost(board, score)) + 1;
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
    FollowModeration();
    Use entry(reader_->Prepared("SELECT name, score, registered_at FROM entries "
                                "WHERE id = ?1 AND board = ?2 AND hidden = 0"));
    entry.Bind(1, id).Bind(2, board);
    if (entry.Step() != SQLITE_ROW) return std::nullopt;
    const auto score = static_cast<std::int32_t>(entry.Int(1));
    const std::lock_guard ranks(ranksMutex_);
    const auto before = ranks_.Before({board, score, id});
    return RankedEntry{id, static_cast<int>(before) + 1, entry.Text(0), score, entry.Int(2)};
}

// One registration waiting in the queue; its thread reads the outcome once done.
struct RankingStore::Pending {
    const FormClaim &claim;
    const std::string &name;
    std::string lookalikeKey;
    std::int64_t registeredAt;
    const std::optional<NetworkTag> &network;
    bool done = false;
    Registration result{};
    std::exception_ptr fault{};
    // What a stored registration changes in the ranks, once its batch is committed.
    std::optional<RankIndex::Row> replaced{};
    std::optional<RankIndex::Row> stored{};
    bool newName = false; // added to the look-alikes, taken out again if the commit fails
};

Registration RankingStore::Register(const FormClaim &claim, const std::string &name, std::int64_t registeredAt,
                                    const std::optional<NetworkTag> &network) {
    // The key is computed here, not while the others wait for the commit.
    Pending mine{.claim = claim,
                 .name = name,
                 .lookalikeKey = LookalikeKey(name),
                 .registeredAt = registeredAt,
                 .network = network};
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

Registration RankingStore::RegisterOne(Pending &pending) {
    const FormClaim &claim = pending.claim;
    {
        Use used(writer_->Prepared("SELECT 1 FROM used_forms WHERE nonce = ?1"));
        if (used.Bind(1, claim.nonce).Step() == SQLITE_ROW) return {Registration::Outcome::FormUsed, std::nullopt};
    }
    if (lookalikes_.LooksLikeAnother(claim.board, pending.lookalikeKey, pending.name))
        return {Registration::Outcome::LooksLikeAnother, std::nullopt};
    // A better time takes the place of the name's row, unless it is hidden; the unique
    // index on (board, name) keeps one row per name whatever happens, and a row that
    // stays makes the insert change nothing.
    {
        Use replaced(writer_->Prepared(
            "DELETE FROM entries WHERE board = ?1 AND name = ?2 AND score > ?3 AND hidden = 0 RETURNING score, id"));
        replaced.Bind(1, claim.board).Bind(2, pending.name).Bind(3, claim.score);
        while (replaced.Step() == SQLITE_ROW)
            pending.replaced = {claim.board, static_cast<std::int32_t>(replaced.Int(0)), replaced.Int(1)};
    }
    {
        Use insert(writer_->Prepared("INSERT INTO entries (board, score, name, registered_at, network) "
                                     "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (board, name) DO NOTHING"));
        insert.Bind(1, claim.board).Bind(2, claim.score).Bind(3, pending.name).Bind(4, pending.registeredAt);
        if (pending.network) insert.Bind(5, *pending.network); // unbound: NULL
        insert.Step();
    }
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
    pending.stored = {claim.board, claim.score, id};
    pending.newName = lookalikes_.Add(claim.board, pending.lookalikeKey, pending.name);
    return {Registration::Outcome::Stored, id};
}

void RankingStore::CommitBatch(const std::vector<Pending *> &batch) {
    std::unique_lock commits(commitMutex_, std::defer_lock);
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
                pending->replaced.reset();
                pending->stored.reset();
                if (std::exchange(pending->newName, false))
                    lookalikes_.Remove(pending->claim.board, pending->lookalikeKey, pending->name);
                Execute(writer_->db, "ROLLBACK TO registration; RELEASE registration");
            }
        }
        // A form that ran out can no longer be posted: its nonce need not be kept. A
        // minute's margin covers a form checked just before it ran out.
        std::int64_t now = 0;
        for (const Pending *pending : batch)
            now = std::max(now, pending->registeredAt);
        Use(writer_->Prepared("DELETE FROM used_forms WHERE expires < ?1")).Bind(1, now - 60).Step();
        ForgetOldNetworks(*writer_, now);
        commits.lock();
        Execute(writer_->db, "COMMIT");
    } catch (...) {
        sqlite3_exec(writer_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        for (Pending *pending : batch) {
            if (pending->newName) lookalikes_.Remove(pending->claim.board, pending->lookalikeKey, pending->name);
            pending->result = Registration{};
            if (!pending->fault) pending->fault = std::current_exception();
        }
        NoteCommit(false);
        return;
    }
    // A registration undone by a fault of the database (a full or read-only disk)
    // counts as a failed commit, though the others went through.
    NoteCommit(std::none_of(batch.begin(), batch.end(), [](const Pending *pending) { return pending->fault; }));
    // In the order they were decided: a name's second registration in the batch
    // replaces the row its first one stored.
    const std::lock_guard ranks(ranksMutex_);
    for (const Pending *pending : batch) {
        if (pending->replaced) ranks_.Remove(*pending->replaced);
        if (pending->stored) ranks_.Add(*pending->stored);
    }
}

void RankingStore::NoteCommit(bool succeeded) {
    commitFailed_.store(!succeeded);
    if (!succeeded) metrics::CountFailedCommit();
}

bool RankingStore::IntegrityOk() {
    const std::lock_guard lock(readerMutex_);
    Use check(reader_->Prepared("PRAGMA integrity_check"));
    return check.Step() == SQLITE_ROW && check.Text(0) == "ok";
}

} // namespace mirelo::ranking
