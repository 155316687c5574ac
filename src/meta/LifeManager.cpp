/*
 * Keeps the refill countdown as a count of elapsed seconds, which Load seeds from the stored start
 * and Refresh advances each frame by the difference between two realtime readings. Refresh turns
 * whole intervals into lives, and UpdateCountdown then keeps the remainder and writes it back as a
 * start moment. Losses and infinite-lives purchases come in through static calls, act on the one
 * instance, change the inventory and save it. Nothing is refreshed per frame until Load's answer
 * has set initialized, because the elapsed time has no meaning before that. Callbacks reach the
 * object through a weak pointer, since a clock answer may outlive it.
 */
#include "meta/LifeManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Installed.h"
#include "engine/GameObject.h"
#include "engine/Singleton.h"
#include "core/GlobalState.h"
#include "meta/InventoryModel.h"
#include "meta/LifeRepository.h"
#include "meta/ServerTimer.h"
#include "meta/LoadManager.h"
#include "persistence/SaveManager.h"
#include "core/LogUtil.h"

namespace morvessa {

LifeManager::Services& LifeManager::services() { return engine::Installed<Services>::Get(); }

// ---------------------------------------------------------------------------
// class-wide operations
// ---------------------------------------------------------------------------

void LifeManager::LoseLife() {
    if (instance == nullptr) {
        LogUtil::Error("LifeManager: LoseLife without a lives manager");
        return;
    }
    instance->LoseLifeHere();
}

// Reads the stored state and not the instance, so it also answers when no lives manager exists.
bool LifeManager::HasLives() { return InventoryModel::GetLives() > 0 || LifeRepository::HasInfiniteLives(); }

void LifeManager::SetInfiniteLives(TimeSpan duration) {
    if (instance == nullptr) {
        LogUtil::Error("LifeManager: SetInfiniteLives without a lives manager");
        return;
    }
    instance->SetInfiniteLivesHere(duration);
}

bool LifeManager::IsInitialized() { return instance != nullptr && instance->initialized; }

// ---------------------------------------------------------------------------
// component
// ---------------------------------------------------------------------------

void LifeManager::Awake() { engine::ClaimInstance(this, instance); }

void LifeManager::OnEnable() {
    if (instance != this) return;  // a duplicate on its way out
    LoadManager::OnGameInitiated().Add([this] { Load(); }, this);
}

void LifeManager::OnDisable() { LoadManager::OnGameInitiated().RemoveAll(this); }

void LifeManager::Update() {
    if (initialized) Refresh();
}

// Empties the shared slot as well as letting it go, so a callback that still manages to lock it
// finds null and not a destroyed object.
void LifeManager::OnDestroy() {
    *alive_ = nullptr;
    engine::ReleaseInstance(this, instance);
}

float LifeManager::Now() const { return static_cast<float>(ServerTimer::Realtime()); }

// ---------------------------------------------------------------------------
// the countdown
// ---------------------------------------------------------------------------

void LifeManager::Load() {
    // loading_ covers the time between request and answer, initialized the time after it. Without
    // both, a repeated call could overwrite a countdown that is already running.
    if (initialized || loading_) return;
    loading_ = true;
    std::weak_ptr<LifeManager*> alive = alive_;
    LifeRepository::LoadCountdown([alive](bool infinite, float seconds) {
        auto self = alive.lock();
        if (!self || *self == nullptr) return;
        LifeManager& m = **self;
        m.loading_ = false;
        m.timeSinceCountdownStart = seconds;
        // The baseline is taken together with the loaded seconds, so the first Refresh adds only
        // the time that passed since this answer.
        m.lastRealtimeSinceStartup = m.Now();
        m.initialized = true;

        // The game was killed inside a level: that level costs its life now.
        // The flag is cleared first so the saved record never charges twice.
        if (InventoryModel::IsCurrentlyPlaying()) {
            InventoryModel::SetCurrentlyPlaying(false);
            const bool lossIgnored = LifeRepository::HasInfiniteLives();
            m.LoseLifeHere();
            if (lossIgnored) {  // LoseLife saved nothing; keep the cleared flag
                SaveManager::WriteInventory();
                SaveManager::Save();
            }
        }
        m.Refresh();
        OnInfiniteLivesActive.Raise(infinite);
    });
}

void LifeManager::Refresh() {
    const float now = Now();
    timeSinceCountdownStart += now - lastRealtimeSinceStartup;
    lastRealtimeSinceStartup = now;

    const bool infinite = LifeRepository::HasInfiniteLives();
    float length = GlobalState::lifeInterval;
    if (infinite) {
        length = static_cast<float>(static_cast<double>(InventoryModel::GetInfiniteLivesInterval().count()) * 1e-6);
        // Raised on every frame of the period, not just at its start, so listeners must tolerate
        // repeats. The frame that ends the period raises true and then false.
        OnInfiniteLivesActive.Raise(true);
        if (timeSinceCountdownStart >= length) {
            InventoryModel::ResetInfiniteLivesCountdown();
            OnInfiniteLivesActive.Raise(false);
        }
    } else if (!InventoryModel::AreLivesFilled()) {
        // With an interval of 600 s, 1500 s elapsed wins 2 lives and UpdateCountdown leaves 300 s
        // on the count. AddLives has to come first, because the stored start depends on whether
        // the lives are full after the gift.
        const int won = LifeRepository::GetLivesWon(timeSinceCountdownStart);
        if (won > 0) {
            InventoryModel::AddLives(won);
            OnLifeGiven.Raise();
            UpdateCountdown();
        }
    }

    // While the lives are full the count keeps growing past the interval, so the clamp holds the
    // reported time at zero.
    timeLeft = std::max(0.f, length - timeSinceCountdownStart);
    OnTimeLeftCalc.Raise(timeLeft);
}

// Drops the intervals already paid out, so that the next Refresh cannot give the same lives again,
// then saves the new start together with the lives.
void LifeManager::UpdateCountdown() {
    timeSinceCountdownStart = std::fmod(timeSinceCountdownStart, GlobalState::lifeInterval);
    LifeRepository::UpdateCountdownTime(timeSinceCountdownStart);
    SaveManager::WriteInventory();
    SaveManager::Save();
}

void LifeManager::LoseLifeHere() {
    Services& s = services();
    if (LifeRepository::HasInfiniteLives()) {
        if (s.reportLifeLost) s.reportLifeLost(true, true);
        return;
    }
    // Must be read before the subtraction, after which the lives no longer count as full and the
    // start of a new countdown would go unnoticed.
    const bool wasFull = InventoryModel::AreLivesFilled();
    InventoryModel::SubstractLives(1);
    SaveManager::WriteInventory();
    SaveManager::Save();
    if (s.reportLifeLost) s.reportLifeLost(HasLives(), false);

    if (s.scheduleLivesRefilledNotification) {
        // Counts one whole interval per missing life from now: three missing lives at 600 s each
        // give a moment 1800 s ahead on the device clock.
        const int missing = GlobalState::maxLives - InventoryModel::GetLives();
        s.scheduleLivesRefilledNotification(
            InventoryModel::DeviceNow().AddSeconds(static_cast<double>(missing) * GlobalState::lifeInterval));
    }

    // A loss while other lives are already missing leaves the running countdown alone, so progress
    // towards the next life is kept.
    if (wasFull) {
        // The first missing life: a new countdown starts now. Its start is
        // stored once we know which clock to store it in.
        timeSinceCountdownStart = 0.f;
        std::weak_ptr<LifeManager*> alive = alive_;
        // Refresh may advance the count before the answer arrives. UpdateCountdown then sets the
        // stored start back by that many whole seconds, so the wait is not lost to the player.
        LifeRepository::RefreshServerTime([alive] {
            auto self = alive.lock();
            if (self && *self) (*self)->UpdateCountdown();
        });
    }
}

void LifeManager::SetInfiniteLivesHere(TimeSpan duration) {
    std::weak_ptr<LifeManager*> alive = alive_;
    LifeRepository::SetInfiniteLives(duration, [alive] {
        // The lives are added and saved before the check for a living manager, so the purchase is
        // kept even if this object is gone by now.
        InventoryModel::AddLives(5);
        SaveManager::WriteInventory();
        SaveManager::Save();
        auto self = alive.lock();
        if (!self || *self == nullptr) return;
        LifeManager& m = **self;
        // The repository has just stored a period that starts now, with any unused time added to
        // its length, so the count restarts at zero for an extension too.
        m.timeSinceCountdownStart = 0.f;
        m.Refresh();
        OnInfiniteLivesActive.Raise(true);
    });
}

}  // namespace morvessa
