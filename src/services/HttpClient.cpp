/*
 * Runs web requests as blocking libcurl transfers, each on its own worker thread, and hands the
 * answers back on the thread that calls Poll. Send starts a worker, Fetch checks the address and
 * method before the transfer, and the worker puts the result in the shared finished list, from
 * which a later Poll takes it and runs the callback. That list has a mutex and the flags are
 * atomic, but the worker list and the pending count have no lock, so Send, Poll and pending belong
 * on one thread.
 */
#include "services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace morvessa {

namespace {

// curl_global_init is not thread-safe: run it once, before any worker.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What one transfer shares with its curl callbacks. It can live on Fetch's stack because
// curl_easy_perform returns only after the last callback.
struct Transfer {
    std::string body;
    std::size_t maxBody = CurlWebRequest::kMaxBody;
    bool tooBig = false;
    const std::atomic<bool>* cancelled = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Checked before appending, so the body never grows past the limit: with 65536 allowed and
    // 65000 held, a chunk of 1000 is refused, while one of 536 still fits.
    if (transfer->body.size() + bytes > transfer->maxBody) {
        transfer->tooBig = true;
        return 0;  // makes curl stop with CURLE_WRITE_ERROR
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// curl calls this also while no data moves, so a stalled transfer notices the cancel flag before
// its time-out.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<const Transfer*>(user);
    return transfer->cancelled->load() ? 1 : 0;  // non-zero aborts the transfer
}

}  // namespace

void HttpTransport::Get(const std::string& url, int timeoutSeconds, Callback done) {
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    Send(std::move(request), std::move(done));
}

CurlWebRequest::CurlWebRequest() : shared_(std::make_shared<Shared>()) { GlobalInit(); }

// The flag has to be set before the joins, or each join could last until its request timed out.
// Destroying a thread that is still joinable would end the program.
CurlWebRequest::~CurlWebRequest() {
    shared_->cancelled = true;
    for (auto& w : workers_)
        if (w.thread.joinable()) w.thread.join();
}

bool CurlWebRequest::IsAllowedUrl(const std::string& url, std::string& error) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        error = "cannot read the address";
        return false;
    }
    // Null until curl fills them, so the frees below do no harm when parsing fails early.
    char* scheme = nullptr;
    char* host = nullptr;
    bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
              curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
              curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (!ok) {
        error = "not a web address";
    } else if (std::string(scheme) == "https") {
        ok = true;
    } else if (std::string(scheme) == "http") {
        // The date decides when lives come back, so it must not be readable
        // (or forgeable) on the way: plain http only to this machine.
        const std::string h = host;
        // The host comes without its port, so localhost on port 8080 passes. The match is exact:
        // any other name for this machine is refused.
        ok = h == "localhost" || h == "127.0.0.1" || h == "[::1]" || h == "::1";
        if (!ok) error = "plain http is only allowed to this machine; use https";
    } else {
        ok = false;
        error = "only http and https addresses are fetched";
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    return ok;
}

HttpResponse CurlWebRequest::Fetch(const HttpRequest& request, const std::string& caFile,
                                   const std::atomic<bool>& cancelled) {
    HttpResponse response;
    const std::string& url = request.url;
    const int timeoutSeconds = request.timeoutSeconds;
    if (!IsAllowedUrl(url, response.error)) return response;
    const std::string& method = request.method;
    if (method != "GET" && method != "POST" && method != "PUT" && method != "DELETE") {
        response.error = "unsupported method " + method;
        return response;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        response.error = "cannot start a transfer";
        return response;
    }
    Transfer transfer;
    transfer.cancelled = &cancelled;
    transfer.maxBody = request.maxReplyBytes;
    char errorText[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_slist* headers = nullptr;
    if (method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        // A DELETE without a body skips this and sets only its method name.
        if (method != "DELETE" || !request.jsonBody.empty()) {
            // POSTFIELDS makes it a POST with this exact body (an empty one
            // too); PUT and DELETE keep the body under their own name.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.jsonBody.size()));
            // The size must already be set: curl copies the body during this call and would
            // otherwise measure it as a C string.
            curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, request.jsonBody.c_str());
        }
        if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (!request.jsonBody.empty()) headers = curl_slist_append(headers, "Content-Type: application/json");
    if (!request.bearerToken.empty())
        headers = curl_slist_append(headers, ("Authorization: Bearer " + request.bearerToken).c_str());
    // No "Expect: 100-continue" round trip for the small bodies sent here.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // IsAllowedUrl has checked only the first address, so a redirect ends here as an error such as
    // "HTTP 302".
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Threads and signals do not mix: no SIGALRM for resolver time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // curl takes 0 as no limit, so the least is one second; WaitForReplies relies on each request
    // ending.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(std::max(1, timeoutSeconds)));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::max(1, timeoutSeconds)));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Progress is called only with this switched off, and without it cancelling would not work.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Morvessa");

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    if (code != CURLE_OK) {
        // Tested first, because curl itself reports only a write error when WriteBody refuses a
        // chunk.
        if (transfer.tooBig) response.error = "reply too large";
        else if (code == CURLE_ABORTED_BY_CALLBACK) response.error = "cancelled";
        else response.error = errorText[0] != 0 ? errorText : curl_easy_strerror(code);
    } else if (response.status < 200 || response.status > 299) {
        response.error = "HTTP " + std::to_string(response.status);
    } else {
        response.ok = true;
    }
    // Moved on failure too: a 404 keeps the server's explanation, and an oversized reply keeps the
    // part that fitted.
    response.body = std::move(transfer.body);
    curl_easy_cleanup(curl);
    // curl keeps a pointer to this list rather than a copy, so it is freed after the handle.
    curl_slist_free_all(headers);
    return response;
}

void CurlWebRequest::Send(HttpRequest request, Callback done) {
    ReapWorkers();
    ++pending_;
    // On the heap, shared by worker and list entry, so it stays put when workers_ grows or moves
    // its entries.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<Shared> shared = shared_;
    std::string ca = caFile;
    std::thread thread([shared, ended, request = std::move(request), ca, done = std::move(done)]() mutable {
        HttpResponse response = Fetch(request, ca, shared->cancelled);
        {
            std::lock_guard lock(shared->mutex);
            shared->finished.push_back({std::move(done), std::move(response)});
        }
        *ended = true;
    });
    workers_.push_back({std::move(thread), std::move(ended)});
}

void CurlWebRequest::ReapWorkers() {
    std::erase_if(workers_, [](Worker& w) {
        // The flag is set after the answer is queued, so the join below waits only for the
        // thread's last steps.
        if (!w.ended->load()) return false;
        w.thread.join();
        return true;
    });
}

void CurlWebRequest::Poll() {
    std::vector<Finished> ready;
    {
        std::lock_guard lock(shared_->mutex);
        // Taking the whole list lets callbacks run without the lock, so they may call Send;
        // answers to those requests wait for a later Poll.
        ready.swap(shared_->finished);
    }
    ReapWorkers();
    for (auto& f : ready) {
        // Lowered before the callback, which therefore sees a count without its own request.
        --pending_;
        if (f.done) f.done(f.response);
    }
}

std::size_t CurlWebRequest::pending() const { return pending_; }

}  // namespace morvessa
