#pragma once

// One SQLite connection in WAL mode: readers of other processes never wait for
// the writer, and a crash never leaves half a transaction.

#include <string>
#include <unordered_map>

#include "SqlConnection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace morvessa::server {

class SqliteConnection : public SqlConnection {
public:
    // Opens or creates the file; throws StorageError.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::vector<SqlRow> Run(const std::string& sql, const std::vector<SqlValue>& params = {}) override;
    std::int64_t Changes() override;
    void BeginWrite() override;
    void LockForMigration() override {}  // BEGIN IMMEDIATE already excludes other writers
    const char* SerialKey() const override { return "INTEGER PRIMARY KEY"; }

    // "wal" once opened; for the tests.
    std::string JournalMode();

private:
    sqlite3_stmt* Prepare(const std::string& sql);
    [[noreturn]] void Fail(const std::string& what);

    sqlite3* db_ = nullptr;
    // Statements are prepared once per text: the server runs the same few.
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace morvessa::server
