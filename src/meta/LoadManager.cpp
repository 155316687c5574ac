/*
 * Three independent steps each set a flag and call Check, and the call that finds all three set
 * raises OnGameInitiated and starts the remaining wait. Update runs that wait down, and Finish
 * picks the first scene. The cloud step loads the record before it sets its flag, so listeners to
 * the event run after the load. Steps may answer inside Start, so the event can be raised before
 * Start returns.
 */
#include "meta/LoadManager.h"

#include <algorithm>
#include <utility>

#include "core/GlobalState.h"
#include "engine/Installed.h"
#include "meta/LevelModel.h"
#include "persistence/SaveManager.h"
#include "core/LogUtil.h"

namespace morvessa {

LoadManager::State& LoadManager::state() { return engine::Installed<State>::Get(); }

LoadManager::LoadManager(Steps steps)
    : steps_(std::move(steps)), alive_(std::make_shared<LoadManager*>(this)) {}

LoadManager::~LoadManager() { OnDisable(); }

void LoadManager::Start() {
    std::weak_ptr<LoadManager*> weak = alive_;
    // Each completion runs at most once and only while this component lives.
    auto guard = [weak](auto body) {
        // The done flag is shared because std::function copies the callable; a plain bool would
        // let each copy run once.
        return [weak, body, done = std::make_shared<bool>(false)](auto&&... args) mutable {
            auto self = weak.lock();
            if (!self || *done) return;
            *done = true;
            body(**self, std::forward<decltype(args)>(args)...);
        };
    };

    auto textsDone = guard([](LoadManager& m) {
        LogUtil::Log("LoadManager: Text Loaded");
        m.localizationLoaded = true;
        m.delayCause = "localization";
        m.Check();
    });
    auto timeDone = guard([](LoadManager& m, std::string serverTime) {
        LogUtil::Log("LoadManager: Time Loaded: " + serverTime);
        m.timeLoaded = true;
        m.delayCause = "time_service";
        m.Check();
    });
    auto cloudDone = guard([](LoadManager& m) {
        LogUtil::Log("LoadManager: Cloud Data loaded");
        if (m.steps_.loadRecord) m.steps_.loadRecord();
        else SaveManager::Load();
        m.dataLoaded = true;
        m.delayCause = "cloud_data";
        m.Check();
    });

    // Missing sources count as done at once (headless runs without services).
    if (steps_.waitForTexts) steps_.waitForTexts(textsDone);
    else textsDone();
    if (steps_.queryServerTime) steps_.queryServerTime(timeDone);
    else timeDone(std::string());
    if (steps_.startCloud) steps_.startCloud(cloudDone);
    else cloudDone();
}

void LoadManager::Check() {
    if (progressBar) progressBar(1.0f / totalSteps);
    if (!(dataLoaded && localizationLoaded && timeLoaded) || waiting_ || finished_) return;

    OnGameInitiated().Raise();
    // delayCause was overwritten by each step as it ended, so it now names the slowest one.
    if (steps_.reportLoad) steps_.reportLoad(timePassed, delayCause);

    waiting_ = true;
    // Steps done after 2.5 s leave 3.5 s to wait; after 8 s nothing is left and Finish runs at
    // once.
    waitLeft_ = std::clamp(static_cast<double>(kMinimumSeconds) - timePassed, 0.0,
                           static_cast<double>(kMinimumSeconds));
    if (waitLeft_ <= 0.0) Finish();
}

void LoadManager::Update(float realDelta) {
    if (finished_ || !alive_) return;
    timePassed += realDelta;
    if (!waiting_) return;
    waitLeft_ -= realDelta;
    // The small tolerance keeps a rounding remainder from costing an extra frame.
    if (waitLeft_ <= 1e-9) Finish();
}

void LoadManager::Finish() {
    waiting_ = false;
    finished_ = true;
    bool firstDone = steps_.isFirstLevelComplete ? steps_.isFirstLevelComplete()
                                                 : LevelModel::IsComplete(GlobalState::firstLevel);
    StartupDecision decision;
    if (firstDone) {
        decision.scene = "main";
    } else {
        // A player who has not finished the first level goes straight into it, with the map and
        // then the main scene behind it for going back.
        GlobalState::levelID = GlobalState::firstLevel;
        decision.scene = "player1";
        decision.backStack = {"main", "map"};
    }
    if (steps_.goTo) steps_.goTo(decision);
}

// Also run by the destructor; the check on alive_ keeps unsubscribe from running twice.
void LoadManager::OnDisable() {
    if (!alive_) return;
    alive_.reset();
    if (steps_.unsubscribe) steps_.unsubscribe();
}

}  // namespace morvessa
