/*
 * Converts between stored start moments and elapsed seconds, with one shared flag that picks the
 * server or the device clock. LoadCountdown, RefreshServerTime and SetInfiniteLives set the flag,
 * and the other functions follow it, so it must be current before a start is read or written.
 * Infinite-lives periods add a second condition, because a period may have been stored with a
 * device start only. Writers pass a device start each time and a server start only when server
 * time is in use.
 */
#include "meta/LifeRepository.h"

#include <climits>
#include <cmath>

#include "core/GlobalState.h"
#include "meta/InventoryModel.h"
#include "meta/ServerTimer.h"
#include "persistence/SaveManager.h"

namespace morvessa {

bool LifeRepository::InfiniteOnServerTime() {
    return usingServerTime() && !InventoryModel::GetInfiniteLivesCountdownStart().IsUnset();
}

bool LifeRepository::HasInfiniteLives() {
    return !InventoryModel::GetInfiniteLivesCountdownStart().IsUnset() ||
           !InventoryModel::GetInfiniteLivesCountdownStartLocal().IsUnset();
}

DateTime LifeRepository::GetTimeNow() {
    return usingServerTime() ? ServerTimer::GetServerTime() : InventoryModel::DeviceNow();
}

DateTime LifeRepository::GetLifeCountdownStart() {
    return usingServerTime() ? InventoryModel::GetLifeCountdownStart() : InventoryModel::GetLifeCountdownStartLocal();
}

DateTime LifeRepository::GetInfiniteLivesCountdownStart() {
    return InfiniteOnServerTime() ? InventoryModel::GetInfiniteLivesCountdownStart()
                                  : InventoryModel::GetInfiniteLivesCountdownStartLocal();
}

DateTime LifeRepository::GetInfiniteLivesCountdownEnd() {
    const auto interval = InventoryModel::GetInfiniteLivesInterval();
    return GetInfiniteLivesCountdownStart().AddSeconds(static_cast<double>(interval.count()) * 1e-6);
}

// This query can write: finding a period over resets and saves the inventory. For a one-hour
// period begun at 10:00, asking at 10:20 gives 20 minutes, 11:00 exactly still counts as running,
// and any later moment ends it.
std::optional<LifeRepository::TimeSpan> LifeRepository::GetInfiniteLivesTimePassed() {
    if (!HasInfiniteLives()) return std::nullopt;
    // The period is measured on the clock its start was taken from.
    const DateTime now = InfiniteOnServerTime() ? ServerTimer::GetServerTime() : InventoryModel::DeviceNow();
    if (GetInfiniteLivesCountdownEnd() >= now) {
        // A clock set back before the period's start would stretch the
        // period by that much; count from the start instead, as the refill
        // countdown does.
        const auto passed = now.Micros() - GetInfiniteLivesCountdownStart().Micros();
        return TimeSpan(passed > 0 ? passed : 0);
    }

    InventoryModel::ResetInfiniteLivesCountdown();
    SaveManager::WriteInventory();
    SaveManager::Save();
    return std::nullopt;
}

// Rounds down, so 1500 s at an interval of 600 s gives 2, and negative time gives 0.
int LifeRepository::GetLivesWon(float seconds) {
    const float intervals = std::floor(seconds / GlobalState::lifeInterval);
    if (!(intervals > 0.f)) return 0;  // also NaN
    // Converting a float beyond the int range is undefined, so huge values are capped before the
    // cast.
    if (intervals >= static_cast<float>(INT_MAX)) return INT_MAX;
    return static_cast<int>(intervals);
}

void LifeRepository::LoadCountdown(std::function<void(bool infinite, float seconds)> callback) {
    // Takes the clock from what the timer already knows and sends no query, which lets the
    // callback run before this function returns.
    usingServerTime() = ServerTimer::IsTimeAvailable();
    // An infinite period takes precedence, and the seconds handed over then count from its start
    // and not from the refill countdown's.
    if (const auto passed = GetInfiniteLivesTimePassed()) {
        if (callback) callback(true, static_cast<float>(static_cast<double>(passed->count()) * 1e-6));
        return;
    }
    double seconds = GetTimeNow().SecondsSince(GetLifeCountdownStart());
    // A device clock set back before the stored start would otherwise hold
    // the refill back by that much; count from the start instead.
    if (seconds < 0.0) seconds = 0.0;
    if (callback) callback(false, static_cast<float>(seconds));
}

void LifeRepository::UpdateCountdownTime(float seconds) {
    const DateTime now = GetTimeNow();
    double offset = 0.0;
    // The fraction of a second is dropped: at an interval of 600 s, 1500.7 s leaves 300.7, and the
    // start is stored 300 s before now.
    if (!InventoryModel::AreLivesFilled()) offset = std::floor(std::fmod(seconds, GlobalState::lifeInterval));
    if (offset < 0.0) offset = 0.0;
    // Without server time an empty server start is passed, so that a device moment is never
    // mistaken for a server one.
    const DateTime serverStart = usingServerTime() ? now.AddSeconds(-offset) : DateTime();
    const DateTime deviceStart = InventoryModel::DeviceNow().AddSeconds(-offset);
    InventoryModel::SetLifeCountdownStart(serverStart, deviceStart);
}

void LifeRepository::RefreshServerTime(std::function<void()> callback) {
    ServerTimer::GetSoftTime([callback = std::move(callback)](DateTime, bool success) {
        // Set before the callback runs, because the callback may store a start and needs the right
        // clock for it.
        usingServerTime() = success;
        if (callback) callback();
    });
}

void LifeRepository::SetInfiniteLives(TimeSpan duration, std::function<void()> callback) {
    ServerTimer::GetSoftTime([duration, callback = std::move(callback)](DateTime serverNow, bool success) {
        usingServerTime() = success;
        TimeSpan length = duration;
        // Unused time is carried over: buying 60 minutes when 10 of 30 have passed stores 80
        // minutes from now. The flag above must be set first, as it decides which clock measures
        // the passed time.
        if (const auto passed = GetInfiniteLivesTimePassed()) {
            const TimeSpan left = InventoryModel::GetInfiniteLivesInterval() - *passed;
            if (left.count() > 0) length += left;
        }
        InventoryModel::SetInfiniteLivesCountdown(length, success ? serverNow : DateTime(),
                                                  InventoryModel::DeviceNow());
        if (callback) callback();
    });
}

}  // namespace morvessa
