/*
 * Runs a GameServer inside the test process and gives tests two ways to reach it. LiveServer fills
 * in the options, swaps in its own clock and starts the server in its constructor; a test then
 * checks `started` before using Client() or the port. The clock is the shared `now` value, which
 * the server reads through a callback and Advance moves. RawConnection stands apart from this and
 * needs just a port number.
 */
#pragma once

// A morvessa-server on a free loopback port with a fresh SQLite file and a
// clock the test sets, and the small clients the server tests speak with.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "GameServer.h"

namespace morvessa::server::testing {

using nlohmann::json;

// The process id separates test programs running side by side, and the counter separates calls
// within one. For process 4242 the first call with "server.db" gives
// morvessa-server-4242-0/server.db in the temporary folder. Leftovers of an earlier process with
// the same id are deleted first; the folder is created, the file is not.
inline std::string FreshPath(const std::string& name) {
    static std::atomic<int> counter{0};
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("morvessa-server-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

struct Account {
    std::string id;
    std::string token;
};

class LiveServer {
public:
    static constexpr std::int64_t kStart = 1767225600LL * 1000000;  // 2026-01-01T00:00:00

    // Limits off unless a test sets them: the tests send bursts.
    static GameServer::Options Defaults() {
        GameServer::Options o;
        o.port = 0;
        o.api.addressPerMinute = 0;
        o.api.tokenPerMinute = 0;
        return o;
    }

    explicit LiveServer(GameServer::Options o = Defaults()) {
        // A database chosen by the test is kept, which lets two servers share one. Otherwise each
        // LiveServer gets a file of its own.
        if (o.db == GameServer::Options().db) o.db = FreshPath("server.db");
        // The callback holds this object's address, so the object must not move; its atomic member
        // already rules out copying and moving.
        o.utcMicros = [this] { return now.load(); };
        server = std::make_unique<GameServer>(o);
        std::string error;
        // A failed start is recorded here but does not end the test, hence the ASSERT on `started`
        // in the tests.
        started = server->Start(&error);
        EXPECT_TRUE(started) << error;
    }

    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", server->port());
        c.set_connection_timeout(2, 0);
        c.set_read_timeout(5, 0);
        return c;
    }
    static httplib::Headers Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

    Account NewAccount() {
        auto res = Client().Post("/api/accounts", "", "application/json");
        EXPECT_TRUE(res);
        // No response at all gives an account with empty fields, so the caller goes on with an
        // unusable token after the failure is recorded.
        if (!res) return {};
        EXPECT_EQ(res->status, 201);
        const json body = json::parse(res->body);
        return {body.at("id").get<std::string>(), body.at("token").get<std::string>()};
    }

    void Advance(std::chrono::seconds s) { now += std::chrono::duration_cast<std::chrono::microseconds>(s).count(); }

    // Declared before `server` so that it is destroyed after it: the server's clock callback reads
    // this value. Atomic because the test changes it while the server may be reading.
    std::atomic<std::int64_t> now{kStart};
    std::unique_ptr<GameServer> server;
    bool started = false;
};

// A plain TCP connection for sending what no well-behaved client would.
class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        int yes = 1;
        // Sends small pieces at once. Otherwise the system could hold back a short header line
        // until earlier data is acknowledged, which would blur the timing tests.
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    ~RawConnection() {
        if (fd_ >= 0) close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    // False once the server has closed (or reset) the connection.
    bool Send(const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns writing to a
            // closed connection into an error return; the default signal would end the test
            // program.
            const ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Everything until the server closes, or until the time is up.
    std::string ReadUntilClosed(std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        std::string got;
        // One deadline covers the whole call, so data that trickles in does not extend it.
        const auto end = std::chrono::steady_clock::now() + limit;
        char buf[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            // Zero is an orderly close and a negative value an error such as a reset; both count
            // as closed. Running out of time leaves the flag as it was.
            if (n <= 0) {
                closedByServer_ = true;
                break;
            }
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    bool closedByServer() const { return closedByServer_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closedByServer_ = false;
};

}  // namespace morvessa::server::testing
