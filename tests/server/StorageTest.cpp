/*
 * Runs one set of storage tests against both SQLite and a temporary PostgreSQL cluster, so that
 * the two backends are held to the same behaviour. The fixture picks a database by the test
 * parameter, opens it through OpenStorage and keeps its address, so a test can open it again as a
 * restart would. Save tests follow the version number: a writer passes the version it last saw,
 * and the write counts only if that still matches. Two further tests stand outside the fixture,
 * one for SQLite's journal mode and one that sends HTTP requests to two servers on a shared
 * PostgreSQL database.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "PgConnection.h"
#include "ServerHarness.h"
#include "SqlStorage.h"
#include "SqliteConnection.h"
#include "Storage.h"

namespace morvessa::server::testing {
namespace {

namespace fs = std::filesystem;
// Whether initdb exists in this folder decides if the PostgreSQL tests run or are skipped.
constexpr const char* kPgBin = "/usr/lib/postgresql/15/bin";

// Binding with port 0 lets the system choose a free port, which getsockname then reads back.
// PgCluster turns TCP off, so there the number just tells its Unix socket apart.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// A throwaway PostgreSQL cluster in a temporary folder, reached through its
// Unix socket there. PostgreSQL refuses to run as root; then it runs as the
// postgres user the Debian package creates.
class PgCluster {
public:
    PgCluster() {
        // An early return leaves running_ false, which is how callers learn of a failure; nothing
        // is thrown.
        if (!fs::exists(fs::path(kPgBin) / "initdb")) return;
        dir_ = fs::path(FreshPath("pg")).string();
        fs::create_directories(dir_);
        const std::string as = geteuid() == 0 ? "runuser -u postgres -- " : "";
        // FreshPath's folder belongs to root here, and initdb runs as postgres, so ownership has
        // to change before initdb can write into it.
        if (geteuid() == 0 && std::system(("chown -R postgres " + fs::path(dir_).parent_path().string()).c_str()) != 0)
            return;
        port_ = FreePort();
        const std::string bin = kPgBin;
        const std::string init = as + bin + "/initdb -D " + dir_ + "/data -A trust -U morvessa -E UTF8 --no-sync >" +
                                 dir_ + "/initdb.log 2>&1";
        // With -w pg_ctl returns once the server accepts connections, so running_ also means
        // ready. The -k option puts the socket into dir_, where uri() looks for it, and fsync is
        // off because the data need not survive a crash.
        const std::string start = as + bin + "/pg_ctl -D " + dir_ + "/data -w -l " + dir_ + "/server.log -o \"-p " +
                                  std::to_string(port_) + " -k " + dir_ + " -c listen_addresses='' -c fsync=off\" start >/dev/null 2>&1";
        running_ = std::system(init.c_str()) == 0 && std::system(start.c_str()) == 0;
        // An immediate stop skips the orderly shutdown, which is fine for data that is deleted
        // straight afterwards.
        stop_ = as + bin + "/pg_ctl -D " + dir_ + "/data -m immediate stop >/dev/null 2>&1";
    }
    ~PgCluster() {
        if (running_) std::system(stop_.c_str());
        // dir_ is the "pg" folder inside the one FreshPath made, so removing its parent clears the
        // data, the logs and the socket together. It stays empty if the constructor returned
        // before creating anything.
        if (!dir_.empty()) fs::remove_all(fs::path(dir_).parent_path());
    }
    bool running() const { return running_; }
    std::string uri() const {
        // No host stands after the @, and a host parameter that is a path makes libpq use the Unix
        // socket in that folder. No password is needed because initdb set up trust authentication.
        return "postgresql://morvessa@/postgres?host=" + dir_ + "&port=" + std::to_string(port_);
    }

private:
    std::string dir_, stop_;
    int port_ = 0;
    bool running_ = false;
};

enum class Backend { SQLITE, POSTGRESQL };

class StorageTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::SQLITE) {
            db_ = FreshPath("storage.db");
        } else {
            // Skipping or failing an assertion in SetUp also keeps the test body from running, so
            // tests can rely on storage_ being set.
            if (!fs::exists(fs::path(kPgBin) / "initdb")) GTEST_SKIP() << "PostgreSQL is not installed (scripts/install-deps)";
            cluster_ = std::make_unique<PgCluster>();
            ASSERT_TRUE(cluster_->running()) << "the throwaway cluster did not start";
            db_ = cluster_->uri();
        }
        storage_ = Open();
        ASSERT_TRUE(storage_);
    }
    std::unique_ptr<Storage> Open() {
        std::string error;
        auto s = OpenStorage(db_, &error);
        EXPECT_TRUE(s) << error;
        return s;
    }
    // The token hash is derived from the id, so account "a1" is found again under "hash-a1".
    std::string Account(const std::string& id) {
        EXPECT_TRUE(storage_->CreateAccount(id, "hash-" + id, 0));
        return id;
    }

    // Declared first so that it is destroyed last: storage_ closes its connections before the
    // cluster is stopped and its folder removed.
    std::unique_ptr<PgCluster> cluster_;
    std::string db_;
    std::unique_ptr<Storage> storage_;
};

TEST_P(StorageTest, MigrationsRunOnceAndANewerSchemaIsRefused) {
    EXPECT_EQ(storage_->SchemaVersion(), SqlStorage::LatestSchemaVersion());
    const std::string a = Account("a1");
    ASSERT_TRUE(storage_->PutSave(a, {"kept", 3, 0}, 0).stored);
    // Closes the first storage before the second opens the same database, as a real restart would.
    storage_.reset();
    auto again = Open();  // a restart: nothing is re-created or lost
    ASSERT_TRUE(again);
    EXPECT_EQ(again->LoadSave(a)->data, "kept");
    EXPECT_EQ(again->AccountForToken("hash-a1"), a);
    EXPECT_FALSE(again->CreateAccount(a, "other", 0)) << "ids are unique";

    {
        std::unique_ptr<SqlConnection> raw;
        if (GetParam() == Backend::SQLITE) raw = std::make_unique<SqliteConnection>(db_);
        else raw = std::make_unique<PgConnection>(db_);
        // Records a schema one version above the newest this program knows, as a later release
        // would leave it. The block ends the raw connection before the database is opened again.
        raw->Run("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, 0)",
                 {std::int64_t{SqlStorage::LatestSchemaVersion() + 1}});
    }
    std::string error;
    EXPECT_FALSE(OpenStorage(db_, &error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST_P(StorageTest, SaveVersionsOnlyGrowAndStaleWritesChangeNothing) {
    const std::string a = Account("a1"), b = Account("b1");
    EXPECT_FALSE(storage_->LoadSave(a));
    // The fields are data, played time and the version the writer last saw, with 0 meaning that it
    // knows of no save. The first write gives version 1.
    EXPECT_EQ(storage_->PutSave(a, {"one", 1, 0}, 0).version, 1);
    // Still based on 0 although 1 is stored, so it is refused despite the longer played time, and
    // the result reports the current version, 1.
    const PutResult stale = storage_->PutSave(a, {"lost", 9, 0}, 0);
    EXPECT_FALSE(stale.stored);
    EXPECT_EQ(stale.version, 1);
    EXPECT_EQ(storage_->PutSave(a, {"two", 2, 1}, 0).version, 2);
    EXPECT_TRUE(storage_->DeleteSave(a));
    EXPECT_FALSE(storage_->DeleteSave(a));
    // After the deletion the old version 2 no longer matches, while a write based on 0 does. That
    // one gets version 3, not 1: numbering goes on across a deletion, so a version is not given
    // out twice.
    EXPECT_FALSE(storage_->PutSave(a, {"late", 3, 2}, 0).stored);
    EXPECT_EQ(storage_->PutSave(a, {"three", 3, 0}, 0).version, 3);
    const auto got = storage_->LoadSave(a);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->data, "three");
    EXPECT_EQ(got->playedTime, 3);
    EXPECT_EQ(got->version, 3);
    EXPECT_FALSE(storage_->LoadSave(b)) << "accounts do not share saves";
}

TEST_P(StorageTest, ConcurrentWritersTakeTurnsWithoutMixing) {
    const std::string a = Account("a1");
    constexpr int kWriters = 6, kTries = 20;
    // Sized before the threads start, and each writer touches just its own list, so no lock is
    // needed.
    std::vector<std::vector<std::int64_t>> won(kWriters);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            for (int t = 0; t < kTries; ++t) {
                const auto current = storage_->LoadSave(a);
                const PutResult r = storage_->PutSave(
                    a, {std::string(5000, static_cast<char>('a' + w)), w, current ? current->version : 0}, 0);
                // Another writer may get in between the load and the write. Such a try is refused
                // and dropped, and the next round loads the newer version.
                if (r.stored) won[w].push_back(r.version);
            }
        });
    for (auto& t : threads) t.join();
    std::set<std::int64_t> versions;
    std::size_t total = 0;
    for (const auto& list : won) {
        total += list.size();
        versions.insert(list.begin(), list.end());
    }
    // A set drops duplicates, so equal sizes prove that no two successful writes were given the
    // same version.
    EXPECT_EQ(versions.size(), total);
    const auto last = storage_->LoadSave(a);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->version, *versions.rbegin());
    EXPECT_EQ(last->data, std::string(5000, static_cast<char>('a' + last->playedTime)));
}

TEST_P(StorageTest, TransferCodesWorkOnceAndExpire) {
    const std::string a = Account("a1");
    storage_->SetTransferCode(a, "code1", 1000);
    EXPECT_FALSE(storage_->ClaimTransferCode("nope", 10, "t2"));
    // The code expires at 1000, so 999 is the last moment it works. A successful claim also makes
    // "t2" a token of the account.
    EXPECT_EQ(storage_->ClaimTransferCode("code1", 999, "t2"), a);
    EXPECT_EQ(storage_->AccountForToken("t2"), a);
    EXPECT_FALSE(storage_->ClaimTransferCode("code1", 999, "t3")) << "once";
    storage_->SetTransferCode(a, "code2", 2000);
    storage_->SetTransferCode(a, "code3", 2000);
    EXPECT_FALSE(storage_->ClaimTransferCode("code2", 10, "t4")) << "replaced";
    // The expiry time itself is already too late: 2000 is not before 2000. The next check makes
    // sure that the failed claim left no usable token behind.
    EXPECT_FALSE(storage_->ClaimTransferCode("code3", 2000, "t5")) << "expired";
    EXPECT_FALSE(storage_->AccountForToken("t5"));
}

TEST_P(StorageTest, LeaderboardOrderRanksAndEvents) {
    const std::string a = Account("a1"), b = Account("b1"), c = Account("c1");
    EXPECT_EQ(storage_->PostLevel(a, 5, 1), 5);
    EXPECT_EQ(storage_->PostLevel(b, 8, 2), 8);
    EXPECT_EQ(storage_->PostLevel(c, 5, 3), 5);
    // A lower level does not replace a better one, and the call returns the level that stands,
    // here 8.
    EXPECT_EQ(storage_->PostLevel(b, 2, 4), 8);
    const auto top = storage_->TopLevels(10);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].id, b);
    // a and c both have level 5; a comes first because it got there at time 1, c at time 3.
    EXPECT_EQ(top[1].id, a);
    EXPECT_EQ(top[2].id, c);
    EXPECT_EQ(storage_->TopLevels(1).size(), 1u);
    // Rank counts the accounts with a higher level: only b is above c, so c is second although it
    // is listed third.
    EXPECT_EQ(storage_->RankOf(c)->rank, 2);
    EXPECT_EQ(storage_->RankOf(b)->rank, 1);
    EXPECT_FALSE(storage_->RankOf("nobody"));

    storage_->AddEvents(a, {R"({"name":"x"})", R"({"name":"y"})"}, 5);
    EXPECT_EQ(storage_->EventCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, ::testing::Values(Backend::SQLITE, Backend::POSTGRESQL),
                         [](const auto& info) { return info.param == Backend::SQLITE ? "SQLite" : "PostgreSQL"; });

TEST(SqliteStorage, RunsInWalMode) {
    // Needs a database on disk, since SQLite does not offer WAL for one in memory.
    SqliteConnection c(FreshPath("wal.db"));
    EXPECT_EQ(c.JournalMode(), "wal");
}

// The whole HTTP path over PostgreSQL, as several servers behind a load
// balancer would run it: two servers share one database.
TEST(PostgresServers, TwoServersShareAccountsAndSaves) {
    // Checked before the cluster is made, because a missing installation should skip the test,
    // whereas a cluster that does not start should fail it.
    if (!fs::exists(fs::path(kPgBin) / "initdb")) GTEST_SKIP() << "PostgreSQL is not installed (scripts/install-deps)";
    PgCluster cluster;
    ASSERT_TRUE(cluster.running());
    GameServer::Options o = LiveServer::Defaults();
    o.db = cluster.uri();
    // Both keep the shared address because it differs from the default. They are declared after
    // the cluster and so are destroyed before it.
    LiveServer one(o), two(o);
    ASSERT_TRUE(one.started && two.started);
    const Account a = one.NewAccount();
    const auto auth = LiveServer::Bearer(a.token);
    ASSERT_EQ(one.Client().Put("/api/save", auth, R"({"data":"x","playedTime":4,"version":0})", "application/json")->status,
              200);
    // The second server must see the first one's write: version 1 is stored, so a write based on 0
    // is a conflict, and the read below still finds "x".
    EXPECT_EQ(two.Client().Put("/api/save", auth, R"({"data":"y","playedTime":5,"version":0})", "application/json")->status,
              409);
    auto got = two.Client().Get("/api/save", auth);
    ASSERT_EQ(got->status, 200);
    EXPECT_EQ(json::parse(got->body), (json{{"data", "x"}, {"playedTime", 4}, {"version", 1}}));
    one.server->Stop();
    two.server->Stop();
}

}  // namespace
}  // namespace morvessa::server::testing
