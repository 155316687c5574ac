#include "SqliteConnection.h"

#include <cctype>

#include <sqlite3.h>

#include "Storage.h"

namespace morvessa::server {
namespace {

// The queries are written with PostgreSQL's $N; SQLite reads ?N the same way.
std::string NumberedParameters(const std::string& sql) {
    std::string out = sql;
    // A $ before a digit changes inside quoted literals too, so such text belongs in a parameter.
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
    return out;
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
    // With NOMUTEX SQLite does not guard the connection, so two threads must not use it at once. A
    // failed open can still leave a handle to close.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("cannot open " + path + ": " + why);
    }
    // Another server process on the same file waits for the lock instead of failing.
    sqlite3_busy_timeout(db_, 5000);
    if (JournalMode() != "wal") {
        Run("PRAGMA journal_mode = WAL");
        if (JournalMode() != "wal") Fail("cannot switch " + path + " to WAL mode");
    }
    // In WAL mode NORMAL loses no committed transaction on a crash of the
    // process, only possibly the last ones on a power cut.
    Run("PRAGMA synchronous = NORMAL");
    // This setting is per connection, and ON DELETE CASCADE does nothing without it.
    Run("PRAGMA foreign_keys = ON");
}

SqliteConnection::~SqliteConnection() {
    // Statements go first, since sqlite3_close refuses while one is left.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void SqliteConnection::Fail(const std::string& what) { throw StorageError(what + ": " + sqlite3_errmsg(db_)); }

sqlite3_stmt* SqliteConnection::Prepare(const std::string& sql) {
    if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, NumberedParameters(sql).c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK)
        Fail("cannot prepare \"" + sql + "\"");
    // Kept under the caller's text until the connection closes, so changing values belong in
    // params, not in sql.
    statements_.emplace(sql, statement);
    return statement;
}

std::vector<SqlRow> SqliteConnection::Run(const std::string& sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt* statement = Prepare(sql);
    // Runs on exceptions too. An unreset statement could hold its read open, and old bindings
    // would carry over to the next run.
    struct Reset {
        sqlite3_stmt* s;
        ~Reset() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{statement};
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&params[i]))
            rc = sqlite3_bind_int64(statement, index, *number);
        else {
            const std::string& text = std::get<std::string>(params[i]);
            rc = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) Fail("cannot bind parameter " + std::to_string(index));
    }
    std::vector<SqlRow> rows;
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) Fail("\"" + sql + "\" failed");
        SqlRow row;
        const int columns = sqlite3_column_count(statement);
        for (int col = 0; col < columns; ++col) {
            if (sqlite3_column_type(statement, col) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
                continue;
            }
            // Text is fetched before its length: the first call converts a number, 42 to "42", and
            // the byte count is then that of the text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, col));
            row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, col))));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Statements other than INSERT, UPDATE and DELETE leave this count as it was.
std::int64_t SqliteConnection::Changes() { return sqlite3_changes64(db_); }

// IMMEDIATE takes the write lock now, waiting up to the 5000 ms set in the constructor; a plain
// BEGIN would take it only at the first write.
void SqliteConnection::BeginWrite() { Run("BEGIN IMMEDIATE"); }

std::string SqliteConnection::JournalMode() {
    auto rows = Run("PRAGMA journal_mode");
    return rows.empty() || !rows[0].at(0) ? "" : *rows[0][0];
}

}  // namespace morvessa::server
