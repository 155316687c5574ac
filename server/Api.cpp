/*
 * Turns one parsed HTTP request into one response. Handle matches path and method against a fixed
 * route table, applies the per-address limit, and on routes that need a token resolves it to an
 * account before calling the method for that operation. Those methods check the JSON body or the
 * query, call storage and build the reply. Refusals made through Refuse are also counted by kind.
 * The order in Handle matters: storage is first reached after the address limit, and a
 * StorageError thrown by an operation becomes a plain 500.
 */
#include "Api.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "Credentials.h"
#include "DateServer.h"

namespace morvessa::server {
namespace {

using nlohmann::json;

struct Route {
    std::string_view path;
    std::string_view allow;  // the methods it answers, as the Allow header lists them
    bool needsToken;
};

// The method lists are both sent as the Allow header and split by Allows, so the separator must
// stay exactly a comma and one space. A new path here also needs a branch in Handle, whose last
// return in each group takes whatever is left.
constexpr std::array<Route, 8> kRoutes = {{
    {"/api/date", "GET", false},
    {"/healthz", "GET", false},
    {"/api/accounts", "POST", false},
    {"/api/accounts/transfer-code", "POST", true},
    {"/api/accounts/claim", "POST", false},
    {"/api/save", "GET, PUT, DELETE", true},
    {"/api/leaderboard/levels", "GET, POST", true},
    {"/api/events", "POST", true},
}};

// Compares the whole path, so a trailing slash or different case finds nothing. The pointer is
// into the static table and stays valid.
const Route* FindRoute(std::string_view path) {
    for (const Route& r : kRoutes)
        if (r.path == path) return &r;
    return nullptr;
}

// Walks the list one name at a time, matching whole names and case. For "GET, PUT, DELETE" and
// PUT, the first pass compares GET and removes 5 characters, and the second compares PUT and
// succeeds.
bool Allows(const Route& route, std::string_view method) {
    std::string_view rest = route.allow;
    while (!rest.empty()) {
        const auto comma = rest.find(", ");
        if (rest.substr(0, comma) == method) return true;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 2);
    }
    return false;
}

ApiResponse Json(int status, const json& body) {
    ApiResponse r;
    r.status = status;
    r.body = body.dump();
    return r;
}

// The deepest nesting of arrays and objects, outside strings. Checked before
// parsing: serializing a deeply nested event back recurses once per level.
int JsonDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Brackets within a string are text and don't count, and an escaped quote doesn't end the
        // string: {"a":["[["]} has depth 2, not 4.
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}

// A whole number that fits, from an integer or an integral float.
std::optional<std::int64_t> WholeNumber(const json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Below 9e15, which is under 2^53, a double holds every whole number exactly and the cast
        // stays in range. So 3.0 gives 3, while 3.5 gives nothing. The finite check comes first
        // because infinity equals its own floor.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

// The result is a view into the caller's text, so it must not outlive it; text of only spaces and
// tabs becomes empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The token of "Bearer <token>", when it has the shape of one we hand out.
std::optional<std::string> BearerToken(std::string_view header) {
    header = Trim(header);
    constexpr std::string_view kScheme = "bearer ";
    // Guards the indexing in the loop below: "Bearer " alone is trimmed to 6 characters, fewer
    // than the 7 of the scheme, and stops here.
    if (header.size() <= kScheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(header[i])) != kScheme[i]) return std::nullopt;
    const std::string_view token = Trim(header.substr(kScheme.size()));
    if (token.size() != 64) return std::nullopt;
    for (char c : token)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // Tokens are issued in lowercase hex and stored as a hash of that text, so capitals must be
    // folded before hashing or the lookup would miss.
    std::string lower(token);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Returns the first match, with no percent-decoding. For key "top", "a=1&top=5" gives "5", a bare
// "top" gives an empty value, and a query without the key gives nullopt, which lets the caller
// tell missing from empty.
std::optional<std::string_view> QueryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        if (pair.substr(0, eq) == key) return eq == std::string_view::npos ? "" : pair.substr(eq + 1);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

}  // namespace

