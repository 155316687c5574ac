// morvessa-server-load: puts a morvessa-server under the load of many players
// at once and prints what it measured.
//
//   morvessa-server-load [--url http://127.0.0.1:8080] [--seconds 10] [--active 800]
//                        [--idle 100] [--slow 100] [--slow-interval 4] [--think-ms 0]
//
// Without --url it starts its own server in this process (a fresh SQLite file
// in the temporary folder, rate limits off). Each active client is a player
// with its own account on a kept-alive connection, saving, loading, posting
// levels, reading the leaderboard and sending event batches in turn. Idle
// clients connect and say nothing; slow clients send one header line every
// --slow-interval seconds. A probe measures GET /api/date on a new connection
// every 10 ms, the figure the game's start-up depends on.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "GameServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Shared by the player threads and the probe, which write only through Add. The mutex guards both
// maps while those threads run; main reads them without it once the threads are joined.
struct Stats {
    std::mutex mutex;
    std::map<std::string, std::vector<double>> millis;  // by kind of request
    std::map<std::string, long> errors;

    // The time is taken before the lock, so waiting for other threads does not count as latency.
    // Failed requests go into the latencies too, and are counted a second time under a key with
    // their reason, such as "PUT /api/save (503)". On success `why` is ignored, so callers can
    // pass it regardless.
    void Add(const std::string& kind, Clock::time_point start, bool ok, const std::string& why = "") {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::lock_guard lock(mutex);
        millis[kind].push_back(ms);
        if (!ok) ++errors[kind + (why.empty() ? "" : " (" + why + ")")];
    }
};

// Sorts the caller's vector in place, and main relies on that to read the maximum from the back.
// The index is p times the size, rounded down: 200 samples at 0.99 give index 198, and a single
// sample gives index 0. The min keeps p = 1 inside the vector.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Opens a plain blocking TCP connection for the lurkers, which need to send unfinished requests
// that an HTTP client would not. The host has to be a dotted IPv4 address, since inet_pton looks
// up no names. The caller owns the descriptor; -1 means that the connection failed.
int RawConnect(const std::string& host, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Peeks for one byte without waiting. Only "nothing to read yet" counts as open: 0 means that the
// server closed its end, and a waiting byte means that it has answered, after which the lurker
// gives the connection up as well.
bool StillOpen(int fd) {
    char c;
    const ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// The status code when there was a response, otherwise the client library's name for the transport
// error.
std::string Why(const httplib::Result& res) {
    return res ? std::to_string(res->status) : httplib::to_string(res.error());
}

// The body of one player thread: it makes an account, then repeats a round of five requests over
// one client. If the account is refused, the thread records the error and ends, so the run goes on
// with one player fewer. `stop` is looked at only between rounds, so a round under way is finished
// first.
void Player(const std::string& host, int port, int thinkMs, const std::atomic<bool>& stop, Stats& stats) {
    httplib::Client c(host, port);
    c.set_keep_alive(true);
    c.set_connection_timeout(5, 0);
    c.set_read_timeout(10, 0);
    auto start = Clock::now();
    auto created = c.Post("/api/accounts", "", "application/json");
    stats.Add("POST /api/accounts", start, created && created->status == 201, Why(created));
    if (!created || created->status != 201) return;
    const httplib::Headers auth = {{"Authorization", "Bearer " + json::parse(created->body)["token"].get<std::string>()}};
    // Each save sends the version that the last successful save returned. After a failed save it
    // stays as it was, and the next round offers the same one again.
    std::int64_t version = 0;
    const std::string record(4000, 'r');  // about the size of the game's encoded record
    for (int round = 0; !stop; ++round) {
        start = Clock::now();
        auto put = c.Put("/api/save", auth, json{{"data", record}, {"playedTime", round}, {"version", version}}.dump(),
                         "application/json");
        const bool saved = put && put->status == 200;
        if (saved) version = json::parse(put->body)["version"];
        stats.Add("PUT /api/save", start, saved, Why(put));

        start = Clock::now();
        auto get = c.Get("/api/save", auth);
        stats.Add("GET /api/save", start, get && get->status == 200, Why(get));

        start = Clock::now();
        // Levels run from 1 to 110 and start over: round 109 posts level 110, round 110 posts
        // level 1.
        auto level = c.Post("/api/leaderboard/levels", auth, json{{"level", 1 + round % 110}}.dump(), "application/json");
        stats.Add("POST /api/leaderboard/levels", start, level && level->status == 200, Why(level));

        start = Clock::now();
        auto top = c.Get("/api/leaderboard/levels?top=10", auth);
        stats.Add("GET /api/leaderboard/levels", start, top && top->status == 200, Why(top));

        start = Clock::now();
        auto events = c.Post("/api/events", auth,
                             R"({"events":[{"name":"level_start","level":3},{"name":"level_end","won":true}]})",
                             "application/json");
        // Events are answered with 202, unlike the other requests of the round, which count as
        // good on 200.
        stats.Add("POST /api/events", start, events && events->status == 202, Why(events));
        if (thinkMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs));
    }
}

}  // namespace

