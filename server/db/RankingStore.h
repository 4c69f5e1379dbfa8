#pragma once
// The rankings on disk: one SQLite database in WAL mode with synchronous=FULL, so a
// registration that has been answered survives a crash of the service or the machine.
// Every statement is prepared with bound parameters. Each name holds one row per
// board, its best time.
#include "Database.h"
#include "NetworkTag.h"
#include "RankIndex.h"
#include "rules/FormToken.h"
#include "rules/LookalikeIndex.h"
#include "rules/ReportCheck.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelo::ranking {

struct RankedEntry {
    std::int64_t id = 0;
    int rank = 0;
    std::string name;
    std::int32_t score = 0;
    std::int64_t registeredAt = 0; // Unix time, seconds
};

// The outcome of a registration. Only a stored one uses up its form.
struct Registration {
    enum class Outcome {
        Stored,           // a new row, or the name's row with a better time
        FormUsed,         // the form registered before
        NameHoldsBetter,  // the name holds this time or a better one on the board
        NameHidden,       // the name's row on the board is hidden: it may not register there
        LooksLikeAnother, // the board has no row of the name, but one of a name that reads the same
    };
    Outcome outcome = Outcome::FormUsed;
    std::optional<std::int64_t> id; // the stored row
    bool AlreadyUsed() const { return outcome == Outcome::FormUsed; }
};

class RankingStore {
public:
    // Opens (or creates) the database and brings it to the current schema; takes the
    // form secret from its file (default: DefaultSecretFile), which a database of the
    // first version hands its own secret to before the upgrade drops it.
    explicit RankingStore(const std::filesystem::path &file,
                          const std::optional<std::filesystem::path> &secretFile = std::nullopt);
    ~RankingStore();
    RankingStore(const RankingStore &) = delete;
    RankingStore &operator=(const RankingStore &) = delete;

    const Secret &FormSecret() const { return secret_; }

    // Hidden rows are on no page and in no rank. Ranks come from an index in memory,
    // kept by the registrations this store commits and rebuilt from the database when
    // the moderation log shows that an operator hid or showed entries meanwhile.

    // The rank a new entry with this score would take: after every entry as good or better.
    int RankOf(Board board, std::int32_t score);

    // The best `limit` entries by time, ties by earlier registration.
    std::vector<RankedEntry> Top(Board board, int limit);

    // The entry and its rank, when it belongs to that board.
    std::optional<RankedEntry> Entry(Board board, std::int64_t id);

    // Stores the name's time, on disk before it returns: a new row, or in place of the
    // name's row on that board when it is better (the row then gets a new id, rank and
    // date). A form whose nonce was used registers nothing, an equal or worse time
    // stores nothing, and neither does a new name that reads like one of the board's.
    // Registrations that arrive together share one commit, so they share its wait for
    // the disk; each is decided in order, on its own. A stored row keeps the network's
    // tag until kNetworkTagLifetime has passed.
    Registration Register(const FormClaim &claim, const std::string &name, std::int64_t registeredAt,
                          const std::optional<NetworkTag> &network = std::nullopt);

    // PRAGMA integrity_check gives "ok".
    bool IntegrityOk();

    // The last commit of registrations failed (a full or read-only disk, a damaged
    // file): true until one succeeds.
    bool LastCommitFailed() const { return commitFailed_.load(); }

private:
    struct Pending;
    void CommitBatch(const std::vector<Pending *> &batch);
    void NoteCommit(bool succeeded);
    Registration RegisterOne(Pending &pending);
    // With readerMutex_ held.
    std::int64_t LastModeration();
    void FollowModeration();
    void RebuildRanks();
    void IndexLookalikes();

    std::unique_ptr<Connection> reader_;
    std::unique_ptr<Connection> writer_; // used by the thread that commits, one at a time
    std::mutex readerMutex_;
    std::int64_t moderationSeen_ = 0; // the last line of the moderation log the ranks know of; readerMutex_
    // Held from a commit until the index has its changes, and by a rebuild: a rebuild
    // reads the database between commits, never between a commit and its changes.
    std::mutex commitMutex_;
    RankIndex ranks_;
    LookalikeIndex lookalikes_; // read and changed only by the thread that commits
    std::mutex ranksMutex_;
    std::mutex queueMutex_;
    std::condition_variable committed_;
    std::vector<Pending *> queue_;
    bool committing_ = false;
    std::atomic<bool> commitFailed_{false};
    Secret secret_{};
};

} // namespace mirelo::ranking
