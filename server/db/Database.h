#pragma once
// The SQLite plumbing the service and its commands share: a connection with the
// service's settings, prepared statements with bound parameters, and its faults.
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelo::ranking {

// A fault of the database; its text is for the service's log, never for a page.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement, kept for the connection's life.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() { return statement_; }

private:
    sqlite3_stmt *statement_ = nullptr;
};

// One use of a statement: resets it and clears its bindings when it ends, however
// it ends.
class Use {
public:
    explicit Use(Statement &statement) : statement_(statement.get()) {}
    ~Use();
    Use(const Use &) = delete;
    Use &operator=(const Use &) = delete;

    Use &Bind(int index, std::int64_t value);
    Use &Bind(int index, const std::string &text);
    Use &BindBlob(int index, const std::uint8_t *bytes, std::size_t size);
    template <std::size_t N>
    Use &Bind(int index, const std::array<std::uint8_t, N> &blob) {
        return BindBlob(index, blob.data(), N);
    }
    // SQLITE_ROW or SQLITE_DONE; any other result is a fault.
    int Step();
    std::int64_t Int(int column);
    std::vector<std::uint8_t> Blob(int column);
    std::string Text(int column);

private:
    void Check(int result);
    sqlite3_stmt *statement_;
};

// Runs statements without parameters; throws StoreError naming the first that failed.
void Execute(sqlite3 *db, const char *sql);

// A connection in WAL mode with synchronous=FULL (an answered commit is on the disk)
// that waits up to 5 s for a lock another connection or process holds.
struct Connection {
    enum class Missing { Create, Refuse };
    explicit Connection(const std::filesystem::path &file, Missing missing = Missing::Create);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The statement of this SQL text, prepared once.
    Statement &Prepared(const char *sql);
    std::int64_t Changes() const { return sqlite3_changes64(db); }

    sqlite3 *db = nullptr;
    std::map<const char *, std::unique_ptr<Statement>> statements;
};

} // namespace mirelo::ranking
