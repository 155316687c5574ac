/*
 * Accepts requests without sending them and fails each one from the next Poll, with ok false and
 * status 0.
 */
#include "core/WebRequest.h"

#include <utility>

namespace morvessa {

void OfflineWebRequest::Get(const std::string&, int, Callback done) {
    if (done) queued_.push_back(std::move(done));
}

void OfflineWebRequest::Poll() {
    std::vector<Callback> ready;
    // Emptying the queue first lets a callback call Get without touching the vector being looped
    // over; that request waits for the following Poll.
    ready.swap(queued_);
    HttpResponse response;
    response.error = "no HTTP client installed";
    for (Callback& done : ready) done(response);
}

}  // namespace morvessa
