/*
 * Talks to the game's HTTP server for accounts, the saved game, the leaderboard and moving an
 * account to another device. Calls go through Request, and replies are handled in callbacks that
 * the owner drives by calling Poll. Init signs in by reading the saved game with the stored token,
 * making an account first if there is none, and keeps what it read for the first Load. `version_`
 * carries the server's version of the saved game from each successful read or write into the next
 * Put, which is how a save from another device is noticed. Replies that arrive after the platform
 * is destroyed are dropped.
 */
#include "services/DesktopGameServicePlatform.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/LogUtil.h"
#include "engine/platform/SettingsStore.h"

namespace morvessa {

namespace {

using nlohmann::json;

// Parsing without exceptions gives a discarded value for broken text. That is not an object, so it
// becomes an empty one, just like a list or a number, and callers can look fields up without
// checking first.
json ParseObject(const std::string& body) {
    json parsed = json::parse(body, nullptr, /*allow_exceptions=*/false);
    return parsed.is_object() ? parsed : json::object();
}

// A missing field and one of another type both give an empty text, so callers test for empty.
std::string StringField(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Keeps "not there" apart from 0. A number written as 12.0 counts as floating point and is
// refused.
std::optional<std::int64_t> IntField(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

}  // namespace

// `alive_` holds nothing but the pointer to this object. Requests keep weak references to it,
// which expire with the platform.
DesktopGameServicePlatform::DesktopGameServicePlatform(Config config)
    : config_(std::move(config)), alive_(std::make_shared<DesktopGameServicePlatform*>(this)) {}

// Released first, so a reply delivered while the other members go away no longer finds the
// platform.
DesktopGameServicePlatform::~DesktopGameServicePlatform() { alive_.reset(); }

// Status 0 means no answer came at all. Otherwise the server's own "error" text is added if there
// is one: "the server answered 409: old version".
std::string DesktopGameServicePlatform::Describe(const HttpResponse& response) {
    if (response.status == 0)
        return "the server cannot be reached" + (response.error.empty() ? std::string() : " (" + response.error + ")");
    const std::string reason = StringField(ParseObject(response.body), "error");
    return "the server answered " + std::to_string(response.status) + (reason.empty() ? "" : ": " + reason);
}

GameServiceErrors DesktopGameServicePlatform::ErrorOf(const HttpResponse& response) {
    if (response.status == 0) return GameServiceErrors::NO_INTERNET;
    // Too many requests and server faults, such as 429 or 503, are reported as FAILED; other
    // answers, such as 400 or a success with unusable content, end as UNKNOWN.
    if (response.status == 429 || response.status >= 500) return GameServiceErrors::FAILED;
    return GameServiceErrors::UNKNOWN;
}

std::string DesktopGameServicePlatform::Token() const {
    return config_.settings ? config_.settings->GetString(kAccountTokenKey) : std::string();
}

// The token alone decides; the id is not looked at.
bool DesktopGameServicePlatform::HasAccount() const { return !Token().empty(); }

std::string DesktopGameServicePlatform::AccountId() const {
    return config_.settings ? config_.settings->GetString(kAccountIdKey) : std::string();
}

void DesktopGameServicePlatform::StoreAccount(const std::string& id, const std::string& token) {
    if (!config_.settings) return;
    config_.settings->SetString(kAccountIdKey, id);
    config_.settings->SetString(kAccountTokenKey, token);
    // A failed write is logged and not passed on, so the sign-in continues.
    if (!config_.settings->Save()) LogUtil::Error("Game services: the account could not be kept in the settings");
}

void DesktopGameServicePlatform::SignOut() {
    if (!config_.settings) return;
    config_.settings->Delete(kAccountIdKey);
    config_.settings->Delete(kAccountTokenKey);
    config_.settings->Save();
    // The version belonged to the old account's saved game, and a new account starts from 0.
    version_ = 0;
}

// The requests of one sign-in share a single deadline: with 10 s allowed and 3.4 s used, 6.6 s are
// left and the next one gets 7. The floor of 1 gives a late request a short try, so the total may
// run slightly over.
int DesktopGameServicePlatform::SignInSecondsLeft() const {
    const auto left = std::chrono::duration<double>(signInDeadline_ - std::chrono::steady_clock::now()).count();
    return std::max(1, static_cast<int>(std::ceil(left)));
}

// The one way to the server. `done` runs at most once, and not at all if the platform is gone by
// then, which is why the callbacks passed in may capture `this`.
void DesktopGameServicePlatform::Request(std::string method, std::string path, std::string jsonBody, bool withToken,
                                         Reply done, std::optional<int> timeout) {
    HttpRequest request;
    request.method = std::move(method);
    request.url = config_.serverUrl + path;
    request.jsonBody = std::move(jsonBody);
    if (withToken) request.bearerToken = Token();
    request.timeoutSeconds = timeout.value_or(config_.timeoutSeconds);
    request.maxReplyBytes = kMaxReply;
    // Counted before Send, so a reply delivered during the call does not take the count below
    // zero.
    ++inFlight_;
    std::weak_ptr<DesktopGameServicePlatform*> weak = alive_;
    config_.http->Send(std::move(request), [weak, done = std::move(done)](const HttpResponse& response) {
        auto self = weak.lock();
        // The lock shows that the platform still exists at this moment; it does not keep it alive,
        // as the shared object is only a pointer.
        if (!self) return;
        // Lowered before `done`, which may itself start the next request.
        --(*self)->inFlight_;
        done(response);
    });
}

void DesktopGameServicePlatform::Poll() {
    if (config_.http) config_.http->Poll();
}

// ---------------------------------------------------------------------------
// Sign-in
// ---------------------------------------------------------------------------

void DesktopGameServicePlatform::Init(std::function<void()> success, std::function<void(GameServiceErrors)> failure) {
    // Both callbacks of Init may be left empty; this wrapper and `done` below check for that.
    auto fail = [failure](GameServiceErrors error) {
        if (failure) failure(error);
    };
    if (config_.serverUrl.empty() || !config_.http) {
        lastError_ = "no server configured (--server or the \"serverUrl\" setting)";
        LogUtil::Log("Game services: " + lastError_);
        fail(GameServiceErrors::NO_GAME_SERVICE_APP);
        return;
    }
    std::string why;
    if (!CurlWebRequest::IsAllowedUrl(config_.serverUrl, why)) {
        lastError_ = config_.serverUrl + ": " + why;
        LogUtil::Error("Game services: " + lastError_);
        fail(GameServiceErrors::UNKNOWN);
        return;
    }
    // A second call is refused, and the running sign-in keeps its own callbacks.
    if (signingIn_) {
        fail(GameServiceErrors::IN_PROGRESS);
        return;
    }
    signingIn_ = true;
    // Set once here, not per request: the longest path reads the save, is told 401, makes an
    // account and reads again.
    signInDeadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(config_.timeoutSeconds);
    auto done = [this, success] {
        // Cleared before the callback, here and in `failed`, so the callback may call Init again.
        signingIn_ = false;
        if (success) success();
    };
    auto failed = [this, fail](GameServiceErrors error) {
        signingIn_ = false;
        fail(error);
    };
    if (HasAccount()) VerifyAccount(true, done, failed);
    else CreateAccount(done, failed);
}

void DesktopGameServicePlatform::CreateAccount(std::function<void()> success,
                                               std::function<void(GameServiceErrors)> failure) {
    Request("POST", "/api/accounts", "", false,
            [this, success, failure](const HttpResponse& response) {
                const json body = ParseObject(response.body);
                const std::string id = StringField(body, "id"), token = StringField(body, "token");
                // A 201 alone is not enough: without both id and token there is nothing to sign in
                // with next time.
                if (response.status != 201 || id.empty() || token.empty()) {
                    lastError_ = "no account was made: " + Describe(response);
                    LogUtil::Error("Game services: " + lastError_);
                    failure(ErrorOf(response));
                    return;
                }
                StoreAccount(id, token);
                LogUtil::Log("Game services: a new account " + id + " on " + config_.serverUrl);
                // Passing false means a 401 for the account just made ends as a failure instead of
                // making accounts in a loop.
                VerifyAccount(false, success, failure);
            },
            SignInSecondsLeft());
}

// Signing in is reading the saved game with the token: it proves the account
// and brings what the first Load asks for in one go.
void DesktopGameServicePlatform::VerifyAccount(bool mayRecreate, std::function<void()> success,
                                               std::function<void(GameServiceErrors)> failure) {
    Request("GET", "/api/save", "", true,
            [this, mayRecreate, success, failure](const HttpResponse& response) {
                if (response.status == 401 && mayRecreate) {
                    // The server no longer knows the account (its data was
                    // reset): the record on this device is safe, start anew.
                    LogUtil::Error("Game services: the server does not know the account " + AccountId() +
                                   "; making a new one");
                    // Removes the old id and token first, so a failed creation does not leave the
                    // rejected account behind.
                    SignOut();
                    CreateAccount(success, failure);
                    return;
                }
                std::optional<CloudSlot> slot = ReadSlot(response);
                if (!slot) {
                    lastError_ = "sign-in failed: " + Describe(response);
                    LogUtil::Error("Game services: " + lastError_);
                    failure(ErrorOf(response));
                    return;
                }
                version_ = slot->version;
                // An empty slot is stored as a default CloudData, so the first Load is answered
                // from memory even when nothing was saved. It is set before success(), which may
                // call Load at once.
                signInData_ = slot->data.value_or(CloudData{});
                success();
            },
            SignInSecondsLeft());
}

// ---------------------------------------------------------------------------
// The saved game
// ---------------------------------------------------------------------------

std::optional<DesktopGameServicePlatform::CloudSlot> DesktopGameServicePlatform::ReadSlot(
    const HttpResponse& response) {
    // Three outcomes: 404 is an empty slot with version 0, a complete 200 is a filled slot, and
    // anything else is no slot, which callers treat as an error.
    CloudSlot slot;
    if (response.status == 404) {
        slot.ok = true;  // nothing saved yet, or deleted: the next write starts over
        return slot;
    }
    if (response.status != 200) return std::nullopt;
    const json body = ParseObject(response.body);
    auto data = body.find("data");
    const auto played = IntField(body, "playedTime");
    const auto version = IntField(body, "version");
    // All three fields are required. A damaged answer must count as an error, because an empty
    // slot would look like a player without a saved game.
    if (data == body.end() || !data->is_string() || !played || !version) return std::nullopt;
    slot.ok = true;
    slot.data = CloudData(std::chrono::seconds(*played), data->get<std::string>());
    slot.version = *version;
    return slot;
}

void DesktopGameServicePlatform::FetchSlot(std::function<void(CloudSlot)> cb) {
    signInData_.reset();  // what the sign-in read is older than this
    Request("GET", "/api/save", "", true, [this, cb](const HttpResponse& response) {
        std::optional<CloudSlot> slot = ReadSlot(response);
        if (!slot) {
            CloudSlot failed;
            failed.error = Describe(response);
            cb(failed);
            return;
        }
        // Taken over before `cb`, because the retry in Put sends this version.
        version_ = slot->version;
        cb(*slot);
    });
}

void DesktopGameServicePlatform::Load(std::function<void(CloudData)> cb) {
    if (signInData_) {
        CloudData fetched = std::move(*signInData_);
        // The sign-in copy serves one Load. It is cleared before the callback, which may load or
        // save again.
        signInData_.reset();
        if (cb) cb(std::move(fetched));
        return;
    }
    FetchSlot([cb](CloudSlot slot) {
        if (!slot.ok) LogUtil::Error("Game services: the saved game could not be read: " + slot.error);
        // `cb` gets a default CloudData both for an empty slot and for a failed read; the failure
        // itself goes to the log.
        if (cb) cb(slot.data.value_or(CloudData{}));
    });
}

void DesktopGameServicePlatform::Save(const CloudData& data, std::function<void(GameServiceSaveStatus)> cb) {
    signInData_.reset();  // a later Load must see this write
    Put(data, true, std::move(cb));
}

// Writes with the version last seen. Suppose this device read version 4 and another has since
// written 5: the server answers 409, FetchSlot brings `version_` to 5, and if the other copy was
// played 500 s against 600 s here, the second Put goes out with 5.
void DesktopGameServicePlatform::Put(const CloudData& data, bool retryOnConflict,
                                     std::function<void(GameServiceSaveStatus)> cb) {
    auto report = [cb](GameServiceSaveStatus status) {
        if (cb) cb(status);
    };
    // A negative played time is sent as 0.
    const json body{{"data", data.data}, {"playedTime", std::max<std::int64_t>(0, data.playedTime.count())},
                    {"version", version_}};
    Request("PUT", "/api/save", body.dump(), true, [this, data, retryOnConflict, report](const HttpResponse& response) {
        if (response.status == 200) {
            // Without a version in the reply the old one stays, and a following save may then meet
            // a conflict, which the path below settles.
            if (auto version = IntField(ParseObject(response.body), "version")) version_ = *version;
            report(GameServiceSaveStatus::SUCCESS);
            return;
        }
        // A conflict is fetched and compared once; a second one in a row ends as FAILED.
        if (response.status != 409 || !retryOnConflict) {
            LogUtil::Error("Game services: the game was not saved: " + Describe(response));
            report(GameServiceSaveStatus::FAILED);
            return;
        }
        // Another device saved since this one read: of the two, the copy
        // played longer stays.
        FetchSlot([this, data, report](CloudSlot slot) {
            if (!slot.ok) {
                LogUtil::Error("Game services: the game was not saved: " + slot.error);
                report(GameServiceSaveStatus::FAILED);
            } else if (slot.data && slot.data->playedTime > data.playedTime) {
                LogUtil::Log("Game services: another device saved a game played longer; it is kept");
                // Nothing broke, but this device's game was not stored, so the caller must not
                // take it for saved.
                report(GameServiceSaveStatus::FAILED);
            } else {
                Put(data, false, report);
            }
        });
    });
}

void DesktopGameServicePlatform::Delete(std::function<void(bool)> cb) {
    Request("DELETE", "/api/save", "", true, [this, cb](const HttpResponse& response) {
        // 404 means there was nothing to delete, which is the state asked for.
        const bool ok = response.status == 204 || response.status == 404;
        if (ok) {
            // Matches the empty slot, so the next save starts over. After a failure the version
            // stays, as the saved game may still be there.
            version_ = 0;
            signInData_.reset();
        } else {
            LogUtil::Error("Game services: the saved game was not deleted: " + Describe(response));
        }
        if (cb) cb(ok);
    });
}

// ---------------------------------------------------------------------------
// Leaderboard
// ---------------------------------------------------------------------------

void DesktopGameServicePlatform::UpdateLeaderboard(const std::string& code, std::int64_t value) {
    // `code` is not sent; it only names the board in the failure message. The result goes to the
    // log and not to the caller.
    Request("POST", "/api/leaderboard/levels", json{{"level", value}}.dump(), true,
            [code](const HttpResponse& response) {
                if (response.status == 200) LogUtil::Log("Score reported correctly");
                else LogUtil::Error("Failed to report score (" + code + "): " + Describe(response));
            });
}

void DesktopGameServicePlatform::FetchLeaderboard(int top, std::function<void(Leaderboard)> cb) {
    Request("GET", "/api/leaderboard/levels?top=" + std::to_string(top), "", true,
            [cb, me = AccountId()](const HttpResponse& response) {
        Leaderboard board;
        board.myId = me;
        const json body = ParseObject(response.body);
        auto list = body.find("top");
        if (response.status != 200 || list == body.end() || !list->is_array()) {
            board.error = Describe(response);
            cb(board);
            return;
        }
        board.ok = true;
        for (const json& entry : *list) {
            if (!entry.is_object()) continue;
            // An entry with missing fields is kept, with an empty id or level 0, so the places of
            // those after it do not shift.
            board.top.push_back({StringField(entry, "id"), IntField(entry, "level").value_or(0)});
        }
        // Optional in the reply: without it the board is still valid and rank and level keep their
        // initial values.
        if (auto me = body.find("me"); me != body.end() && me->is_object()) {
            board.myRank = IntField(*me, "rank");
            board.myLevel = IntField(*me, "level");
        }
        cb(board);
    });
}

void DesktopGameServicePlatform::ShowLeaderboard() {
    // The board screen opens now and fills in when the answer is polled in
    // a later frame; the board also goes to whoever listens, and to the log.
    if (boardScreen.open) boardScreen.open();
    std::weak_ptr<DesktopGameServicePlatform*> weak = alive_;
    FetchLeaderboard(10, [weak](Leaderboard board) {
        if (!board.ok) {
            LogUtil::Error("Leaderboard: " + board.error);
        } else {
            for (std::size_t i = 0; i < board.top.size(); ++i)
                LogUtil::Log("Leaderboard " + std::to_string(i + 1) + ". " + board.top[i].id + " level " +
                             std::to_string(board.top[i].level));
        }
        auto self = weak.lock();
        if (!self) return;
        if ((*self)->boardScreen.show) (*self)->boardScreen.show(board);
        if ((*self)->onLeaderboard) (*self)->onLeaderboard(board);
    });
}

// ---------------------------------------------------------------------------
// Moving the account to a second device
// ---------------------------------------------------------------------------

void DesktopGameServicePlatform::RequestTransferCode(std::function<void(TransferCode)> cb) {
    // Answered at once, within the call, with the reason in the error field; no request is sent.
    if (!HasAccount()) {
        if (cb) cb(TransferCode{"", 0, "not signed in"});
        return;
    }
    Request("POST", "/api/accounts/transfer-code", "", true, [cb](const HttpResponse& response) {
        const json body = ParseObject(response.body);
        TransferCode code;
        code.code = StringField(body, "code");
        code.expiresInSeconds = static_cast<int>(IntField(body, "expiresIn").value_or(0));
        // Replaces the whole value, so a failed reply does not leave a lifetime beside an empty
        // code.
        if (response.status != 200 || code.code.empty()) code = TransferCode{"", 0, Describe(response)};
        if (cb) cb(code);
    });
}

void DesktopGameServicePlatform::Claim(const std::string& code, std::function<void(bool, std::string)> cb) {
    // Sent without a token, since the new device may have no account yet; the code stands in for
    // it.
    Request("POST", "/api/accounts/claim", json{{"code", code}}.dump(), false,
            [this, cb](const HttpResponse& response) {
                const json body = ParseObject(response.body);
                const std::string id = StringField(body, "id"), token = StringField(body, "token");
                if (response.status == 200 && !id.empty() && !token.empty()) {
                    StoreAccount(id, token);
                    // Version and sign-in data belong to the account used before. Kept, they would
                    // give the next Load the wrong player's game.
                    version_ = 0;
                    signInData_.reset();
                    cb(true, "");
                } else if (response.status == 404) {
                    cb(false, "the code is unknown, already used or expired");
                } else {
                    cb(false, Describe(response));
                }
            });
}

}  // namespace morvessa
