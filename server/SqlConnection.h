#pragma once

// The little a storage back-end needs from a SQL database: run one statement
// with positional parameters ($1, $2, …) and read the rows back as text.
// SqliteConnection and PgConnection implement it; SqlStorage holds the
// queries, written once in the SQL both dialects share.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace morvessa::server {

using SqlValue = std::variant<std::int64_t, std::string>;
// One row; a NULL column is nullopt.
using SqlRow = std::vector<std::optional<std::string>>;

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    // Runs one statement; throws StorageError.
    virtual std::vector<SqlRow> Run(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    // Rows the last INSERT/UPDATE/DELETE changed.
    virtual std::int64_t Changes() = 0;
    // Opens a transaction that holds the write lock from its start, so two
    // writers never both read the old row and then both write.
    virtual void BeginWrite() = 0;
    // Held for the migrations, so two servers starting together do not both
    // apply the same step. Called inside a BeginWrite transaction.
    virtual void LockForMigration() = 0;
    // A dialect's spelling of an auto-numbered 64-bit key column.
    virtual const char* SerialKey() const = 0;
};

}  // namespace morvessa::server
