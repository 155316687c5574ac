#include "DateServer.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include <sys/socket.h>

#include <httplib.h>

namespace morvessa::server {

DateServer::DateServer(Options options) : options_(std::move(options)) {
    const bool wantsTls = !options_.certFile.empty() || !options_.keyFile.empty();
    if (wantsTls) {
        https_ = true;
        if (options_.certFile.empty() || options_.keyFile.empty()) {
            setupError_ = "HTTPS needs both a certificate and a key";
        } else if (!std::filesystem::is_regular_file(options_.certFile)) {
            setupError_ = "certificate file not found: " + options_.certFile;
        } else if (!std::filesystem::is_regular_file(options_.keyFile)) {
            setupError_ = "key file not found: " + options_.keyFile;
        }
        // Never fall back to plain HTTP when HTTPS was asked for: the server
        // object stays an SSLServer and Start refuses to run it if it is unusable.
        server_ = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
        if (setupError_.empty() && !server_->is_valid())
            setupError_ = "the certificate and key cannot be used (" + options_.certFile + ", " +
                          options_.keyFile + ")";
    } else {
        server_ = std::make_unique<httplib::Server>();
    }

    const int threads = options_.threads > 0 ? options_.threads : 1;
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server_->set_read_timeout(options_.readTimeoutSeconds > 0 ? options_.readTimeoutSeconds : 5, 0);
    server_->set_write_timeout(5, 0);
    // The library's default also sets SO_REUSEPORT, which lets a second
    // server bind the same port and silently take half the connections.
    // Keep SO_REUSEADDR only (quick restarts), so a taken port is an error.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Only small requests are expected; refuse big bodies before reading them.
    server_->set_payload_max_length(64 * 1024);
    AddDateRoute();
}

DateServer::~DateServer() { Stop(); }

httplib::Server& DateServer::routes() { return *server_; }

void DateServer::AddDateRoute() {
    server_->Get(kDatePath, [this](const httplib::Request&, httplib::Response& res) {
        const std::int64_t now = options_.utcMicros ? options_.utcMicros() : SystemUtcMicros();
        res.set_header("Cache-Control", "no-store");
        res.set_content(FormatUtc(now), "text/plain");
    });
}

bool DateServer::Start(std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (thread_.joinable()) return fail("already started");
    if (!setupError_.empty()) return fail(setupError_);

    int port = 0;
    if (options_.port == 0) {
        port = server_->bind_to_any_port(options_.bind);
        if (port <= 0) return fail("cannot bind " + options_.bind + " to a free port");
    } else {
        if (options_.port < 0 || options_.port > 65535)
            return fail("port out of range: " + std::to_string(options_.port));
        if (!server_->bind_to_port(options_.bind, options_.port))
            return fail("cannot bind " + options_.bind + ":" + std::to_string(options_.port));
        port = options_.port;
    }
    boundPort_ = port;

    listenEnded_ = false;
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        listenEnded_ = true;
    });
    // Stop only reaches a server that is already in its accept loop; wait
    // until it is, so a Stop right after Start cannot be lost.
    while (!server_->is_running() && !listenEnded_) std::this_thread::yield();
    if (listenEnded_) {
        thread_.join();
        boundPort_ = 0;
        return fail("the server stopped at once");
    }
    return true;
}

void DateServer::Stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
    boundPort_ = 0;
}

bool DateServer::running() const { return thread_.joinable() && server_->is_running(); }

std::string DateServer::url() const {
    std::string host = options_.bind;
    if (host == "0.0.0.0" || host.empty()) host = "127.0.0.1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";  // IPv6 literal
    return std::string(https_ ? "https://" : "http://") + host + ":" + std::to_string(boundPort_);
}

std::string DateServer::FormatUtc(std::int64_t unixMicros) {
    // Floor division: instants before 1970 must not round up a second.
    std::int64_t seconds = unixMicros / 1000000;
    if (unixMicros % 1000000 < 0) --seconds;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::int64_t DateServer::SystemUtcMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace morvessa::server
