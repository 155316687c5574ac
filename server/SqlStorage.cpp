/*
 * Keeps accounts, tokens, transfer codes, saves, levels and events in SQL tables and brings the
 * schema up to date at start. Queries run through With, which lends a pooled connection to a
 * lambda and, for writes, wraps it in a transaction that an exception rolls back. A lambda must
 * use the connection it is given: calling another storage method from inside would wait for a
 * second connection, and with a pool of one that wait never ends.
 */
#include "SqlStorage.h"

#include <string>
#include <utility>

namespace morvessa::server {
namespace {

struct Migration {
    int version;
    std::vector<const char*> statements;  // "%SERIAL%" is the dialect's auto-numbered key
};

// Append only: a step that has shipped is never edited, a change is a new step.
const std::vector<Migration>& Migrations() {
    // Versions must rise down the list: LatestSchemaVersion takes the last entry, and Migrate
    // applies the steps in this order.
    static const std::vector<Migration> steps = {
        {1,
         {"CREATE TABLE accounts (id TEXT PRIMARY KEY, created_at BIGINT NOT NULL,"
          " save_counter BIGINT NOT NULL DEFAULT 0, save_version BIGINT NOT NULL DEFAULT 0)",
          "CREATE TABLE tokens (hash TEXT PRIMARY KEY,"
          " account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE, created_at BIGINT NOT NULL)",
          "CREATE INDEX tokens_by_account ON tokens(account_id)",
          "CREATE TABLE transfer_codes (account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
          " code_hash TEXT NOT NULL UNIQUE, expires_at BIGINT NOT NULL)",
          "CREATE TABLE saves (account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
          " data TEXT NOT NULL, played_time BIGINT NOT NULL, version BIGINT NOT NULL, updated_at BIGINT NOT NULL)"}},
        {2,
         {"CREATE TABLE levels (account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
          " level INTEGER NOT NULL, reached_at BIGINT NOT NULL)",
          "CREATE INDEX levels_by_rank ON levels(level DESC, reached_at, account_id)",
          "CREATE TABLE events (id %SERIAL%, account_id TEXT NOT NULL, received_at BIGINT NOT NULL,"
          " body TEXT NOT NULL)"}},
    };
    return steps;
}

std::string ForDialect(std::string sql, const SqlConnection& c) {
    const std::string mark = "%SERIAL%";
    // Only the first mark is replaced, so a statement can hold one such key.
    if (auto at = sql.find(mark); at != std::string::npos) sql.replace(at, mark.size(), c.SerialKey());
    return sql;
}

// NULL reads as 0, as for MAX over an empty table.
std::int64_t Int(const std::optional<std::string>& column) { return column ? std::stoll(*column) : 0; }

}  // namespace

int SqlStorage::LatestSchemaVersion() { return Migrations().back().version; }

// The return type is deduced, so this body must come before its uses. work has to return a value,
// because the result is held across COMMIT; lambdas with nothing to report return true.
template <class F>
auto SqlStorage::With(bool write, F&& work) {
    SqlConnection* c = nullptr;
    {
        // Waits without a time limit for an idle connection. The lock ends with this block, so
        // other threads can borrow while work runs.
        std::unique_lock lock(mutex_);
        returned_.wait(lock, [this] { return !idle_.empty(); });
        c = idle_.back();
        idle_.pop_back();
    }
    // Returns the connection on every way out, after COMMIT or ROLLBACK has been tried.
    struct GiveBack {
        SqlStorage* self;
        SqlConnection* c;
        ~GiveBack() {
            {
                std::lock_guard lock(self->mutex_);
                self->idle_.push_back(c);
            }
            self->returned_.notify_one();
        }
    } giveBack{this, c};
    if (!write) return work(*c);
    // Outside the try: if no transaction was opened, there is nothing to roll back.
    c->BeginWrite();
    try {
        auto result = work(*c);
        // Inside the try, so a failed COMMIT is followed by ROLLBACK and the connection does not
        // go back with a transaction still open.
        c->Run("COMMIT");
        return result;
    } catch (...) {
        try {
            c->Run("ROLLBACK");
        } catch (const StorageError&) {
            // The connection is gone; the transaction went with it.
        }
        throw;
    }
}

SqlStorage::SqlStorage(std::vector<std::unique_ptr<SqlConnection>> connections) : all_(std::move(connections)) {
    if (all_.empty()) throw StorageError("no database connection");
    for (auto& c : all_) idle_.push_back(c.get());
    // One transaction covers all the steps, so a failing statement leaves the schema as it was.
    With(true, [this](SqlConnection& c) {
        Migrate(c);
        return true;
    });
}

void SqlStorage::Migrate(SqlConnection& c) {
    // The lock comes before the version is read, so a server that waited here sees the steps the
    // other one committed.
    c.LockForMigration();
    c.Run("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, applied_at BIGINT NOT NULL)");
    const auto rows = c.Run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    const std::int64_t current = Int(rows.at(0).at(0));
    if (current > LatestSchemaVersion())
        throw StorageError("the database is at schema version " + std::to_string(current) +
                           ", newer than this server knows (" + std::to_string(LatestSchemaVersion()) + ")");
    for (const Migration& m : Migrations()) {
        // At version 1, step 1 is skipped and step 2 runs; a new database reads as 0 and gets
        // both.
        if (m.version <= current) continue;
        for (const char* statement : m.statements) c.Run(ForDialect(statement, c));
        c.Run("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, 0)", {std::int64_t{m.version}});
    }
}

int SqlStorage::SchemaVersion() {
    return With(false, [](SqlConnection& c) {
        return static_cast<int>(Int(c.Run("SELECT MAX(version) FROM schema_migrations").at(0).at(0)));
    });
}

// A taken id returns false with nothing written. If the token insert fails, the new account row is
// rolled back with it.
bool SqlStorage::CreateAccount(const std::string& id, const std::string& tokenHash, std::int64_t nowMicros) {
    return With(true, [&](SqlConnection& c) {
        if (!c.Run("SELECT 1 FROM accounts WHERE id = $1", {id}).empty()) return false;
        c.Run("INSERT INTO accounts (id, created_at) VALUES ($1, $2)", {id, nowMicros});
        c.Run("INSERT INTO tokens (hash, account_id, created_at) VALUES ($1, $2, $3)", {tokenHash, id, nowMicros});
        return true;
    });
}

std::optional<std::string> SqlStorage::AccountForToken(const std::string& tokenHash) {
    return With(false, [&](SqlConnection& c) -> std::optional<std::string> {
        auto rows = c.Run("SELECT account_id FROM tokens WHERE hash = $1", {tokenHash});
        if (rows.empty()) return std::nullopt;
        return rows[0].at(0);
    });
}

// account_id is the key, so a new code replaces the account's old one, which stops working.
void SqlStorage::SetTransferCode(const std::string& accountId, const std::string& codeHash,
                                 std::int64_t expiresAtMicros) {
    With(true, [&](SqlConnection& c) {
        c.Run("INSERT INTO transfer_codes (account_id, code_hash, expires_at) VALUES ($1, $2, $3)"
              " ON CONFLICT (account_id) DO UPDATE SET code_hash = excluded.code_hash,"
              " expires_at = excluded.expires_at",
              {accountId, codeHash, expiresAtMicros});
        return true;
    });
}

std::optional<std::string> SqlStorage::ClaimTransferCode(const std::string& codeHash, std::int64_t nowMicros,
                                                         const std::string& tokenHash) {
    return With(true, [&](SqlConnection& c) -> std::optional<std::string> {
        // Deleting first is what makes a code work once: of two claims racing
        // for it, only one gets the row back.
        auto rows = c.Run("DELETE FROM transfer_codes WHERE code_hash = $1 RETURNING account_id, expires_at",
                          {codeHash});
        // Expired codes of other accounts go too; nothing can use them.
        c.Run("DELETE FROM transfer_codes WHERE expires_at <= $1", {nowMicros});
        // Returning instead of throwing lets the deletions commit. The limit itself counts as
        // expired: with expires_at 1000, a claim at 999 works and one at 1000 does not.
        if (rows.empty() || Int(rows[0].at(1)) <= nowMicros) return std::nullopt;
        const std::string account = rows[0].at(0).value_or("");
        c.Run("INSERT INTO tokens (hash, account_id, created_at) VALUES ($1, $2, $3)",
              {tokenHash, account, nowMicros});
        return account;
    });
}

std::optional<SaveRecord> SqlStorage::LoadSave(const std::string& accountId) {
    return With(false, [&](SqlConnection& c) -> std::optional<SaveRecord> {
        auto rows = c.Run("SELECT data, played_time, version FROM saves WHERE account_id = $1", {accountId});
        if (rows.empty()) return std::nullopt;
        return SaveRecord{rows[0].at(0).value_or(""), Int(rows[0].at(1)), Int(rows[0].at(2))};
    });
}

// save.version must equal the account's current version, 0 when it has no save. With save_counter
// and save_version both at 4, a put with 4 stores version 5, while a put with 3 stores nothing and
// returns false with 4.
PutResult SqlStorage::PutSave(const std::string& accountId, const SaveRecord& save, std::int64_t nowMicros) {
    return With(true, [&](SqlConnection& c) {
        // The version check and the new version are one UPDATE of the account
        // row: its row lock orders concurrent writers, and each one sees the
        // version the previous one left.
        auto bumped = c.Run(
            "UPDATE accounts SET save_counter = save_counter + 1, save_version = save_counter + 1"
            " WHERE id = $1 AND save_version = $2 RETURNING save_version",
            {accountId, save.version});
        // No row means either a different version or no such account; the second query tells
        // which.
        if (bumped.empty()) {
            auto current = c.Run("SELECT save_version FROM accounts WHERE id = $1", {accountId});
            if (current.empty()) throw StorageError("no account " + accountId);
            return PutResult{false, Int(current[0].at(0))};
        }
        const std::int64_t version = Int(bumped[0].at(0));
        c.Run("INSERT INTO saves (account_id, data, played_time, version, updated_at) VALUES ($1, $2, $3, $4, $5)"
              " ON CONFLICT (account_id) DO UPDATE SET data = excluded.data, played_time = excluded.played_time,"
              " version = excluded.version, updated_at = excluded.updated_at",
              {accountId, save.data, save.playedTime, version, nowMicros});
        return PutResult{true, version};
    });
}

// save_counter is left alone, so version numbers are not reused: after version 5 is deleted, the
// next put must send 0 and gets 6, and a device still holding 5 is refused.
bool SqlStorage::DeleteSave(const std::string& accountId) {
    return With(true, [&](SqlConnection& c) {
        c.Run("UPDATE accounts SET save_version = 0 WHERE id = $1", {accountId});
        c.Run("DELETE FROM saves WHERE account_id = $1", {accountId});
        // Changes reports on the last statement, so the DELETE must come last.
        return c.Changes() > 0;
    });
}

// Only a higher level overwrites the row. With 7 stored, posting 5 or 7 keeps 7 and its
// reached_at, and posting 9 stores 9; the final query returns the best level either way.
int SqlStorage::PostLevel(const std::string& accountId, int level, std::int64_t nowMicros) {
    return With(true, [&](SqlConnection& c) {
        c.Run("INSERT INTO levels (account_id, level, reached_at) VALUES ($1, $2, $3)"
              " ON CONFLICT (account_id) DO UPDATE SET level = excluded.level, reached_at = excluded.reached_at"
              " WHERE excluded.level > levels.level",
              {accountId, std::int64_t{level}, nowMicros});
        return static_cast<int>(Int(c.Run("SELECT level FROM levels WHERE account_id = $1", {accountId}).at(0).at(0)));
    });
}

// Ties go to the earlier reached_at, then to account_id, which is also the order of the
// levels_by_rank index.
std::vector<LevelEntry> SqlStorage::TopLevels(int count) {
    return With(false, [&](SqlConnection& c) {
        std::vector<LevelEntry> top;
        for (const SqlRow& row : c.Run("SELECT account_id, level FROM levels"
                                       " ORDER BY level DESC, reached_at, account_id LIMIT $1",
                                       {std::int64_t{count}}))
            top.push_back({row.at(0).value_or(""), static_cast<int>(Int(row.at(1)))});
        return top;
    });
}

// The rank is one more than the number of higher levels, so equal levels share it: 9, 7, 7, 5 rank
// 1, 2, 2, 4. TopLevels separates ties, so a place in its list can differ from the rank.
std::optional<LevelRank> SqlStorage::RankOf(const std::string& accountId) {
    return With(false, [&](SqlConnection& c) -> std::optional<LevelRank> {
        auto rows = c.Run("SELECT a.level, (SELECT COUNT(*) FROM levels b WHERE b.level > a.level) + 1"
                          " FROM levels a WHERE a.account_id = $1",
                          {accountId});
        if (rows.empty()) return std::nullopt;
        return LevelRank{Int(rows[0].at(1)), static_cast<int>(Int(rows[0].at(0)))};
    });
}

// The batch is stored whole or not at all. The events table has no foreign key, so its rows do not
// depend on the account's row.
void SqlStorage::AddEvents(const std::string& accountId, const std::vector<std::string>& events,
                           std::int64_t nowMicros) {
    With(true, [&](SqlConnection& c) {
        for (const std::string& event : events)
            c.Run("INSERT INTO events (account_id, received_at, body) VALUES ($1, $2, $3)",
                  {accountId, nowMicros, event});
        return true;
    });
}

std::int64_t SqlStorage::EventCount() {
    return With(false, [](SqlConnection& c) { return Int(c.Run("SELECT COUNT(*) FROM events").at(0).at(0)); });
}

}  // namespace morvessa::server
