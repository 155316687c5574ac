/*
 * Drives a running GameServer over loopback sockets with oversized, slow, surplus, pipelined and
 * idle connections, and checks what the client sees against what the server counts. A test starts
 * a LiveServer, speaks to it through RawConnection where the bytes must be malformed or
 * unfinished, and uses the ordinary HTTP client where a normal answer is expected. The server
 * takes up connections in its own time, so tests that need a certain number open poll
 * connections() with a bounded wait before going on. Refusal counters belong to one server and add
 * up over its life, so exact totals hold because each test starts its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "ServerHarness.h"

namespace morvessa::server::testing {
namespace {

using namespace std::chrono_literals;

// Without a line end, find gives npos and the whole response comes back, so an empty response
// yields an empty status line and simply fails the comparison.
std::string StatusLine(const std::string& response) { return response.substr(0, response.find("\r\n")); }

TEST(GameServerLimits, OversizedHeadsAreRefusedEarlyAndTheConnectionEnds) {
    GameServer::Options o = LiveServer::Defaults();
    LiveServer live(o);
    ASSERT_TRUE(live.started);
    // These 200 short headers come to under 2 KB and no blank line ends them, so the refusal has
    // to come from their number, before the head is complete.
    std::string manyHeaders = "GET /api/date HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 200; ++i) manyHeaders += "X-" + std::to_string(i) + ": y\r\n";
    // The opposite shape: 40 headers of about 1 KB each, roughly 40 KB together, so it is the
    // total size that is too large while the count stays modest.
    std::string hugeHeaders = "GET /api/date HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 40; ++i) hugeHeaders += "X-" + std::to_string(i) + ": " + std::string(1000, 'y') + "\r\n";
    struct Case {
        std::string request;
        const char* status;
        Refusal kind;
    };
    const Case cases[] = {
        // A request line that never ends: answered after a few kilobytes.
        {"GET /" + std::string(200000, 'a'), "HTTP/1.1 414 URI Too Long", Refusal::URI_TOO_LONG},
        {manyHeaders, "HTTP/1.1 431 Request Header Fields Too Large", Refusal::HEADERS_TOO_LARGE},
        {"GET /api/date HTTP/1.1\r\nX-Long: " + std::string(20000, 'y') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large", Refusal::HEADERS_TOO_LARGE},
        {hugeHeaders + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large", Refusal::HEADERS_TOO_LARGE},
        // Refused from its Content-Length, before any of the body is sent.
        {"PUT /api/save HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large", Refusal::BODY_TOO_LARGE},
        {"GET /api/date HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n", "HTTP/1.1 400 Bad Request",
         Refusal::BAD_REQUEST},
    };
    for (const Case& k : cases) {
        RawConnection raw(live.server->port());
        ASSERT_TRUE(raw.connected());
        raw.Send(k.request);  // the server may stop reading (and close) before all of it
        // The limits must also end the connection. ReadUntilClosed returns on its time limit too,
        // so closedByServer() below is what tells a real close from a server that merely went
        // quiet.
        const std::string response = raw.ReadUntilClosed();
        EXPECT_EQ(StatusLine(response), k.status) << k.request.substr(0, 40);
        EXPECT_TRUE(raw.closedByServer()) << k.status;
        // At least one, not exactly one: the cases share a server, and HEADERS_TOO_LARGE is
        // reached by three of them. The exact total is checked after the loop.
        EXPECT_GE(live.server->refusals().Total(k.kind), 1u) << k.status;
    }
    EXPECT_EQ(live.server->refusals().Total(Refusal::HEADERS_TOO_LARGE), 3u);
    EXPECT_EQ(live.Client().Get("/api/date")->status, 200);
}

TEST(GameServerLimits, ARequestThatDoesNotArriveInTimeGets408) {
    GameServer::Options o = LiveServer::Defaults();
    o.requestTimeout = 300ms;
    LiveServer live(o);
    ASSERT_TRUE(live.started);
    RawConnection slow(live.server->port());
    ASSERT_TRUE(slow.Send("GET /api/date HTTP/1.1\r\n"));
    const auto start = std::chrono::steady_clock::now();
    // Header lines keep coming, yet the deadline is the request's, not the line's.
    std::string response;
    // Each round sends one line and waits up to 100 ms, well within the 300 ms limit. A deadline
    // that restarted with each line would survive all 20 rounds, about 2 s, and so break the 1500
    // ms bound below; a deadline for the whole request ends the loop after about three.
    for (int i = 0; i < 20 && response.empty(); ++i) {
        slow.Send("X-Slow: " + std::to_string(i) + "\r\n");
        response = slow.ReadUntilClosed(100ms);
    }
    if (response.empty()) response = slow.ReadUntilClosed(1000ms);
    EXPECT_EQ(StatusLine(response), "HTTP/1.1 408 Request Timeout");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_EQ(live.server->refusals().Total(Refusal::HEAD_TIMEOUT), 1u);
}

TEST(GameServerLimits, ConnectionsOverTheCapAreClosedAtOnce) {
    GameServer::Options o = LiveServer::Defaults();
    o.maxConnections = 3;
    LiveServer live(o);
    ASSERT_TRUE(live.started);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawConnection>(live.server->port()));
    // A client's connect can succeed while the connection still waits in the listen queue. Waiting
    // up to 1 s until the server counts three makes sure the next one really is over the cap.
    for (int i = 0; i < 200 && live.server->connections() < 3; ++i) std::this_thread::sleep_for(5ms);
    RawConnection extra(live.server->port());
    extra.Send("GET /api/date HTTP/1.1\r\n\r\n");
    // An empty result alone could also mean that the read timed out, so the close is checked as
    // well: surplus connections get no HTTP answer, just the end of the connection.
    EXPECT_EQ(extra.ReadUntilClosed(), "");
    EXPECT_TRUE(extra.closedByServer());
    EXPECT_EQ(live.server->refusals().Total(Refusal::CONNECTIONS_FULL), 1u);
    // Destroying the held connections closes their sockets, but the server needs a moment to
    // notice. Without the wait the last request could itself be refused by the cap.
    held.clear();
    for (int i = 0; i < 200 && live.server->connections() > 0; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(live.Client().Get("/api/date")->status, 200);
}

TEST(GameServerLimits, KeepAliveAndPipelinedRequestsAreAnsweredInOrder) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    RawConnection raw(live.server->port());
    // Three requests in a single write. The last asks for the connection to be closed, which lets
    // ReadUntilClosed finish on the close and not on its 3 s limit.
    raw.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\nGET /api/date HTTP/1.1\r\nHost: x\r\n\r\n"
             "GET /nothing HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const std::string all = raw.ReadUntilClosed();
    const auto first = all.find("HTTP/1.1 200"), second = all.find("HTTP/1.1 200", first + 1),
               third = all.find("HTTP/1.1 404");
    // These checks come before the comparison because npos is the largest value: a missing 404
    // would otherwise pass as coming after the second 200.
    ASSERT_NE(first, std::string::npos) << all;
    ASSERT_NE(second, std::string::npos) << all;
    ASSERT_NE(third, std::string::npos) << all;
    EXPECT_LT(second, third);
    EXPECT_NE(all.find("2026-01-01T00:00:00"), std::string::npos);
    EXPECT_TRUE(raw.closedByServer());
}

// The date must keep answering quickly while many clients hold connections
// open doing nothing, or dribble their headers in.
TEST(GameServerLoad, DateAnswersQuicklyBesideIdleAndSlowClients) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    std::vector<std::unique_ptr<RawConnection>> idle, slow;
    for (int i = 0; i < 50; ++i) idle.push_back(std::make_unique<RawConnection>(live.server->port()));
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<RawConnection>(live.server->port()));
        slow.back()->Send("GET /api/date HTTP/1.1\r\n");
    }
    std::atomic<bool> done{false};
    // While it runs, this thread is the only user of `slow`. It refers to `slow` and `done` on the
    // test's stack, so it must be joined before they go out of scope.
    std::thread dribble([&] {
        for (int line = 0; !done; ++line) {
            for (auto& s : slow) s->Send("X-Line-" + std::to_string(line) + ": z\r\n");
            std::this_thread::sleep_for(50ms);
        }
    });
    for (int i = 0; i < 400 && live.server->connections() < 100; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_GE(live.server->connections(), 100u);

    std::vector<double> millis;
    for (int i = 0; i < 40; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // Client() makes a new client for each call, so the measured time includes connecting
        // beside the 100 open connections, not just the answer.
        auto res = live.Client().Get("/api/date");
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
    done = true;
    dribble.join();
    std::sort(millis.begin(), millis.end());
    // With 40 samples the index is 40 * 9 / 10 = 36, the 37th fastest. Three requests may
    // therefore take longer than 100 ms, but even the slowest must stay under 500 ms.
    EXPECT_LT(millis[millis.size() * 9 / 10], 100.0) << "90th percentile";
    EXPECT_LT(millis.back(), 500.0);
}

TEST(GameServerLoad, StopDrainsQuicklyWithManyConnectionsOpen) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < 100; ++i) {
        open.push_back(std::make_unique<RawConnection>(live.server->port()));
        if (i % 2) open.back()->Send("GET /api/date HTTP/1.1\r\n");  // half of them mid-request
    }
    for (int i = 0; i < 400 && live.server->connections() < 100; ++i) std::this_thread::sleep_for(5ms);
    // Taken before Stop, so the later connection attempt does not depend on what port() reports
    // for a stopped server.
    const int port = live.server->port();
    const auto start = std::chrono::steady_clock::now();
    // The clients in `open` keep their ends open throughout, so Stop cannot count on them leaving
    // or on the unfinished requests ever being completed.
    live.server->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    RawConnection after(port);
    EXPECT_FALSE(after.connected()) << "nothing listens after Stop";
    live.server->Stop();  // twice is fine
}

}  // namespace
}  // namespace morvessa::server::testing
