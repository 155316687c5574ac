#pragma once

// The lives timers' view of time: turns the inventory's stored countdown
// starts into elapsed seconds and back, reading and writing server time when
// the date endpoint answered and device time otherwise. Class-wide; main
// thread only.

#include <chrono>
#include <functional>
#include <optional>

#include "engine/Installed.h"
#include "util/DateTime.h"

namespace morvessa {

class LifeRepository {
public:
    LifeRepository() = delete;

    using TimeSpan = std::chrono::microseconds;

    // Kept by the game's services.
    struct State {
        bool usingServerTime = false;
    };
    static State& state() { return engine::Installed<State>::Get(); }
    // Whether the timers are read and written in server time.
    static bool& usingServerTime() { return state().usingServerTime; }

    // callback(infinite lives running, seconds since the running countdown
    // started). Answers at once.
    static void LoadCountdown(std::function<void(bool infinite, float seconds)> callback);

    static DateTime GetTimeNow();
    static DateTime GetLifeCountdownStart();
    static DateTime GetInfiniteLivesCountdownStart();
    static DateTime GetInfiniteLivesCountdownEnd();
    // Time since the running infinite-lives period started; none without one.
    // A period found over is reset in the inventory and saved.
    static std::optional<TimeSpan> GetInfiniteLivesTimePassed();
    // An infinite-lives period is stored (in either time source). Unlike the
    // inventory's HasInfiniteLives, a period bought while the date endpoint
    // was down (device start only) counts even when the life countdown has a
    // server start, so such a purchase is never lost.
    static bool HasInfiniteLives();
    // Whole refill intervals in `seconds`.
    static int GetLivesWon(float seconds);

    // Stores the countdown start as now − the part of `seconds` into the
    // current interval (now when the lives are full), in both time sources.
    static void UpdateCountdownTime(float seconds);
    // Soft server-time query; usingServerTime follows its success.
    static void RefreshServerTime(std::function<void()> callback);
    // Starts (or extends) an infinite-lives period of `duration` in the
    // inventory; the callback runs once it is stored (not saved yet).
    static void SetInfiniteLives(TimeSpan duration, std::function<void()> callback);

private:
    // Whether the infinite-lives period is measured on the server clock: only
    // when the server is in use and the period has a server start.
    static bool InfiniteOnServerTime();
};

}  // namespace morvessa