// Who is asking, filled in by Handle once the token is known. The hash rather than the token is
// kept, and it serves as the key of the per-token limit.
struct Api::Caller {
    std::string account;
    std::string tokenHash;
};

// An empty nowMicros falls back to the system clock; passing a function lets a caller control
// expiry and rate limiting.
Api::Api(Storage& storage, Refusals& refusals, ApiLimits limits, std::function<std::int64_t()> nowMicros)
    : storage_(storage),
      refusals_(refusals),
      limits_(limits),
      now_(nowMicros ? std::move(nowMicros) : std::function<std::int64_t()>(&DateServer::SystemUtcMicros)),
      byAddress_(limits.addressPerMinute, limits.addressBurst),
      byToken_(limits.tokenPerMinute, limits.tokenBurst) {}

// Ignores the method and the query. It must name only paths that Handle finishes before its first
// storage call, since the server relies on that to keep its network thread free.
bool Api::IsQuick(std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    return path == "/api/date" || path == "/healthz";
}

// Counts the refusal and wraps the message as {"error": ...}. Replies built with Json directly,
// such as the 404 for no save or the 409 for a stale version, are not counted.
ApiResponse Api::Refuse(Refusal kind, int status, std::string message) {
    refusals_.Count(kind);
    ApiResponse r = Json(status, json{{"error", std::move(message)}});
    if (status == 429) r.retryAfter = 10;
    return r;
}

ApiResponse Api::Handle(const ApiRequest& request) {
    const std::string_view target = request.target;
    const auto question = target.find('?');
    const std::string_view path = target.substr(0, question);
    const std::string_view query = question == std::string_view::npos ? "" : target.substr(question + 1);

    const Route* route = FindRoute(path);
    if (!route) return Refuse(Refusal::NOT_FOUND, 404, "no such route");
    if (!Allows(*route, request.method)) {
        ApiResponse r = Refuse(Refusal::METHOD_NOT_ALLOWED, 405, request.method + " is not allowed here");
        r.allow = std::string(route->allow);
        return r;
    }
    // Monitoring must see the server even while an address is limited.
    if (path == "/healthz") return Json(200, json{{"status", "ok"}});
    // Read once, so both rate limits judge the request at the same moment.
    const std::int64_t now = now_();
    if (!byAddress_.Allow(request.remote, now))
        return Refuse(Refusal::RATE_ADDRESS, 429, "too many requests from this address");
    if (path == "/api/date") return Date();

    try {
        // Date and health checks have already returned, so only the two account routes without a
        // token remain, and anything that isn't creation is a claim.
        if (!route->needsToken) {
            if (path == "/api/accounts") return CreateAccount();
            return Claim(request);
        }
        const auto token = BearerToken(request.authorization);
        if (!token) return Refuse(Refusal::UNAUTHORIZED, 401, "an \"Authorization: Bearer <token>\" header is needed");
        // Storage knows tokens by their hash, so the lookup uses the hash and the plain token goes
        // no further.
        Caller caller{"", Sha256Hex(*token)};
        auto account = storage_.AccountForToken(caller.tokenHash);
        if (!account) return Refuse(Refusal::UNAUTHORIZED, 401, "unknown token");
        caller.account = std::move(*account);
        // Comes after the lookup, so unknown tokens never take up an entry in this limiter; they
        // are held back by the address limit alone.
        if (!byToken_.Allow(caller.tokenHash, now))
            return Refuse(Refusal::RATE_TOKEN, 429, "too many requests for this account");

        if (path == "/api/accounts/transfer-code") return TransferCode(caller);
        if (path == "/api/save") {
            if (request.method == "GET") return GetSave(caller);
            if (request.method == "PUT") return PutSave(caller, request);
            return DeleteSave(caller);
        }
        if (path == "/api/leaderboard/levels")
            return request.method == "GET" ? TopLevels(caller, query) : PostLevel(caller, request);
        return PostEvents(caller, request);
    } catch (const StorageError&) {
        // The details are the database's and stay in the server's log.
        return Refuse(Refusal::STORAGE_FAILED, 500, "storage failure");
    }
}

ApiResponse Api::Date() {
    ApiResponse r;
    r.body = DateServer::FormatUtc(now_());
    r.contentType = "text/plain";
    r.noStore = true;
    return r;
}

