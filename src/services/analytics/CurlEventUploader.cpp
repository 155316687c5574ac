/*
 * Posts one JSON body per call through a reused curl handle and sorts the result into sent,
 * refused or retry later. Upload checks the URL, sets its options afresh and blocks until the
 * transfer ends. A transport failure becomes a retry, while a completed exchange is judged by
 * FromStatus. During the transfer curl polls the cancel flag through Progress.
 */
#include "services/analytics/CurlEventUploader.h"

#include <curl/curl.h>

#include <mutex>

#include "services/HttpClient.h"

namespace morvessa {

UploadOutcome UploadOutcome::FromStatus(long status, std::string error) {
    using K = Kind;
    // Retry is the default, so 3xx and 5xx answers end up here.
    K kind = K::RETRY_LATER;
    if (status >= 200 && status < 300) {
        kind = K::SENT;
    } else if (status >= 400 && status < 500 && status != 401 && status != 408 && status != 429) {
        // Client errors are final except 401, 408 and 429, which may clear up later: 400 is
        // refused, 429 is retried.
        kind = K::REFUSED;
    }
    return UploadOutcome{kind, status, std::move(error)};
}

namespace {

// Claiming the full size tells curl the body was consumed; a smaller number would fail the
// transfer.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

int Progress(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return makes curl abort, so a cancelled upload comes back as retry later.
    return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

}  // namespace

CurlEventUploader::CurlEventUploader() {
    // Not thread-safe: here, on the thread that builds the outbox, before its worker starts.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEventUploader::~CurlEventUploader() {
    if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
}

UploadOutcome CurlEventUploader::Upload(const UploadTarget& target, const std::string& body,
                                        const std::atomic<bool>& cancelled) {
    const std::string url = target.baseUrl + kPath;
    std::string error;
    if (!CurlWebRequest::IsAllowedUrl(url, error)) return UploadOutcome{UploadOutcome::Kind::RETRY_LATER, 0, error};
    if (!curl_) curl_ = curl_easy_init();
    CURL* curl = static_cast<CURL*>(curl_);
    if (!curl) return UploadOutcome{UploadOutcome::Kind::RETRY_LATER, 0, "no curl handle"};
    // Clears the last upload's options, whose pointers refer to locals that no longer exist, but
    // keeps live connections.
    curl_easy_reset(curl);

    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, ("Authorization: Bearer " + target.token).c_str());
    // Starts empty, so the failure path can tell whether curl wrote a message or the generic text
    // is needed.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    // curl does not copy the body, so it must outlive the transfer. The explicit size keeps a zero
    // byte from ending it early.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so a 302 is seen as such and retried later.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancelled));
    // Progress reports are off by default; without this the cancel flag would not be read.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Morvessa");

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // curl uses the list in place, so it is freed only after the transfer and before either
    // return.
    curl_slist_free_all(headers);
    if (code != CURLE_OK) {
        return UploadOutcome{UploadOutcome::Kind::RETRY_LATER, 0, *errorText ? errorText : curl_easy_strerror(code)};
    }
    return UploadOutcome::FromStatus(status, status >= 300 ? "HTTP " + std::to_string(status) : std::string());
}

}  // namespace morvessa
