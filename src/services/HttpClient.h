#pragma once

// The desktop HTTP client: web requests (core/WebRequest.h) on libcurl, and
// the requests of the game's own server (any method, JSON bodies, a bearer
// token).

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/WebRequest.h"

namespace morvessa {

struct HttpRequest {
    std::string method = "GET";  // GET, POST, PUT or DELETE
    std::string url;
    // Sent as application/json when not empty (POST and PUT send an empty
    // body otherwise).
    std::string jsonBody;
    // "Authorization: Bearer <token>" when not empty.
    std::string bearerToken;
    int timeoutSeconds = 15;
    // A longer reply fails the request ("reply too large").
    std::size_t maxReplyBytes = 64 * 1024;
};

// Requests of any method, answered like web requests: only through Poll, on
// the caller's thread. Tests put a scripted one in its place.
class HttpTransport : public WebRequest {
public:
    virtual void Send(HttpRequest request, Callback done) = 0;
    void Get(const std::string& url, int timeoutSeconds, Callback done) override;
};

// libcurl, one easy handle per request on its own worker thread.
// Peer and host verification stay on; caFile replaces the system's trusted
// certificates (a test server with its own self-signed certificate).
// Only http and https URLs are fetched; redirects are not followed; a reply
// body over the request's limit (kMaxBody for a plain GET) fails the request.
// An error reply keeps its status and body (the server explains itself there).
//
// Destruction cancels transfers in flight (they stop within a moment) and
// joins their threads; their callbacks are dropped.
class CurlWebRequest : public HttpTransport {
public:
    static constexpr std::size_t kMaxBody = 64 * 1024;

    // https anywhere, http to this machine only (local test servers).
    static bool IsAllowedUrl(const std::string& url, std::string& error);

    CurlWebRequest();
    ~CurlWebRequest() override;

    void Send(HttpRequest request, Callback done) override;
    void Poll() override;
    std::size_t pending() const override;

    // PEM bundle of trusted certificates; empty uses the system's.
    std::string caFile;

private:
    struct Finished {
        Callback done;
        HttpResponse response;
    };
    struct Shared {
        std::mutex mutex;
        std::vector<Finished> finished;
        std::atomic<bool> cancelled{false};
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    static HttpResponse Fetch(const HttpRequest& request, const std::string& caFile,
                              const std::atomic<bool>& cancelled);
    void ReapWorkers();

    std::shared_ptr<Shared> shared_;
    std::vector<Worker> workers_;
    std::size_t pending_ = 0;
};

}  // namespace morvessa