ApiResponse Api::CreateAccount() {
    const std::string token = NewToken();
    // When storage returns false, a fresh id is drawn and the insert tried again with the same
    // token. The plain token leaves the server only in this reply.
    for (;;) {
        const std::string id = NewAccountId();
        if (storage_.CreateAccount(id, Sha256Hex(token), now_())) return Json(201, json{{"id", id}, {"token", token}});
    }
}

ApiResponse Api::TransferCode(const Caller& caller) {
    const std::string code = NewTransferCode();
    // Storage gets the hash and an absolute expiry in microseconds: 600 seconds adds 600000000.
    // The multiplication is done in 64 bits because an int would overflow from 2148 seconds on.
    storage_.SetTransferCode(caller.account, Sha256Hex(code),
                             now_() + std::int64_t{limits_.transferCodeSeconds} * 1000000);
    return Json(200, json{{"code", code}, {"expiresIn", limits_.transferCodeSeconds}});
}

namespace {

// The body as a JSON object, or the reason it is not one.
std::optional<json> ObjectBody(const std::string& body, int maxDepth, std::string* why) {
    // The outer object counts as one level, so with a limit of 32 a body 32 levels deep passes and
    // one of 33 is refused.
    if (JsonDepth(body) > maxDepth) {
        *why = "the JSON body is nested too deeply";
        return std::nullopt;
    }
    // The last argument turns parse exceptions off; malformed or empty text comes back as a
    // discarded value instead and is refused below.
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        *why = "the body must be a JSON object";
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

ApiResponse Api::Claim(const ApiRequest& request) {
    std::string why;
    auto body = ObjectBody(request.body, limits_.maxJsonDepth, &why);
    if (!body) return Refuse(Refusal::BAD_REQUEST, 400, why);
    const auto code = body->find("code");
    if (code == body->end() || !code->is_string()) return Refuse(Refusal::BAD_REQUEST, 400, "\"code\" must be a text");
    // Made before the claim because storage takes its hash in the same call that uses up the code.
    // If no account comes back, the token is dropped and never sent.
    const std::string token = NewToken();
    auto account = storage_.ClaimTransferCode(Sha256Hex(NormalizeTransferCode(code->get<std::string>())), now_(),
                                              Sha256Hex(token));
    if (!account) return Refuse(Refusal::UNKNOWN_CODE, 404, "unknown, used or expired code");
    return Json(200, json{{"id", *account}, {"token", token}});
}

ApiResponse Api::GetSave(const Caller& caller) {
    auto save = storage_.LoadSave(caller.account);
    if (!save) return Json(404, json{{"error", "no save"}});
    return Json(200, json{{"data", save->data}, {"playedTime", save->playedTime}, {"version", save->version}});
}

ApiResponse Api::PutSave(const Caller& caller, const ApiRequest& request) {
    std::string why;
    auto body = ObjectBody(request.body, limits_.maxJsonDepth, &why);
    if (!body) return Refuse(Refusal::BAD_REQUEST, 400, why);
    const auto data = body->find("data");
    if (data == body->end() || !data->is_string()) return Refuse(Refusal::BAD_REQUEST, 400, "\"data\" must be a text");
    // Measures the decoded string in bytes, not characters or the escaped form in the body.
    // Exactly maxSaveBytes is accepted, and get_ref avoids copying the text just to measure it.
    if (data->get_ref<const std::string&>().size() > limits_.maxSaveBytes)
        return Refuse(Refusal::BODY_TOO_LARGE, 413,
                      "\"data\" is longer than " + std::to_string(limits_.maxSaveBytes) + " bytes");
    // A missing field and one of the wrong type both end as nullopt, so one check refuses either.
    const auto played = body->contains("playedTime") ? WholeNumber((*body)["playedTime"]) : std::nullopt;
    if (!played || *played < 0)
        return Refuse(Refusal::BAD_REQUEST, 400, "\"playedTime\" must be a whole number of seconds, 0 or more");
    const auto version = body->contains("version") ? WholeNumber((*body)["version"]) : std::nullopt;
    if (!version || *version < 0)
        return Refuse(Refusal::BAD_REQUEST, 400, "\"version\" must be the version last read, 0 for none");

    // The version sent is the one the client last read, which lets storage detect a write made in
    // between. On a conflict the client gets a 409 with the version storage reports, so it can
    // read again before retrying.
    const PutResult result =
        storage_.PutSave(caller.account, SaveRecord{data->get<std::string>(), *played, *version}, now_());
    if (!result.stored)
        return Json(409, json{{"error", "the save changed since that version was read"}, {"version", result.version}});
    return Json(200, json{{"version", result.version}});
}

// Answers 204 without looking at whether a save existed, so repeating the request gives the same
// reply. The default content type is cleared because there is no body.
ApiResponse Api::DeleteSave(const Caller& caller) {
    storage_.DeleteSave(caller.account);
    ApiResponse r;
    r.status = 204;
    r.contentType.clear();
    return r;
}

ApiResponse Api::PostLevel(const Caller& caller, const ApiRequest& request) {
    std::string why;
    auto body = ObjectBody(request.body, limits_.maxJsonDepth, &why);
    if (!body) return Refuse(Refusal::BAD_REQUEST, 400, why);
    const auto level = body->contains("level") ? WholeNumber((*body)["level"]) : std::nullopt;
    // The range is checked on the 64-bit value, before the cast to int below, so a huge number
    // can't wrap into a valid level.
    if (!level || *level < 1 || *level > limits_.maxLevel)
        return Refuse(Refusal::BAD_REQUEST, 400,
                      "\"level\" must be a whole number from 1 to " + std::to_string(limits_.maxLevel));
    // The reply carries the level storage returns, which need not be the one just posted.
    const int best = storage_.PostLevel(caller.account, static_cast<int>(*level), now_());
    return Json(200, json{{"level", best}});
}

ApiResponse Api::TopLevels(const Caller& caller, std::string_view query) {
    int top = 10;
    if (auto text = QueryValue(query, "top")) {
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), top);
        // Comparing end with the end of the text refuses trailing characters: "10x" would
        // otherwise pass as 10. An empty value or one too big for int sets ec. Without the
        // parameter, top stays 10.
        if (ec != std::errc() || end != text->data() + text->size() || top < 1 || top > limits_.maxTop)
            return Refuse(Refusal::BAD_REQUEST, 400, "top must be a whole number from 1 to " + std::to_string(limits_.maxTop));
    }
    json list = json::array();
    for (const LevelEntry& e : storage_.TopLevels(top)) list.push_back(json{{"id", e.id}, {"level", e.level}});
    // Stays null in the reply when storage has no rank for this account.
    json me = nullptr;
    if (auto rank = storage_.RankOf(caller.account)) me = json{{"rank", rank->rank}, {"level", rank->level}};
    return Json(200, json{{"top", std::move(list)}, {"me", std::move(me)}});
}

