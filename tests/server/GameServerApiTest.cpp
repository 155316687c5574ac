/*
 * Runs a whole game server for each test and talks to it over HTTP as a game client would:
 * accounts and their tokens, saves, leaderboard, events, transfer codes and rate limits.
 * LiveServer supplies the server, clients, new accounts and a clock that the tests move forward
 * themselves. A typical test makes an account, sends its token as a bearer header, and checks both
 * the status codes and the JSON that comes back. Several tests also read the server's own counts
 * of refusals, to show that a request was turned away for the expected reason.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "ServerHarness.h"

namespace morvessa::server::testing {
namespace {

// Parses without exceptions: text that is not JSON gives a discarded value, which a test can check
// for. The result must hold a reply, as it is dereferenced unchecked.
json Body(const httplib::Result& res) { return json::parse(res->body, nullptr, false); }

// The version is the one the writer last read, 0 if it found no save. The server accepts the write
// only if that still matches.
std::string SaveBody(const std::string& data, std::int64_t playedTime, std::int64_t version) {
    return json{{"data", data}, {"playedTime", playedTime}, {"version", version}}.dump();
}

TEST(GameServerApi, SaveRoundTripWithVersions) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const Account a = live.NewAccount();
    EXPECT_EQ(a.token.size(), 64u);
    auto c = live.Client();
    const auto auth = LiveServer::Bearer(a.token);

    // A new account is known but has no save yet, so the answer is 404 and not 401.
    EXPECT_EQ(c.Get("/api/save", auth)->status, 404);
    auto put = c.Put("/api/save", auth, SaveBody("first", 30, 0), "application/json");
    ASSERT_EQ(put->status, 200);
    EXPECT_EQ(Body(put)["version"], 1);

    auto got = c.Get("/api/save", auth);
    ASSERT_EQ(got->status, 200);
    // Compares the whole object, so an extra or lost field fails too.
    EXPECT_EQ(Body(got), (json{{"data", "first"}, {"playedTime", 30}, {"version", 1}}));

    // A device that read nothing (version 0) may not overwrite what another wrote.
    auto stale = c.Put("/api/save", auth, SaveBody("other", 99, 0), "application/json");
    EXPECT_EQ(stale->status, 409);
    // The refusal carries the current version, so a client can tell what it is behind.
    EXPECT_EQ(Body(stale)["version"], 1);
    EXPECT_EQ(Body(c.Get("/api/save", auth))["data"], "first");

    // Written on top of version 1, so this save becomes version 2.
    EXPECT_EQ(c.Put("/api/save", auth, SaveBody("second", 60, 1), "application/json")->status, 200);
    EXPECT_EQ(c.Delete("/api/save", auth)->status, 204);
    EXPECT_EQ(c.Get("/api/save", auth)->status, 404);
    // The version read before the delete is stale now; a fresh start goes
    // on numbering, so it can never equal a version handed out before.
    EXPECT_EQ(c.Put("/api/save", auth, SaveBody("old device", 1, 2), "application/json")->status, 409);
    auto fresh = c.Put("/api/save", auth, SaveBody("new game", 1, 0), "application/json");
    ASSERT_EQ(fresh->status, 200);
    // The delete did not reset the count: after versions 1 and 2 the new save is 3, though it was
    // sent with 0.
    EXPECT_EQ(Body(fresh)["version"], 3);
}

TEST(GameServerApi, ATokenReachesOnlyItsOwnAccount) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const Account a = live.NewAccount(), b = live.NewAccount();
    EXPECT_NE(a.id, b.id);
    auto c = live.Client();
    ASSERT_EQ(c.Put("/api/save", LiveServer::Bearer(a.token), SaveBody("mine", 10, 0), "application/json")->status, 200);

    // The first account already has a save, so a 404 here shows that the second token does not
    // reach it.
    EXPECT_EQ(c.Get("/api/save", LiveServer::Bearer(b.token))->status, 404);
    // b's write with a's version lands in b's account, never in a's.
    EXPECT_EQ(c.Put("/api/save", LiveServer::Bearer(b.token), SaveBody("theirs", 5, 1), "application/json")->status, 409);
    // With version 0 the same write is accepted, because this account has had no save of its own.
    EXPECT_EQ(c.Put("/api/save", LiveServer::Bearer(b.token), SaveBody("theirs", 5, 0), "application/json")->status, 200);
    EXPECT_EQ(c.Delete("/api/save", LiveServer::Bearer(b.token))->status, 204);
    // After the other account's refused write, its accepted write and its delete, the first save
    // is unchanged, version included.
    EXPECT_EQ(Body(c.Get("/api/save", LiveServer::Bearer(a.token))),
              (json{{"data", "mine"}, {"playedTime", 10}, {"version", 1}}));
}

TEST(GameServerApi, MissingOrUnknownTokensAreUnauthorizedOnEveryAccountRoute) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const Account a = live.NewAccount();
    std::string unknown = a.token;
    // Changes one character to another letter of the same kind, so the token keeps its length and
    // look but belongs to nobody.
    unknown[0] = unknown[0] == 'a' ? 'b' : 'a';
    // In order: no header, the scheme without a token, the wrong scheme with a real token, a token
    // one character short, and a well-formed unknown one.
    const std::vector<httplib::Headers> bad = {{},
                                              {{"Authorization", "Bearer"}},
                                              {{"Authorization", "Basic " + a.token}},
                                              {{"Authorization", "Bearer " + a.token.substr(1)}},
                                              {{"Authorization", "Bearer " + unknown}}};
    auto c = live.Client();
    int refused = 0;
    for (const auto& headers : bad) {
        EXPECT_EQ(c.Get("/api/save", headers)->status, 401);
        EXPECT_EQ(c.Put("/api/save", headers, SaveBody("x", 1, 0), "application/json")->status, 401);
        EXPECT_EQ(c.Delete("/api/save", headers)->status, 401);
        // The bodies are well-formed, so a 401 can only come from the token.
        EXPECT_EQ(c.Post("/api/leaderboard/levels", headers, R"({"level":3})", "application/json")->status, 401);
        EXPECT_EQ(c.Get("/api/leaderboard/levels", headers)->status, 401);
        EXPECT_EQ(c.Post("/api/events", headers, R"({"events":[]})", "application/json")->status, 401);
        EXPECT_EQ(c.Post("/api/accounts/transfer-code", headers, "", "application/json")->status, 401);
        refused += 7;
    }
    // Five header sets on seven routes make 35 refusals, each counted exactly once.
    EXPECT_EQ(live.server->refusals().Total(Refusal::UNAUTHORIZED), static_cast<std::uint64_t>(refused));
    // 404 is the good answer here: the token was accepted and there is just no save.
    EXPECT_EQ(c.Get("/api/save", LiveServer::Bearer(a.token))->status, 404) << "the real token still works";
}

TEST(GameServerApi, WrongMethodsAre405WithAllowAndUnknownPaths404) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    struct Case {
        const char* method;
        const char* path;
        // Compared as an exact string, so the order of the methods counts.
        const char* allow;
    };
    const Case cases[] = {{"POST", "/api/date", "GET"},
                          {"PUT", "/api/date", "GET"},
                          {"DELETE", "/healthz", "GET"},
                          {"GET", "/api/accounts", "POST"},
                          {"PATCH", "/api/save", "GET, PUT, DELETE"},
                          {"POST", "/api/save", "GET, PUT, DELETE"},
                          {"PUT", "/api/leaderboard/levels", "GET, POST"},
                          {"GET", "/api/events", "POST"},
                          {"GET", "/api/accounts/claim", "POST"}};
    auto c = live.Client();
    for (const Case& k : cases) {
        // The method is data in this table, so the request is put together by hand instead of
        // through Get or Put.
        httplib::Request req;
        req.method = k.method;
        req.path = k.path;
        auto res = c.send(req);
        ASSERT_TRUE(res) << k.method << " " << k.path;
        EXPECT_EQ(res->status, 405) << k.method << " " << k.path;
        EXPECT_EQ(res->get_header_value("Allow"), k.allow) << k.method << " " << k.path;
    }
    EXPECT_EQ(c.Get("/api/nothing")->status, 404);
    // A slash at the end makes it a different path, which has no route.
    EXPECT_EQ(c.Get("/api/save/")->status, 404);
    // One count for each case in the table; the two 404s are not among them.
    EXPECT_EQ(live.server->refusals().Total(Refusal::METHOD_NOT_ALLOWED), std::size(cases));
}

TEST(GameServerApi, MalformedBodiesAre400AndOversizedOnes413) {
    GameServer::Options o = LiveServer::Defaults();
    // Small limits, so that both sides of each can be reached with short bodies.
    o.api.maxSaveBytes = 1000;
    o.api.maxEvents = 5;
    LiveServer live(o);
    ASSERT_TRUE(live.started);
    const auto auth = LiveServer::Bearer(live.NewAccount().token);
    struct Case {
        const char* path;
        std::string body;
        int status;
    };
    // 100 arrays inside one another, to be refused as a bad event instead of being followed all
    // the way down.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    // Both limits include their own value: 1000 bytes of data are stored and 1001 refused, 5
    // events are taken and 6 refused. The size limit applies to the data alone, since the whole
    // body of the accepted save is longer than 1000. That save can use version 0 because every
    // save before it was refused.
    const Case cases[] = {
        {"/api/save", "not json", 400},
        {"/api/save", "[1]", 400},
        {"/api/save", R"({"playedTime":1,"version":0})", 400},
        {"/api/save", R"({"data":5,"playedTime":1,"version":0})", 400},
        {"/api/save", R"({"data":"x","playedTime":-1,"version":0})", 400},
        {"/api/save", R"({"data":"x","playedTime":1.5,"version":0})", 400},
        {"/api/save", R"({"data":"x","playedTime":1,"version":"0"})", 400},
        {"/api/save", R"({"data":"x","playedTime":1})", 400},
        {"/api/save", SaveBody(std::string(1001, 'x'), 1, 0), 413},
        {"/api/save", SaveBody(std::string(1000, 'x'), 1, 0), 200},
        {"/api/leaderboard/levels", R"({"level":0})", 400},
        {"/api/leaderboard/levels", R"({"level":"3"})", 400},
        {"/api/leaderboard/levels", R"({})", 400},
        {"/api/events", R"({"events":{}})", 400},
        {"/api/events", R"({"events":[1]})", 400},
        {"/api/events", R"({"events":[)" + deep + "]}", 400},
        {"/api/events", R"({"events":[{},{},{},{},{},{}]})", 413},
        {"/api/events", R"({"events":[{},{},{},{},{}]})", 202},
        {"/api/accounts/claim", R"({"code":5})", 400},
    };
    auto c = live.Client();
    for (const Case& k : cases) {
        // Saves are written with PUT, everything else in the table with POST.
        auto res = std::string(k.path) == "/api/save" ? c.Put(k.path, auth, k.body, "application/json")
                                                      : c.Post(k.path, auth, k.body, "application/json");
        // Cut to 60 characters, or the large bodies would flood the failure message.
        ASSERT_TRUE(res) << k.path << " " << k.body.substr(0, 60);
        EXPECT_EQ(res->status, k.status) << k.path << " " << k.body.substr(0, 60);
        // Fails only for an error status whose body is not JSON; successful replies pass whatever
        // they hold.
        EXPECT_NE(Body(res).is_discarded() && res->status >= 400, true) << "errors explain themselves in JSON";
    }
    // The number must lie within 1 to 100 and fill the whole value, so digits followed by a letter
    // are refused too.
    for (const char* query : {"?top=0", "?top=101", "?top=abc", "?top=5x", "?top="})
        EXPECT_EQ(c.Get(std::string("/api/leaderboard/levels") + query, auth)->status, 400) << query;
    // Too many events and too much save data both answer 413 but are counted apart, one of each in
    // the table.
    EXPECT_EQ(live.server->refusals().Total(Refusal::BATCH_TOO_LARGE), 1u);
    EXPECT_EQ(live.server->refusals().Total(Refusal::BODY_TOO_LARGE), 1u);
}

TEST(GameServerApi, LeaderboardKeepsTheBestLevelAndTheCallersRank) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    auto c = live.Client();
    const Account a = live.NewAccount(), b = live.NewAccount(), d = live.NewAccount(), e = live.NewAccount();
    // Returns the level the server has on record after the post, which need not be the one sent.
    auto post = [&](const Account& who, int level) {
        auto res = c.Post("/api/leaderboard/levels", LiveServer::Bearer(who.token),
                          json{{"level", level}}.dump(), "application/json");
        EXPECT_EQ(res->status, 200);
        return Body(res)["level"].get<int>();
    };
    EXPECT_EQ(post(a, 5), 5);
    // Moves the clock between posts, so that equal levels have a clear order in time.
    live.Advance(std::chrono::seconds(1));
    EXPECT_EQ(post(b, 9), 9);
    live.Advance(std::chrono::seconds(1));
    EXPECT_EQ(post(d, 5), 5);
    EXPECT_EQ(post(b, 4), 9) << "a lower level never replaces the best";

    // Asked by a player who is not in the two rows returned: the caller's own rank comes back all
    // the same. One player is ahead, so both players on level 5 are second.
    auto top = Body(c.Get("/api/leaderboard/levels?top=2", LiveServer::Bearer(d.token)));
    EXPECT_EQ(top["top"], (json{{{"id", b.id}, {"level", 9}}, {{"id", a.id}, {"level", 5}}}))
        << "equal levels in the order they were reached";
    EXPECT_EQ(top["me"], (json{{"rank", 2}, {"level", 5}})) << "equal levels share a rank";
    auto all = Body(c.Get("/api/leaderboard/levels", LiveServer::Bearer(e.token)));
    // Three players have posted a level; the fourth, who asks, adds no row.
    EXPECT_EQ(all["top"].size(), 3u);
    EXPECT_TRUE(all["me"].is_null()) << "a player without a level has no rank";
}

TEST(GameServerApi, EventsAreStoredAndDateAndHealthNeedNoToken) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    auto c = live.Client();
    const auto auth = LiveServer::Bearer(live.NewAccount().token);
    // The two events have different fields, and both are accepted.
    auto res = c.Post("/api/events", auth, R"({"events":[{"name":"level_start","level":3},{"name":"x"}]})",
                      "application/json");
    ASSERT_EQ(res->status, 202);
    EXPECT_EQ(Body(res)["accepted"], 2);
    EXPECT_EQ(live.server->storage().EventCount(), 2);

    live.now = 1735689599LL * 1000000 + 999999;
    auto date = c.Get("/api/date");
    ASSERT_EQ(date->status, 200);
    // The clock stands one microsecond before the new year, and the fraction is dropped, not
    // rounded up.
    EXPECT_EQ(date->body, "2024-12-31T23:59:59");
    // A stored copy of this answer would give an old time, so caches are told not to keep it.
    EXPECT_EQ(date->get_header_value("Cache-Control"), "no-store");
    EXPECT_EQ(c.Get("/healthz")->status, 200);
}

TEST(GameServerApi, TransferCodeSignsInASecondDeviceOnceAndExpires) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    auto c = live.Client();
    const Account first = live.NewAccount();
    const auto auth = LiveServer::Bearer(first.token);
    ASSERT_EQ(c.Put("/api/save", auth, SaveBody("record", 77, 0), "application/json")->status, 200);

    // Asks for a code as the signed-in first device. The lifetime is given in seconds, and 600 is
    // the limit tested further down.
    auto issue = [&] {
        auto res = c.Post("/api/accounts/transfer-code", auth, "", "application/json");
        EXPECT_EQ(res->status, 200);
        const json body = Body(res);
        EXPECT_EQ(body["expiresIn"], 600);
        return body["code"].get<std::string>();
    };
    // Sent without a token, since the second device has none before the claim.
    auto claim = [&](const std::string& code) {
        return c.Post("/api/accounts/claim", json{{"code", code}}.dump(), "application/json");
    };

    const std::string code = issue();
    EXPECT_EQ(code.size(), 8u);
    std::string typed = code;
    // The cast to unsigned char is needed because tolower is undefined for negative values.
    for (char& ch : typed) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Lower case with a dash in the middle, as a person might type it; the server has to put it
    // back into its own form.
    auto second = claim(typed.substr(0, 4) + "-" + typed.substr(4));
    ASSERT_EQ(second->status, 200) << "typed loosely, the code still works";
    const json device = Body(second);
    EXPECT_EQ(device["id"], first.id);
    // Same account, different token: each device signs in with its own.
    EXPECT_NE(device["token"], first.token);
    EXPECT_EQ(Body(c.Get("/api/save", LiveServer::Bearer(device["token"])))["data"], "record");
    EXPECT_EQ(c.Get("/api/save", auth)->status, 200) << "the first device stays signed in";
    EXPECT_EQ(claim(code)->status, 404) << "a code works once";

    const std::string replaced = issue();
    const std::string current = issue();
    EXPECT_EQ(claim(replaced)->status, 404) << "a new code replaces the old";
    // The unclaimed code is now 599 seconds old. The one issued next gets its full ten minutes
    // from its own start, not what is left of this one's.
    live.Advance(std::chrono::seconds(599));
    const std::string late = issue();
    // Exactly 600 seconds is already too late, while 599 below still works, so the last moment is
    // not included.
    live.Advance(std::chrono::seconds(600));
    EXPECT_EQ(claim(late)->status, 404) << "ten minutes on, the code has expired";
    const std::string onTime = issue();
    live.Advance(std::chrono::seconds(599));
    EXPECT_EQ(claim(onTime)->status, 200);
}

TEST(GameServerApi, RateLimitsPerAddressAndPerTokenAnswer429) {
    GameServer::Options o = LiveServer::Defaults();
    o.api.addressPerMinute = 60;  // one a second
    // The address allows 5 requests at once and the token 3, so the token runs out first and the
    // two limits can be told apart.
    o.api.addressBurst = 5;
    o.api.tokenPerMinute = 60;
    o.api.tokenBurst = 3;
    LiveServer live(o);
    ASSERT_TRUE(live.started);
    auto c = live.Client();
    const Account a = live.NewAccount();  // 1 of the address's 6
    // The 404s mean that the requests got past the limits; there is just no save to find.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.Get("/api/save", LiveServer::Bearer(a.token))->status, 404);
    auto limited = c.Get("/api/save", LiveServer::Bearer(a.token));
    EXPECT_EQ(limited->status, 429) << "the token's burst is spent";
    EXPECT_FALSE(limited->get_header_value("Retry-After").empty());
    // The account request, the three reads and the read just refused make five, the whole burst of
    // the address. So a request turned away for its token still counts against the address.
    EXPECT_EQ(c.Get("/api/date")->status, 429) << "and now the address's";
    EXPECT_EQ(c.Get("/healthz")->status, 200) << "monitoring is never limited";
    // At 60 a minute, one second brings back one request, which the next line uses.
    live.Advance(std::chrono::seconds(1));
    EXPECT_EQ(c.Get("/api/date")->status, 200) << "the bucket refills with time";
    // The two refusals are counted under different reasons, one each.
    EXPECT_EQ(live.server->refusals().Total(Refusal::RATE_TOKEN), 1u);
    EXPECT_EQ(live.server->refusals().Total(Refusal::RATE_ADDRESS), 1u);
}

TEST(GameServerApi, ConcurrentWritersNeverLeaveAMixedSave) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const Account a = live.NewAccount();
    constexpr int kWriters = 8, kTries = 15;
    // One list for each writer, sized before the threads start. Each thread touches only its own
    // list, so no lock is needed.
    std::vector<std::vector<std::int64_t>> won(kWriters);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        // The writer's number is copied, as the loop changes it while the threads run. The rest is
        // taken by reference, which holds because the threads are joined before these variables go
        // away.
        threads.emplace_back([&, w] {
            // Each thread has its own client, so the requests really run at the same time and do
            // not share a connection.
            auto c = live.Client();
            const auto auth = LiveServer::Bearer(a.token);
            for (int t = 0; t < kTries; ++t) {
                // Stays 0 while there is no save yet, which is the right version for a first
                // write.
                std::int64_t version = 0;
                if (auto got = c.Get("/api/save", auth); got && got->status == 200)
                    version = Body(got)["version"].get<std::int64_t>();
                // Each writer's record is its own letter throughout, with its
                // number as the played time: any mix shows.
                const std::string data(20000, static_cast<char>('a' + w));
                auto put = c.Put("/api/save", auth, SaveBody(data, w, version), "application/json");
                // Between the read and the write another thread may have saved; the server then
                // refuses and this try is simply lost. Only versions from accepted writes are
                // noted.
                if (put && put->status == 200) won[w].push_back(Body(put)["version"].get<std::int64_t>());
            }
        });
    }
    // The lists may be read only after all the writers have finished.
    for (auto& t : threads) t.join();

    std::set<std::int64_t> versions;
    std::size_t total = 0;
    for (const auto& list : won) {
        total += list.size();
        // The set drops repeats, so a version handed to two writers would make it smaller than the
        // total.
        versions.insert(list.begin(), list.end());
    }
    EXPECT_EQ(versions.size(), total) << "no version was handed out twice";
    // Without a single accepted write the set would be empty, and reading its last element below
    // would not be allowed.
    ASSERT_GT(total, 0u);
    const json last = Body(live.Client().Get("/api/save", LiveServer::Bearer(a.token)));
    // The set is sorted, so its last element is the highest version, which must be the one stored.
    EXPECT_EQ(last["version"], *versions.rbegin());
    const std::string data = last["data"];
    // The played time tells whose record this is. With 2, for example, the data must be 20000
    // times the letter c, and the stored version must be in the third writer's list.
    const int writer = last["playedTime"];
    EXPECT_EQ(data, std::string(20000, static_cast<char>('a' + writer)));
    EXPECT_TRUE(std::find(won[writer].begin(), won[writer].end(), *versions.rbegin()) != won[writer].end());
}

}  // namespace
}  // namespace morvessa::server::testing
