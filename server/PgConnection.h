#pragma once

// One PostgreSQL connection through libpq. A connection that dropped (the
// database restarted) is reset before the next statement.

#include <string>

#include "SqlConnection.h"

struct pg_conn;

namespace morvessa::server {

class PgConnection : public SqlConnection {
public:
    // A "postgresql://…" URI or key=value string; throws StorageError.
    explicit PgConnection(const std::string& conninfo);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    std::vector<SqlRow> Run(const std::string& sql, const std::vector<SqlValue>& params = {}) override;
    std::int64_t Changes() override { return changes_; }
    void BeginWrite() override;
    void LockForMigration() override;
    const char* SerialKey() const override { return "BIGSERIAL PRIMARY KEY"; }

private:
    pg_conn* conn_ = nullptr;
    std::int64_t changes_ = 0;
    bool inTransaction_ = false;
};

}  // namespace morvessa::server