ApiResponse Api::PostEvents(const Caller& caller, const ApiRequest& request) {
    std::string why;
    auto body = ObjectBody(request.body, limits_.maxJsonDepth, &why);
    if (!body) return Refuse(Refusal::BAD_REQUEST, 400, why);
    const auto events = body->find("events");
    if (events == body->end() || !events->is_array())
        return Refuse(Refusal::BAD_REQUEST, 400, "\"events\" must be a list");
    if (events->size() > limits_.maxEvents)
        return Refuse(Refusal::BATCH_TOO_LARGE, 413,
                      "at most " + std::to_string(limits_.maxEvents) + " events per batch");
    std::vector<std::string> rows;
    rows.reserve(events->size());
    // Every event is checked before anything is stored, so one bad event refuses the whole batch.
    // Rows hold the text the JSON library writes back, without the client's spacing.
    for (const json& e : *events) {
        if (!e.is_object()) return Refuse(Refusal::BAD_REQUEST, 400, "each event must be a JSON object");
        rows.push_back(e.dump());
    }
    // An empty list is accepted with a count of 0 and doesn't reach storage.
    if (!rows.empty()) storage_.AddEvents(caller.account, rows, now_());
    return Json(202, json{{"accepted", rows.size()}});
}

}  // namespace morvessa::server
