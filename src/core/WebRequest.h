#pragma once

// Web requests as the game asks for them: an interface, so that models and
// tests do not depend on the HTTP client the app installs.
//
// A request never blocks the caller. Its completion is queued and delivered
// only by Poll(), which the owner calls on the main thread once per frame;
// so callbacks always run on the main thread, between frames' work.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace morvessa {

struct HttpResponse {
    // Transfer done and a 2xx status.
    bool ok = false;
    long status = 0;  // 0 when no HTTP answer arrived
    std::string body;
    // Why it failed, for logs ("Couldn't connect to server", "HTTP 503"...).
    std::string error;
};

class WebRequest {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    virtual ~WebRequest() = default;
    // Starts an HTTP(S) GET; `done` runs from a later Poll().
    virtual void Get(const std::string& url, int timeoutSeconds, Callback done) = 0;
    // Runs the callbacks of finished requests, in the order they finished.
    virtual void Poll() = 0;
    // Requests started and not yet delivered by Poll.
    virtual std::size_t pending() const = 0;
};

// What answers while no HTTP client is installed: every request fails at the
// next Poll, so callers take their offline path.
class OfflineWebRequest : public WebRequest {
public:
    void Get(const std::string& url, int timeoutSeconds, Callback done) override;
    void Poll() override;
    std::size_t pending() const override { return queued_.size(); }

private:
    std::vector<Callback> queued_;
};

}  // namespace morvessa
