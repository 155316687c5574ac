#pragma once

// morvessa-server's HTTP front: Boost.Asio/Beast on one network thread with
// asynchronous reads, so an idle or slow connection costs a little memory and
// no thread; the database work runs on a small pool of worker threads, and the
// date and health routes are answered on the network thread itself, so a busy
// database never delays them.
//
// What a client can make the server hold is bounded: the request line and the
// header block by size and line count (414 / 431, read no further), the body
// by size (413, refused from its Content-Length before it is read), the bytes
// of bodies being received at once (503), the number of connections, and the
// time a request may take to arrive (408). Idle keep-alive connections are
// closed after a while. Stop drains: requests in progress are answered (and
// told "Connection: close"), idle connections close at once, and whatever is
// left after the drain time is cut.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Api.h"
#include "Refusals.h"
#include "Storage.h"

namespace morvessa::server {

class GameServer {
public:
    struct Options {
        std::string bind = "127.0.0.1";
        int port = 8080;  // 0 picks a free port; port() tells which after Start
        // Both set: HTTPS only, with this PEM certificate (chain) and key.
        std::string certFile;
        std::string keyFile;
        // An SQLite file, or a "postgresql://…" URI. Ignored when storage is set.
        std::string db = "morvessa-server.db";
        Storage* storage = nullptr;  // borrowed, outlives the server
        int workers = 4;             // threads for the database routes
        std::size_t maxConnections = 4096;
        std::size_t maxRequestLine = 4096;
        std::size_t maxHeaderLine = 8192;
        std::size_t maxHeaderBytes = 16384;  // request line and header lines together
        std::size_t maxHeaders = 64;
        std::size_t maxBodyBytes = 128 * 1024;
        std::size_t maxBodyBytesInFlight = 16 * 1024 * 1024;
        // From a request's first byte to its last.
        std::chrono::milliseconds requestTimeout{10000};
        // Silence allowed on a kept-alive connection between requests.
        std::chrono::milliseconds idleTimeout{60000};
        std::chrono::milliseconds writeTimeout{10000};
        std::chrono::milliseconds drainTimeout{1500};
        std::chrono::milliseconds reportInterval{60000};
        ApiLimits api;
        // Microseconds since the Unix epoch, UTC; empty is the system clock.
        std::function<std::int64_t()> utcMicros;
    };

    explicit GameServer(Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the storage (running its migrations), binds and starts serving.
    // False with the reason in *error when any of it fails.
    bool Start(std::string* error = nullptr);
    // Drains and stops; returns within about drainTimeout. Safe to call twice.
    void Stop();

    int port() const;
    bool https() const;
    std::string url() const;  // "http://127.0.0.1:8080"
    const Refusals& refusals() const;
    std::size_t connections() const;  // open right now
    Storage& storage();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// One connection's request path without the network, for tests and fuzzing:
// the requests in `stream` (pipelined, as a client may send them) are read
// with the sessions' head limits and parser, each one complete goes to `api`,
// and the statuses answered come back in order. Reading stops where a session
// would close the connection: after a refusal (414, 431, 413, 400), after an
// answer without keep-alive, or where the bytes end.
std::vector<int> ServeStream(Api& api, const GameServer::Options& options, std::string_view stream);

}  // namespace morvessa::server
