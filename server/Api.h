#pragma once

// The game's HTTP API, apart from the transport: a request in, a response out.
// GameServer feeds it parsed requests; the limits of the HTTP layer itself
// (request line, headers, body size, time-outs) are GameServer's.
//
// Every route but /api/date, /healthz, POST /api/accounts and
// POST /api/accounts/claim needs "Authorization: Bearer <token>", and a token
// only ever reaches its own account. docs/server-api.md lists the routes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "RateLimiter.h"
#include "Refusals.h"
#include "Storage.h"

namespace morvessa::server {

struct ApiRequest {
    std::string method;  // "GET", "PUT", …
    std::string target;  // path and query, "/api/leaderboard/levels?top=10"
    std::string authorization;
    std::string body;
    std::string remote;  // the client's address, for the per-address limit
};

struct ApiResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::string allow;       // the Allow header of a 405
    int retryAfter = 0;      // seconds, for 429 and 503; 0 sends none
    bool noStore = false;    // Cache-Control: no-store
};

struct ApiLimits {
    std::size_t maxSaveBytes = 96 * 1024;  // the cloud text of one save
    std::size_t maxEvents = 100;           // events in one batch
    int maxTop = 100;                      // ?top=N
    int maxLevel = 100000;
    int maxJsonDepth = 32;
    // Requests per minute and the burst allowed at once; 0 per minute turns a
    // limit off. An address may be many players behind one router.
    double addressPerMinute = 1200;
    double addressBurst = 200;
    double tokenPerMinute = 120;
    double tokenBurst = 40;
    int transferCodeSeconds = 600;
};

class Api {
public:
    // nowMicros: microseconds since the Unix epoch, UTC (the date route and
    // the transfer codes' expiry read it).
    Api(Storage& storage, Refusals& refusals, ApiLimits limits, std::function<std::int64_t()> nowMicros);

    ApiResponse Handle(const ApiRequest& request);

    // True for the routes answered without the database; the server answers
    // them on its network thread, so a busy database never delays the date.
    static bool IsQuick(std::string_view target);

private:
    struct Caller;
    ApiResponse Refuse(Refusal kind, int status, std::string message);
    ApiResponse Date();
    ApiResponse CreateAccount();
    ApiResponse TransferCode(const Caller& caller);
    ApiResponse Claim(const ApiRequest& request);
    ApiResponse GetSave(const Caller& caller);
    ApiResponse PutSave(const Caller& caller, const ApiRequest& request);
    ApiResponse DeleteSave(const Caller& caller);
    ApiResponse PostLevel(const Caller& caller, const ApiRequest& request);
    ApiResponse TopLevels(const Caller& caller, std::string_view query);
    ApiResponse PostEvents(const Caller& caller, const ApiRequest& request);

    Storage& storage_;
    Refusals& refusals_;
    ApiLimits limits_;
    std::function<std::int64_t()> now_;
    RateLimiter byAddress_;
    RateLimiter byToken_;
};

}  // namespace morvessa::server