// Starts or finds the server, then the lurkers, the players and the probe in that order, lets them
// run and sets `stop`. The report comes only after the joins. The exit code is 1 if the server did
// not start or if any recorded request failed, so a script can use the result.
int main(int argc, char** argv) {
    CLI::App app{"Load a morvessa-server and print requests per second, latencies and errors"};
    std::string url;
    int seconds = 10, active = 800, idle = 100, slow = 100, slowInterval = 4, thinkMs = 0;
    app.add_option("--url", url, "server to load, http://HOST:PORT (default: one started in this process)");
    app.add_option("--seconds", seconds, "length of the run")->capture_default_str();
    app.add_option("--active", active, "players saving, loading and posting")->capture_default_str();
    app.add_option("--idle", idle, "connections that send nothing")->capture_default_str();
    app.add_option("--slow", slow, "connections that send a header line every --slow-interval s")->capture_default_str();
    app.add_option("--slow-interval", slowInterval, "seconds between a slow client's lines")->capture_default_str();
    app.add_option("--think-ms", thinkMs, "pause of a player between rounds")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    // Each connection takes a descriptor, and with the server in this process both ends count: the
    // default 1000 clients need about 2000. A process may raise its soft limit up to the hard one
    // without privileges.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Writing to a connection that the server has closed would otherwise end the whole process;
    // now the write just fails.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<morvessa::server::GameServer> own;
    std::string host = "127.0.0.1";
    int port = 0;
    if (url.empty()) {
        morvessa::server::GameServer::Options o;
        // Port 0 lets the system pick a free port, which is read back from port() after Start.
        o.port = 0;
        o.db = (std::filesystem::temp_directory_path() / ("morvessa-load-" + std::to_string(getpid()) + ".db")).string();
        // All the players come from one address, so a limit per address would measure the refusals
        // and not the server.
        o.api.addressPerMinute = 0;
        o.api.tokenPerMinute = 0;
        own = std::make_unique<morvessa::server::GameServer>(o);
        std::string error;
        if (!own->Start(&error)) {
            std::fprintf(stderr, "morvessa-server-load: %s\n", error.c_str());
            return 1;
        }
        port = own->port();
        std::printf("server: in this process on port %d, database %s\n", port, o.db.c_str());
    } else {
        const auto scheme = url.find("://");
        const std::string rest = scheme == std::string::npos ? url : url.substr(scheme + 3);
        const auto colon = rest.rfind(':');
        host = rest.substr(0, colon);
        port = colon == std::string::npos ? 80 : std::stoi(rest.substr(colon + 1));
        // RawConnect takes only a numeric address.
        if (host == "localhost") host = "127.0.0.1";
        std::printf("server: %s:%d\n", host.c_str(), port);
    }

    Stats stats;
    std::atomic<bool> stop{false};
    std::atomic<long> reconnects{0};

    // Idle and slow clients live on one thread: they cost the server, not us.
    std::thread lurkers([&] {
        // -1 marks a place without a connection, so the first pass of the loop connects everyone.
        // A failed attempt leaves -1 and is tried again on the next pass.
        std::vector<int> quiet(static_cast<std::size_t>(idle), -1), dribbling(static_cast<std::size_t>(slow), -1);
        std::vector<int> lines(dribbling.size(), 0);
        auto nextLine = Clock::now();
        while (!stop) {
            for (int& fd : quiet)
                if (fd < 0 || !StillOpen(fd)) {
                    // Counts only connections that existed and were ended from the other side;
                    // failed attempts to connect are left out.
                    if (fd >= 0) close(fd), ++reconnects;
                    fd = RawConnect(host, port);
                }
            // Decided once per pass, so that all the slow clients send their line in the same
            // pass.
            const bool due = Clock::now() >= nextLine;
            for (std::size_t i = 0; i < dribbling.size(); ++i) {
                int& fd = dribbling[i];
                if (fd < 0 || !StillOpen(fd)) {
                    if (fd >= 0) close(fd), ++reconnects;
                    fd = RawConnect(host, port);
                    lines[i] = 0;
                    // The request line without the blank line that ends the headers, so the server
                    // has to go on waiting for the rest. 24 is its length with the line end.
                    if (fd >= 0) send(fd, "GET /api/date HTTP/1.1\r\n", 24, MSG_NOSIGNAL);
                } else if (due) {
                    const std::string line = "X-Slow-" + std::to_string(lines[i]++) + ": z\r\n";
                    send(fd, line.data(), line.size(), MSG_NOSIGNAL);
                }
            }
            if (due) nextLine = Clock::now() + std::chrono::seconds(slowInterval);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (int fd : quiet) if (fd >= 0) close(fd);
        for (int fd : dribbling) if (fd >= 0) close(fd);
    });
    // Let the lurkers take their places before anything is measured.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    std::vector<std::thread> players;
    // std::thread copies its arguments, so `stop` and `stats` need reference wrappers. Both live
    // in main and outlast the threads, which are joined below.
    for (int i = 0; i < active; ++i) players.emplace_back(Player, host, port, thinkMs, std::cref(stop), std::ref(stats));

    std::thread probe([&] {
        while (!stop) {
            // A new client each time, made before the clock starts. It connects on its first
            // request, so the connection's set-up is part of the figure.
            httplib::Client c(host, port);
            c.set_connection_timeout(5, 0);
            c.set_read_timeout(5, 0);
            const auto start = Clock::now();
            auto res = c.Get("/api/date");
            stats.Add("GET /api/date (probe, new connection)", start, res && res->status == 200, Why(res));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    const auto begin = Clock::now();
    std::size_t peakConnections = 0;
    while (Clock::now() - begin < std::chrono::seconds(seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Sampled every 200 ms, so a shorter peak can be missed.
        if (own) peakConnections = std::max(peakConnections, own->connections());
    }
    stop = true;
    probe.join();
    for (auto& p : players) p.join();
    lurkers.join();
    // Taken after the joins, because requests finished after `stop` are in the counts and their
    // time has to be in the divisor.
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();

    long total = 0, errors = 0;
    std::printf("\n%-40s %9s %8s %8s %8s %8s %8s\n", "request", "count", "per s", "p50 ms", "p90 ms", "p99 ms",
                "max ms");
    for (auto& [kind, ms] : stats.millis) {
        total += static_cast<long>(ms.size());
        const double n = static_cast<double>(ms.size());
        // These calls leave `ms` sorted, which makes ms.back() below the maximum.
        const double p50 = Percentile(ms, 0.5), p90 = Percentile(ms, 0.9), p99 = Percentile(ms, 0.99);
        std::printf("%-40s %9zu %8.0f %8.2f %8.2f %8.2f %8.2f\n", kind.c_str(), ms.size(), n / elapsed, p50, p90, p99,
                    ms.back());
    }
    std::printf("\nall requests: %ld in %.1f s, %.0f per second\n", total, elapsed, static_cast<double>(total) / elapsed);
    for (auto& [kind, n] : stats.errors) {
        std::printf("errors: %s x%ld\n", kind.c_str(), n);
        errors += n;
    }
    if (errors == 0) std::printf("errors: none\n");
    std::printf("idle/slow reconnections (server closed them): %ld\n", reconnects.load());
    if (own) {
        std::printf("peak open connections on the server: %zu\n", peakConnections);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // Linux gives ru_maxrss in kilobytes.
        std::printf("peak memory of this process (server and load together): %ld MB\n", usage.ru_maxrss / 1024);
        own->Stop();
    }
    return errors == 0 ? 0 : 1;
}
