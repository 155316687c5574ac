#pragma once

// Storage over any SqlConnection: the schema, its migrations and every query.
// Connections are checked out of a small pool for the length of one
// transaction; SQLite uses a pool of one, PostgreSQL a few.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "SqlConnection.h"
#include "Storage.h"

namespace morvessa::server {

class SqlStorage : public Storage {
public:
    // Takes the connections and runs the migrations on the first; throws
    // StorageError (also for a database migrated by a newer server).
    explicit SqlStorage(std::vector<std::unique_ptr<SqlConnection>> connections);

    int SchemaVersion() override;
    bool CreateAccount(const std::string& id, const std::string& tokenHash, std::int64_t nowMicros) override;
    std::optional<std::string> AccountForToken(const std::string& tokenHash) override;
    void SetTransferCode(const std::string& accountId, const std::string& codeHash,
                         std::int64_t expiresAtMicros) override;
    std::optional<std::string> ClaimTransferCode(const std::string& codeHash, std::int64_t nowMicros,
                                                 const std::string& tokenHash) override;
    std::optional<SaveRecord> LoadSave(const std::string& accountId) override;
    PutResult PutSave(const std::string& accountId, const SaveRecord& save, std::int64_t nowMicros) override;
    bool DeleteSave(const std::string& accountId) override;
    int PostLevel(const std::string& accountId, int level, std::int64_t nowMicros) override;
    std::vector<LevelEntry> TopLevels(int count) override;
    std::optional<LevelRank> RankOf(const std::string& accountId) override;
    void AddEvents(const std::string& accountId, const std::vector<std::string>& events,
                   std::int64_t nowMicros) override;
    std::int64_t EventCount() override;

    // The schema version this build migrates to.
    static int LatestSchemaVersion();

private:
    // Runs work with a connection of the pool; with write, inside a
    // transaction that commits when work returns and rolls back when it throws.
    template <class F>
    auto With(bool write, F&& work);
    void Migrate(SqlConnection& c);

    std::vector<std::unique_ptr<SqlConnection>> all_;
    std::vector<SqlConnection*> idle_;
    std::mutex mutex_;
    std::condition_variable returned_;
};

}  // namespace morvessa::server
