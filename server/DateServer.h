#pragma once

// The game's small web server. Out of the box it answers one route,
// GET /api/date, with the current UTC date-time as plain text in the pattern
// "yyyy-MM-ddTHH:mm:ss" (the lives timers of the game read it). Other routes
// are added through routes() before Start.
//
// Plain HTTP by default; with a certificate and key it serves HTTPS only.
// Start binds synchronously (so a bad address, a taken port or an unusable
// certificate is reported at once) and then serves on a background thread
// until Stop or destruction.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace morvessa::server {

class DateServer {
public:
    struct Options {
        std::string bind = "127.0.0.1";
        // 0 picks a free port; port() tells which after Start.
        int port = 8080;
        // Both set: HTTPS with this PEM certificate (chain) and private key.
        std::string certFile;
        std::string keyFile;
        // Worker threads. Keep-alive connections each hold one while open, so
        // this is also the number of clients served at the same time.
        int threads = 8;
        // Seconds a connection may stay silent before it is closed.
        int readTimeoutSeconds = 5;
        // The clock /api/date reads: microseconds since the Unix epoch, UTC.
        // Empty means the system clock.
        std::function<std::int64_t()> utcMicros;
    };

    static constexpr const char* kDatePath = "/api/date";

    explicit DateServer(Options options);
    ~DateServer();
    DateServer(const DateServer&) = delete;
    DateServer& operator=(const DateServer&) = delete;

    // The route table. Register handlers before Start; the server reads the
    // table from its worker threads while running.
    httplib::Server& routes();

    // Binds and starts serving. False (with the reason in *error) when the
    // certificate pair cannot be used or the address/port cannot be bound.
    bool Start(std::string* error = nullptr);
    // Stops accepting, finishes the requests being served, joins the threads.
    // Safe to call twice or without Start.
    void Stop();

    bool running() const;
    // The bound port (after a successful Start), else 0.
    int port() const { return boundPort_; }
    bool https() const { return https_; }
    // "http://127.0.0.1:8080" (no trailing slash).
    std::string url() const;

    // "yyyy-MM-ddTHH:mm:ss" of a UTC instant; the seconds are truncated.
    static std::string FormatUtc(std::int64_t unixMicros);
    static std::int64_t SystemUtcMicros();

private:
    void AddDateRoute();

    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int boundPort_ = 0;
    bool https_ = false;
    std::string setupError_;
};

}  // namespace morvessa::server
