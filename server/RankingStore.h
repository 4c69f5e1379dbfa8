#pragma once
// The rankings on disk: one SQLite database in WAL mode with synchronous=FULL, so a
// registration that has been answered survives a crash of the service or the machine.
// Every statement is prepared with bound parameters.
#include "FormToken.h"
#include "ReportCheck.h"

#include <sqlite3.h>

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

// A fault of the database; its text is for the service's log, never for a page.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RankedEntry {
    std::int64_t id = 0;
    int rank = 0;
    std::string name;
    std::int32_t score = 0;
    std::int64_t registeredAt = 0; // Unix time, seconds
};

// The outcome of a registration: the new entry's id, or that its form was used before.
struct Registration {
    std::optional<std::int64_t> id;
    bool AlreadyUsed() const { return !id; }
};

class RankingStore {
public:
    // Opens (or creates) the database and its tables, and its form secret.
    explicit RankingStore(const std::filesystem::path &file);
    ~RankingStore();
    RankingStore(const RankingStore &) = delete;
    RankingStore &operator=(const RankingStore &) = delete;

    const Secret &FormSecret() const { return secret_; }

    // The rank a new entry with this score would take: after every entry as good or better.
    int RankOf(Board board, std::int32_t score);

    // The best `limit` entries by time, ties by earlier registration.
    std::vector<RankedEntry> Top(Board board, int limit);

    // The entry and its rank, when it belongs to that board.
    std::optional<RankedEntry> Entry(Board board, std::int64_t id);

    // Stores one entry, on disk before it returns; a nonce already stored registers nothing.
    // Registrations that arrive together share one commit, so they share its wait for
    // the disk.
    Registration Register(const FormClaim &claim, const std::string &name, std::int64_t registeredAt);

    // PRAGMA integrity_check gives "ok".
    bool IntegrityOk();

    // The file at the database's path answers a read, through a connection of its own:
    // false when it is gone, unreadable or damaged.
    bool AnswersRead();

private:
    struct Connection;
    struct Pending;
    void CommitBatch(const std::vector<Pending *> &batch);

    std::unique_ptr<Connection> reader_;
    std::unique_ptr<Connection> writer_; // used by the thread that commits, one at a time
    std::mutex readerMutex_;
    std::mutex queueMutex_;
    std::condition_variable committed_;
    std::vector<Pending *> queue_;
    bool committing_ = false;
    Secret secret_{};
};

} // namespace mirelo::ranking
