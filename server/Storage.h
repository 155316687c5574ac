#pragma once

// What the server keeps: accounts and their (hashed) tokens, one transfer code
// per account, one cloud save per account, the levels leaderboard and the
// analytics events. Every back-end (SQLite on one machine, PostgreSQL for
// several server instances behind a load balancer) implements this interface
// and must be safe to call from several threads at once.
//
// Failures of the database itself throw StorageError; the API answers 500.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvessa::server {

class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SaveRecord {
    std::string data;
    std::int64_t playedTime = 0;
    std::int64_t version = 0;
};

struct PutResult {
    // false: the caller's version was stale and nothing changed.
    bool stored = false;
    // Stored: the new version. Stale: the version the caller should have sent.
    std::int64_t version = 0;
};

struct LevelEntry {
    std::string id;
    int level = 0;
};

struct LevelRank {
    std::int64_t rank = 0;  // 1 is the best; equal levels share a rank
    int level = 0;
};

class Storage {
public:
    virtual ~Storage() = default;

    // The schema version the database is at (after the migrations ran).
    virtual int SchemaVersion() = 0;

    // False when the id is taken (the caller draws another).
    virtual bool CreateAccount(const std::string& id, const std::string& tokenHash, std::int64_t nowMicros) = 0;
    virtual std::optional<std::string> AccountForToken(const std::string& tokenHash) = 0;

    // One live code per account: a new one replaces the old.
    virtual void SetTransferCode(const std::string& accountId, const std::string& codeHash,
                                 std::int64_t expiresAtMicros) = 0;
    // Consumes the code (it works once, and only before it expires) and signs
    // tokenHash in to its account. Returns that account.
    virtual std::optional<std::string> ClaimTransferCode(const std::string& codeHash, std::int64_t nowMicros,
                                                         const std::string& tokenHash) = 0;

    virtual std::optional<SaveRecord> LoadSave(const std::string& accountId) = 0;
    // Stores save.data and save.playedTime when save.version is the version
    // of the stored save (0 when there is none). Versions only ever grow, also
    // across deletes, so a device that read a deleted save cannot overwrite
    // the one written after it.
    virtual PutResult PutSave(const std::string& accountId, const SaveRecord& save, std::int64_t nowMicros) = 0;
    // False when there was no save.
    virtual bool DeleteSave(const std::string& accountId) = 0;

    // Keeps the best level per account; returns it.
    virtual int PostLevel(const std::string& accountId, int level, std::int64_t nowMicros) = 0;
    // Best first; equal levels in the order they were reached.
    virtual std::vector<LevelEntry> TopLevels(int count) = 0;
    virtual std::optional<LevelRank> RankOf(const std::string& accountId) = 0;

    // Each event is one JSON object, already serialized.
    virtual void AddEvents(const std::string& accountId, const std::vector<std::string>& events,
                           std::int64_t nowMicros) = 0;
    virtual std::int64_t EventCount() = 0;
};

// "postgresql://…" or "postgres://…" opens PostgreSQL; anything else is the
// path of an SQLite file. Runs the migrations. Null (with *error) on failure.
std::unique_ptr<Storage> OpenStorage(const std::string& db, std::string* error);

}  // namespace morvessa::server
