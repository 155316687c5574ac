#pragma once

// Posts analytics batches to "<server>/api/events" with libcurl. One easy
// handle, made on the first upload and reused (kept-alive connection): the
// outbox calls it from its single thread only.

#include <string>

#include "services/analytics/IEventUploader.h"

namespace morvessa {

class CurlEventUploader : public IEventUploader {
public:
    static constexpr const char* kPath = "/api/events";
    static constexpr long kTimeoutSeconds = 15;

    CurlEventUploader();
    ~CurlEventUploader() override;
    CurlEventUploader(const CurlEventUploader&) = delete;
    CurlEventUploader& operator=(const CurlEventUploader&) = delete;

    UploadOutcome Upload(const UploadTarget& target, const std::string& body,
                         const std::atomic<bool>& cancelled) override;

    // PEM bundle of trusted certificates; empty uses the system's.
    std::string caFile;

private:
    void* curl_ = nullptr;  // CURL*, owned
};

}  // namespace morvessa
