/*
 * Wraps the SQLite C API. Connection opens the file and caches Statements keyed by their SQL
 * pointer. Use binds and steps one statement and resets it when it leaves scope. Execute runs SQL
 * without parameters. Every failure becomes a StoreError.
 */
#include "Database.h"

namespace mirelo::ranking {

namespace {

std::string ErrorOf(sqlite3_stmt *statement) { return sqlite3_errmsg(sqlite3_db_handle(statement)); }

} // namespace

Statement::Statement(sqlite3 *db, const char *sql) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
        throw StoreError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
}

Statement::~Statement() { sqlite3_finalize(statement_); }

// Resetting and clearing here leave a cached statement with no pending row or old parameter for
// its next Use, even when a bind or step threw.
Use::~Use() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

Use &Use::Bind(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(statement_, index, value));
    return *this;
}

Use &Use::Bind(int index, const std::string &text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the string may be gone before Step.
    Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
}

Use &Use::BindBlob(int index, const std::uint8_t *bytes, std::size_t size) {
    Check(sqlite3_bind_blob(statement_, index, bytes, static_cast<int>(size), SQLITE_TRANSIENT));
    return *this;
}

int Use::Step() {
    const int result = sqlite3_step(statement_);
    if (result != SQLITE_ROW && result != SQLITE_DONE) throw StoreError("step failed: " + ErrorOf(statement_));
    return result;
}

std::int64_t Use::Int(int column) { return sqlite3_column_int64(statement_, column); }

std::vector<std::uint8_t> Use::Blob(int column) {
    // SQLite returns a null pointer for a NULL or zero-length blob; both give an empty vector.
    const auto *bytes = static_cast<const std::uint8_t *>(sqlite3_column_blob(statement_, column));
    return bytes ? std::vector<std::uint8_t>(bytes, bytes + sqlite3_column_bytes(statement_, column))
                 : std::vector<std::uint8_t>();
}

std::string Use::Text(int column) {
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
    // The length comes from sqlite3_column_bytes, not a terminating zero, so text that holds zero
    // bytes is kept whole.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

void Use::Check(int result) {
    if (result != SQLITE_OK) throw StoreError("bind failed: " + ErrorOf(statement_));
}

void Execute(sqlite3 *db, const char *sql) {
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw StoreError("cannot run \"" + std::string(sql).substr(0, 40) + "\": " + text);
    }
}

Connection::Connection(const std::filesystem::path &file, Missing missing) {
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (missing == Missing::Create ? SQLITE_OPEN_CREATE : 0);
    const int result = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    // On failure SQLite may still hand back a handle; it carries the message and must be closed.
    if (result != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(result);
        sqlite3_close(db);
        db = nullptr;
        throw StoreError("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db, 5000);
    try {
        Execute(db, "PRAGMA journal_mode=WAL");
        // Every commit reaches the disk before the registration is answered.
        Execute(db, "PRAGMA synchronous=FULL");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
}

Connection::~Connection() {
    // Statements are finalized before the close, since sqlite3_close refuses a connection that
    // still has unfinalized statements.
    statements.clear();
    sqlite3_close(db);
}

Statement &Connection::Prepared(const char *sql) {
    // The map compares pointers, not text. A caller must pass SQL whose storage outlives the
    // connection, such as a literal or a static string. Equal text at another address is prepared
    // again.
    auto found = statements.find(sql);
    if (found == statements.end()) found = statements.emplace(sql, std::make_unique<Statement>(db, sql)).first;
    return *found->second;
}

} // namespace mirelo::ranking
