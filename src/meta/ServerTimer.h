#pragma once

// The current UTC date from the game's date endpoint, extrapolated with the
// real-time clock between replies. Lives (and the roulette) trust this date
// over the device's, which the player can change.
//
// Soft query: any good reply of this run is good enough (no request after the
// first success). Hard query: a reply of the last stalledTime seconds is good
// enough, else ask again. Callers that arrive while a request is in flight
// wait for it and are answered together, in the order they came.
//
// The endpoint is <server URL>/api/date. The server URL comes from the app's
// --server option (SetServerUrlOverride) or else from the stored setting
// "serverUrl". There is no built-in host: with neither set, every query fails
// at once.
//
// Class-wide state; the component only keeps the date service alive across
// scenes and delivers finished requests each frame (PollRequests). Main
// thread only.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "util/DateTime.h"

namespace morvessa {

class WebRequest;

class ServerTimer : public engine::Component {
public:
    using TimeSpan = std::chrono::microseconds;
    using DateCallback = std::function<void(DateTime date, bool success)>;
    using SpanCallback = std::function<void(TimeSpan span, bool success)>;

    static constexpr const char* kSettingKey = "serverUrl";
    static constexpr const char* kDatePath = "/api/date";

    static constexpr float stalledTime = 10.f;

    // ---- state of a run of the game's services ------------------------------
    // A fresh one has no time, nothing in flight and the default sources.
    struct State {
        State();
        DateTime serverTime;
        double elapsedRealTimeSinceStart = 0.0;
        bool isTimeAvailable = false;
        bool isQueringService = false;
        // Kept current by every query (see IsStalled).
        bool isStalled = false;
        std::vector<std::function<void(bool)>> cbList;
        ServerTimer* instance = nullptr;

        std::optional<std::string> urlOverride;
        std::function<std::string()> settingSource;
        std::shared_ptr<WebRequest> request;
        std::function<double()> realtime;
        // Unique to each state, so answers to requests sent for another state
        // are ignored.
        int generation;
    };
    static State& state();

    // ---- queries -----------------------------------------------------------
    static void GetSoftTime(DateCallback callback);
    static void GetHardTime(DateCallback callback);
    static void GetSoftTimeTo(DateTime time, SpanCallback callback);
    static void GetHardTimeTo(DateTime time, SpanCallback callback);
    // serverTime moved on by the real time since it arrived; the unset date
    // before the first good reply.
    static DateTime GetServerTime();
    // time − GetServerTime(), or zero when that is not positive.
    static TimeSpan TimeTo(DateTime time);
    static bool IsTimeAvailable();
    // A good reply arrived less than stalledTime seconds ago.
    static bool IsStalled();

    // ---- configuration -------------------------------------------------------
    // The app's --server URL; nullopt falls back to the stored setting.
    static void SetServerUrlOverride(std::optional<std::string> url);
    // Where the stored settings come from (the app reads its platform's
    // settings); empty: no stored setting.
    static void SetSettingSource(std::function<std::string()> readServerUrl);
    // The server URL in use (no trailing slash), empty when none is configured.
    static std::string ServerUrl();
    // ServerUrl() + "/api/date", or empty.
    static std::string URL();
    // Null restores the default libcurl requester.
    static void SetWebRequest(std::shared_ptr<WebRequest> request);
    static WebRequest& webRequest();
    // Real seconds since the app started (the app passes its engine's clock);
    // empty uses a steady clock.
    static void SetRealtimeSource(std::function<double()> secondsSinceStart);
    static double Realtime();

    // Delivers finished requests (their callbacks run here). The component
    // calls it every frame; code without the component may call it itself.
    static void PollRequests();

    // ---- component -------------------------------------------------------------
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void Query(bool hard, std::function<void(bool)> done);
    static void SendRequest(std::function<void(bool)> done);
    static void Report(bool success);
};

}  // namespace morvessa
