/*
 * Sends SQL to PostgreSQL through one libpq connection and returns the rows as text. The other
 * methods go through Run, which also keeps the changed-row count and clears the transaction flag.
 * That flag decides whether a dropped connection may be renewed, so a transaction has to be opened
 * with BeginWrite.
 */
#include "PgConnection.h"

#include <libpq-fe.h>

#include "Storage.h"

namespace morvessa::server {

PgConnection::PgConnection(const std::string& conninfo) {
    conn_ = PQconnectdb(conninfo.c_str());
    // PQstatus and PQfinish accept a null connection. The message is copied first because PQfinish
    // frees it.
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
        PQfinish(conn_);
        conn_ = nullptr;
        throw StorageError("cannot connect to PostgreSQL: " + why);
    }
    // Notices (e.g. "relation already exists, skipping") are not errors.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() { PQfinish(conn_); }

std::vector<SqlRow> PgConnection::Run(const std::string& sql, const std::vector<SqlValue>& params) {
    // Outside a transaction a dropped connection can be renewed safely; inside
    // one the transaction is lost and the caller must see the failure.
    if (PQstatus(conn_) != CONNECTION_OK && !inTransaction_) PQreset(conn_);
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const SqlValue& p : params)
        texts.push_back(std::holds_alternative<std::int64_t>(p) ? std::to_string(std::get<std::int64_t>(p))
                                                                : std::get<std::string>(p));
    // Pointers are taken only once texts is complete, since growing it could move the strings.
    std::vector<const char*> values;
    for (const std::string& t : texts) values.push_back(t.c_str());

    PGresult* result = PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0);
    struct Clear {
        PGresult* r;
        ~Clear() { PQclear(r); }
    } clear{result};
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // Cleared on failure too, or a connection lost inside a transaction would never be reset.
        if (sql == "COMMIT" || sql == "ROLLBACK") inTransaction_ = false;
        throw StorageError("\"" + sql + "\" failed: " + PQerrorMessage(conn_));
    }
    if (sql == "COMMIT" || sql == "ROLLBACK") inTransaction_ = false;
    // The count comes as text, "3" for three rows, and is empty for statements such as BEGIN,
    // which gives 0.
    const char* tuples = PQcmdTuples(result);
    changes_ = tuples && *tuples ? std::stoll(tuples) : 0;

    std::vector<SqlRow> rows;
    const int n = PQntuples(result);
    const int columns = PQnfields(result);
    for (int r = 0; r < n; ++r) {
        SqlRow row;
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c))
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(std::string(PQgetvalue(result, r, c), static_cast<std::size_t>(PQgetlength(result, r, c))));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void PgConnection::BeginWrite() {
    Run("BEGIN");
    // Set only after BEGIN succeeded, so Run can still renew a dropped connection before it.
    inTransaction_ = true;
}

// The lock ends with the transaction, so nothing unlocks it.
void PgConnection::LockForMigration() {
    // Any fixed key: every server of this game takes the same one.
    Run("SELECT pg_advisory_xact_lock(7361524)");
}

}  // namespace morvessa::server
