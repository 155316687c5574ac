#pragma once

// Runs the lives: the refill countdown (one life every lifeInterval seconds
// up to maxLives, kept running across closed games through the inventory's
// stored start), losing lives, and infinite-lives periods that suspend
// losses.
//
// The first instance is kept across scenes; later ones destroy themselves.
// It loads the countdown when the start-up raises OnGameInitiated, then
// refreshes every frame on the real-time clock (ServerTimer::Realtime), so
// pausing a level does not stop the refill.

#include <chrono>
#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/Event.h"
#include "util/DateTime.h"

namespace morvessa {

class LifeManager : public engine::Component {
public:
    using TimeSpan = std::chrono::microseconds;

    // ---- instance state ------------------------------------------------------
    float timeSinceCountdownStart = 0.f;
    float timeLeft = 0.f;
    float lastRealtimeSinceStartup = 0.f;
    bool initialized = false;

    // ---- class-wide events -----------------------------------------------------
    static inline engine::Event<> OnLifeGiven;
    static inline engine::Event<float> OnTimeLeftCalc;
    static inline engine::Event<bool> OnInfiniteLivesActive;

    static inline LifeManager* instance = nullptr;

    // What the lives report to the rest of the game (analytics, notifications).
    // Unset hooks are skipped; the services wire them at start-up.
    struct Services {
        // A life was lost (or a loss was ignored during infinite lives).
        std::function<void(bool hasLives, bool infinite)> reportLifeLost;
        // The refill panel sold a refill.
        std::function<void()> reportLivesRefilled;
        // Device-time moment the lives will be full again.
        std::function<void(DateTime when)> scheduleLivesRefilledNotification;
    };
    static Services& services();

    // ---- class-wide operations (act on the instance) ---------------------------
    static void LoseLife();
    // lives > 0 or an infinite-lives period is running.
    static bool HasLives();
    static void SetInfiniteLives(TimeSpan duration);
    static bool IsInitialized();

    // ---- instance ------------------------------------------------------------------
    // Loads the countdown (once per run; later calls do nothing).
    void Load();
    void Refresh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void LoseLifeHere();
    void SetInfiniteLivesHere(TimeSpan duration);
    void UpdateCountdown();
    float Now() const;

    // Held weakly by callbacks that may answer after this object is gone.
    std::shared_ptr<LifeManager*> alive_ = std::make_shared<LifeManager*>(this);
    bool loading_ = false;
};

}  // namespace morvessa
