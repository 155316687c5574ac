// morvessa-server: the game's back end (accounts, cloud save, leaderboard,
// analytics, the date). docs/server-api.md describes the routes.
//
//   morvessa-server [--port 8080] [--bind 127.0.0.1] [--db FILE | --db postgresql://…]
//                   [--cert FILE --key FILE] [--threads N] [--max-connections N]
//                   [--rate-per-address N] [--rate-per-token N]
//
// Prints "Listening on <url>" once it serves. SIGINT or SIGTERM drains the
// requests in progress and exits within two seconds.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include <pthread.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>

#include "GameServer.h"

namespace {

// The default database lives beside the program, wherever it is started from.
std::string DefaultDatabase() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "morvessa-server.db";
    return (exe.parent_path() / "morvessa-server.db").string();
}

// Each connection is a descriptor; the usual soft limit of 1024 is too few.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Morvessa game server"};
    morvessa::server::GameServer::Options options;
    options.db = DefaultDatabase();
    app.add_option("--port", options.port, "TCP port to listen on (0 picks a free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--bind", options.bind, "address to listen on")->capture_default_str();
    app.add_option("--db", options.db, "SQLite file, or a postgresql:// URI")->capture_default_str();
    app.add_option("--cert", options.certFile, "PEM certificate for HTTPS")->check(CLI::ExistingFile);
    app.add_option("--key", options.keyFile, "PEM private key for HTTPS")->check(CLI::ExistingFile);
    app.add_option("--threads", options.workers, "worker threads for the database routes")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    app.add_option("--max-connections", options.maxConnections, "open connections at most")->capture_default_str();
    app.add_option("--rate-per-address", options.api.addressPerMinute,
                   "requests per minute from one address (0: no limit)")
        ->capture_default_str();
    app.add_option("--rate-per-token", options.api.tokenPerMinute, "requests per minute for one account (0: no limit)")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    if (options.certFile.empty() != options.keyFile.empty()) {
        std::cerr << "morvessa-server: --cert and --key go together\n";
        return 2;
    }

    // Block the stop signals before any thread starts, so every server thread
    // inherits the mask and only sigwait below ever sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client hanging up mid-reply must not kill the server.
    std::signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();

    morvessa::server::GameServer server(options);
    std::string error;
    if (!server.Start(&error)) {
        std::cerr << "morvessa-server: " << error << "\n";
        return 1;
    }
    std::cout << "Listening on " << server.url();
    if (options.bind == "0.0.0.0" || options.bind == "::") std::cout << " (all interfaces)";
    std::cout << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    std::cout << "Stopping (signal " << received << ")" << std::endl;
    server.Stop();
    return 0;
}
