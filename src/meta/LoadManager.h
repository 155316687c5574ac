#pragma once

// The start-up sequence: waits for the localized texts, a hard server-time
// query and the cloud save (data or failure), in any order; loads the record
// when the cloud step ends; then, once the start-up screen has shown for at
// least 6 s of real time, hands over to the first real scene.
//
// Time comes only from Update(realDelta) — the engine's unscaled frame time —
// so the sequence is exact under a virtual clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace morvessa {

// Where to go after start-up: the scene to load and the scenes to push onto
// the navigation back stack first (bottom first).
struct StartupDecision {
    std::string scene;
    std::vector<std::string> backStack;

    bool operator==(const StartupDecision&) const = default;
};

class LoadManager {
public:
    // The three steps' sources and the moments the sequence reports. Each
    // "start" hook gets a completion to call once (later, or right away).
    struct Steps {
        // Calls `done` now when the texts are ready, else when they load.
        std::function<void(std::function<void()> done)> waitForTexts;
        // Hard server-time query; `done(serverTimeText)` whether or not it succeeded.
        std::function<void(std::function<void(std::string)> done)> queryServerTime;
        // Subscribes to "cloud data loaded" and starts the cloud save; `done`
        // when data arrived or the start failed (service off, sign-in failed...).
        std::function<void(std::function<void()> done)> startCloud;
        // Drops the subscriptions (component disabled).
        std::function<void()> unsubscribe;
        // Loads the saved record (SaveManager::Load when empty).
        std::function<void()> loadRecord;
        // Whether level 1 is complete (LevelModel::IsComplete(1) when empty).
        std::function<bool()> isFirstLevelComplete;
        // Analytics report of the finished load.
        std::function<void(float timePassed, const std::string& delayCause)> reportLoad;
        // Scene navigation; the sequence is over when this runs.
        std::function<void(const StartupDecision&)> goTo;
    };

    static constexpr int totalSteps = 3;
    static constexpr float kMinimumSeconds = 6.0f;

    explicit LoadManager(Steps steps);
    ~LoadManager();

    // Optional progress bar: receives the added share (1/totalSteps) per step.
    std::function<void(float)> progressBar;

    // What the game's services keep for the start-up.
    struct State {
        engine::Event<> onGameInitiated;
    };
    static State& state();

    // Raised once all three steps are done (lives, return notifications listen).
    static engine::Event<>& OnGameInitiated() { return state().onGameInitiated; }

    // First frame of the start-up scene.
    void Start();
    // Every frame, with the frame's real (unscaled) duration in seconds.
    void Update(float realDelta);
    // Completions arriving after this are ignored.
    void OnDisable();

    bool dataLoaded = false;
    bool localizationLoaded = false;
    bool timeLoaded = false;
    std::string delayCause = "none";
    float timePassed = 0.0f;
    bool finished() const { return finished_; }

private:
    void Check();
    void Finish();

    Steps steps_;
    // Completions hold this weakly, so late answers after OnDisable or
    // destruction do nothing.
    std::shared_ptr<LoadManager*> alive_;
    bool waiting_ = false;
    double waitLeft_ = 0.0;  // double: a minute of 1/60 s frames must not drift short
    bool finished_ = false;
};

}  // namespace morvessa
