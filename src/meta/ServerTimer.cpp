/*
 * Keeps the last server date together with the real-time reading taken when it arrived, and
 * answers date queries from that pair. A query is answered at once from the stored time, queued in
 * cbList behind a request in flight, or passed to SendRequest, whose reply handler stores the pair
 * and lets Report call the waiting callbacks. The data sits in one installed State shared by the
 * static methods. Replies that the requester delivers from Poll depend on PollRequests being
 * called regularly, which Update does for the claimed component.
 */
#include "meta/ServerTimer.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Installed.h"
#include "engine/Singleton.h"
#include "core/GlobalState.h"
#include "core/WebRequest.h"
#include "core/LogUtil.h"
#include "util/WallClock.h"

namespace morvessa {

namespace {

using Config = ServerTimer::State;

Config& Cfg() { return ServerTimer::state(); }

double SteadySeconds() {
    return WallClock::SteadySecondsWithoutEngine();
}

// Drops surrounding blanks first, then trailing slashes, because kDatePath brings its own leading
// slash: "host// " becomes "host". Text made only of blanks or slashes ends up empty, which counts
// as no server configured.
std::string TrimmedUrl(std::string url) {
    const auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    while (!url.empty() && !notSpace(url.back())) url.pop_back();
    std::size_t first = 0;
    while (first < url.size() && !notSpace(url[first])) ++first;
    url.erase(0, first);
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// The endpoint sends exactly "yyyy-MM-ddTHH:mm:ss"; tolerate the line break
// or UTC marker a proxy or another server build might add.
std::optional<DateTime> ParseReply(std::string body) {
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r' || body.back() == ' ')) body.pop_back();
    std::size_t first = 0;
    while (first < body.size() && (body[first] == ' ' || body[first] == '\n' || body[first] == '\r')) ++first;
    body.erase(0, first);
    // Runs after the blanks are gone, so a body ending in "Z" and a line break loses both.
    if (!body.empty() && body.back() == 'Z') body.pop_back();
    if (body.empty()) return std::nullopt;  // an empty text would read as the unset date
    return DateTime::Parse(body);
}

}  // namespace

ServerTimer::State::State() {
    // The counter is static and outlives the states, so a state built later gets a higher number
    // than the ones before it.
    static int lastGeneration = 0;
    generation = ++lastGeneration;
}

ServerTimer::State& ServerTimer::state() { return engine::Installed<State>::Get(); }

// ---------------------------------------------------------------------------
// configuration
// ---------------------------------------------------------------------------

void ServerTimer::SetServerUrlOverride(std::optional<std::string> url) { Cfg().urlOverride = std::move(url); }

void ServerTimer::SetSettingSource(std::function<std::string()> readServerUrl) {
    Cfg().settingSource = std::move(readServerUrl);
}

std::string ServerTimer::ServerUrl() {
    Config& cfg = Cfg();
    // An override that is present wins even when it trims to nothing; the setting is not read
    // then.
    if (cfg.urlOverride) return TrimmedUrl(*cfg.urlOverride);
    // Read anew on each call, so a changed setting takes effect with the next request.
    if (cfg.settingSource) return TrimmedUrl(cfg.settingSource());
    return {};
}

std::string ServerTimer::URL() {
    const std::string base = ServerUrl();
    return base.empty() ? std::string() : base + kDatePath;
}

void ServerTimer::SetWebRequest(std::shared_ptr<WebRequest> request) { Cfg().request = std::move(request); }

WebRequest& ServerTimer::webRequest() {
    Config& cfg = Cfg();
    // The app installs the real client; without one every request fails.
    if (!cfg.request) cfg.request = std::make_shared<OfflineWebRequest>();
    return *cfg.request;
}

void ServerTimer::SetRealtimeSource(std::function<double()> secondsSinceStart) {
    Cfg().realtime = std::move(secondsSinceStart);
}

double ServerTimer::Realtime() {
    Config& cfg = Cfg();
    if (cfg.realtime) return cfg.realtime();
    return SteadySeconds();
}

// ---------------------------------------------------------------------------
// reading the time
// ---------------------------------------------------------------------------

DateTime ServerTimer::GetServerTime() {
    if (!state().isTimeAvailable) return DateTime();
    // With a reply stored at real time 100 and a clock now at 130, the result is serverTime plus
    // 30 seconds.
    return state().serverTime.AddSeconds(Realtime() - state().elapsedRealTimeSinceStart);
}

ServerTimer::TimeSpan ServerTimer::TimeTo(DateTime time) {
    const std::int64_t micros = time.Micros() - GetServerTime().Micros();
    return TimeSpan(micros > 0 ? micros : 0);
}

bool ServerTimer::IsTimeAvailable() { return state().isTimeAvailable; }

// True means the last reply is still fresh. For a reply stored at second 100 the answer is true at
// 109 and false from 110 on. The call also writes the result back to state().isStalled.
bool ServerTimer::IsStalled() {
    // Worked out from the reply's arrival rather than by a timer, so it is
    // right even when no component runs and exact on a virtual clock.
    state().isStalled = state().isTimeAvailable && Realtime() - state().elapsedRealTimeSinceStart < stalledTime;
    return state().isStalled;
}

// ---------------------------------------------------------------------------
// queries
// ---------------------------------------------------------------------------

void ServerTimer::GetSoftTime(DateCallback callback) {
    // The date is read when the answer is given, not when the query is made, so a caller that
    // waited for a request gets the date that request brought.
    Query(false, [callback = std::move(callback)](bool ok) {
        if (callback) callback(GetServerTime(), ok);
    });
}

void ServerTimer::GetHardTime(DateCallback callback) {
    Query(true, [callback = std::move(callback)](bool ok) {
        if (callback) callback(GetServerTime(), ok);
    });
}

void ServerTimer::GetSoftTimeTo(DateTime time, SpanCallback callback) {
    // The target date is captured by value and the span worked out at answer time, so time spent
    // waiting for the reply is not counted in it.
    Query(false, [time, callback = std::move(callback)](bool ok) {
        if (callback) callback(TimeTo(time), ok);
    });
}

void ServerTimer::GetHardTimeTo(DateTime time, SpanCallback callback) {
    Query(true, [time, callback = std::move(callback)](bool ok) {
        if (callback) callback(TimeTo(time), ok);
    });
}

void ServerTimer::Query(bool hard, std::function<void(bool)> done) {
    // A hard query needs a fresh reply, a soft one any earlier reply. When that is met, done runs
    // before Query returns, so callers must be ready for a synchronous callback.
    if (hard ? IsStalled() : state().isTimeAvailable) {
        done(true);
        return;
    }
    if (state().isQueringService) {
        state().cbList.push_back(std::move(done));
        return;
    }
    SendRequest(std::move(done));
}

void ServerTimer::SendRequest(std::function<void(bool)> done) {
    if (IsStalled()) {
        done(true);
        return;
    }
    const std::string url = URL();
    if (url.empty()) {
        // No server configured is the normal desktop case, not an error.
        LogUtil::Log("Server time: no endpoint configured (--server or the \"serverUrl\" setting); "
                     "using the device's clock");
        // A configuration failure is also reported synchronously, without touching the flag or the
        // waiting list.
        done(false);
        return;
    }

    // The flag and the list are set before Get, so a reply delivered inside that call would
    // already find its callback waiting.
    state().isQueringService = true;
    state().cbList.clear();
    state().cbList.push_back(std::move(done));  // the sender is answered first
    const int generation = Cfg().generation;
    webRequest().Get(url, GlobalState::timeOut, [generation](const HttpResponse& response) {
        // Has to come before any change to the state: the flag and the list now belong to another
        // State, which may have a request of its own in flight.
        if (generation != Cfg().generation) return;  // sent for another run of the services
        // Cleared before Report, so that a callback which queries again can send a request instead
        // of joining a list that no reply will answer.
        state().isQueringService = false;
        if (!response.ok) {
            LogUtil::Error("Request Server Time error: " + response.error);
            // A failure leaves the stored time alone. After an earlier success, callbacks
            // therefore still get an extrapolated date, but with success false.
            Report(false);
            return;
        }
        const std::optional<DateTime> date = ParseReply(response.body);
        if (!date) {
            // A reply that is not a date is no better than no reply.
            LogUtil::Error("Request Server Time error: not a date: \"" + response.body.substr(0, 64) + "\"");
            Report(false);
            return;
        }
        // The date and the clock reading form a pair and must change together, before Report,
        // because the callbacks compute their date from both.
        state().serverTime = *date;
        state().elapsedRealTimeSinceStart = Realtime();
        state().isTimeAvailable = true;
        state().isStalled = true;
        Report(true);
    });
}

void ServerTimer::Report(bool success) {
    // Taken out first: a callback may start a new query, which must get a
    // list of its own.
    std::vector<std::function<void(bool)>> waiting;
    waiting.swap(state().cbList);
    for (auto& cb : waiting)
        if (cb) cb(success);
}

void ServerTimer::PollRequests() {
    // Does not create a requester, unlike webRequest(): with none installed there is nothing to
    // deliver.
    if (Cfg().request) Cfg().request->Poll();
}

// ---------------------------------------------------------------------------
// component
// ---------------------------------------------------------------------------

void ServerTimer::Awake() { engine::ClaimInstance(this, state().instance); }

void ServerTimer::Update() {
    // Only the component recorded as the instance polls; any other one does nothing here.
    if (state().instance == this) PollRequests();
}

void ServerTimer::OnDestroy() { engine::ReleaseInstance(this, state().instance); }

}  // namespace morvessa
