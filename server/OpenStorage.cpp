#include <memory>
#include <string>

#include "PgConnection.h"
#include "SqlStorage.h"
#include "SqliteConnection.h"
#include "Storage.h"

namespace morvessa::server {

std::unique_ptr<Storage> OpenStorage(const std::string& db, std::string* error) {
    try {
        std::vector<std::unique_ptr<SqlConnection>> connections;
        if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) {
            // A few connections, so reads of one player need not wait for the
            // write of another.
            for (int i = 0; i < 4; ++i) connections.push_back(std::make_unique<PgConnection>(db));
        } else {
            connections.push_back(std::make_unique<SqliteConnection>(db));
        }
        return std::make_unique<SqlStorage>(std::move(connections));
    } catch (const StorageError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

}  // namespace morvessa::server
