// morvessa-server: the game's web server (the date endpoint the lives timers
// use, and the routes other services add to DateServer).
//
//   morvessa-server [--port 8080] [--bind 127.0.0.1] [--cert FILE --key FILE]
//
// Prints "Listening on <url>" once it serves and exits cleanly on SIGINT or
// SIGTERM.

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include <pthread.h>

#include <CLI/CLI.hpp>

#include "DateServer.h"

int main(int argc, char** argv) {
    CLI::App app{"Morvessa web server"};
    morvessa::server::DateServer::Options options;
    app.add_option("--port", options.port, "TCP port to listen on (0 picks a free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--bind", options.bind, "address to listen on")->capture_default_str();
    app.add_option("--cert", options.certFile, "PEM certificate for HTTPS")->check(CLI::ExistingFile);
    app.add_option("--key", options.keyFile, "PEM private key for HTTPS")->check(CLI::ExistingFile);
    app.add_option("--threads", options.threads, "worker threads")->check(CLI::Range(1, 256))->capture_default_str();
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

    morvessa::server::DateServer server(options);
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
