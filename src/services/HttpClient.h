#pragma once

// The desktop HTTP client: web requests (core/WebRequest.h) on libcurl.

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

// libcurl, one easy handle per request on its own worker thread.
// Peer and host verification stay on; caFile replaces the system's trusted
// certificates (a test server with its own self-signed certificate).
// Only http and https URLs are fetched; redirects are not followed; a reply
// body over kMaxBody bytes fails the request.
//
// Destruction cancels transfers in flight (they stop within a moment) and
// joins their threads; their callbacks are dropped.
class CurlWebRequest : public WebRequest {
public:
    static constexpr std::size_t kMaxBody = 64 * 1024;

    // https anywhere, http to this machine only (local test servers).
    static bool IsAllowedUrl(const std::string& url, std::string& error);

    CurlWebRequest();
    ~CurlWebRequest() override;

    void Get(const std::string& url, int timeoutSeconds, Callback done) override;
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

    static HttpResponse Fetch(const std::string& url, int timeoutSeconds, const std::string& caFile,
                              const std::atomic<bool>& cancelled);
    void ReapWorkers();

    std::shared_ptr<Shared> shared_;
    std::vector<Worker> workers_;
    std::size_t pending_ = 0;
};

}  // namespace morvessa
