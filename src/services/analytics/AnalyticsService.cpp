/*
 * Passes game reports on to two back-ends held in the run's State, through two helpers that fix
 * which one hears a report first. A missing back-end is built on first access and kept in State,
 * so later calls reach the same object. Life reports go to the event-analytics back-end alone. The
 * player's switch is stored here and announced to a listener, but reports are forwarded whatever
 * it says.
 */
#include "services/analytics/AnalyticsService.h"

#include "engine/Installed.h"
#include "engine/platform/SettingsStore.h"
#include "meta/InventoryModel.h"
#include "services/analytics/EngineAnalytics.h"
#include "services/analytics/RemoteAnalytics.h"

namespace morvessa {

namespace {

// The cast drops the fraction: 59.9 seconds is reported as 59.
std::int32_t Whole(float seconds) { return static_cast<std::int32_t>(seconds); }

// Engine back-end first, then the event-analytics one.
template <class Call>
void EngineThenRemote(Call call) {
    call(AnalyticsService::engineAnalytics());
    call(AnalyticsService::remoteAnalytics());
}

// The reverse order, used for game load, viewed ads, level scores and the first walkaround.
template <class Call>
void RemoteThenEngine(Call call) {
    call(AnalyticsService::remoteAnalytics());
    call(AnalyticsService::engineAnalytics());
}

}  // namespace

AnalyticsService::State& AnalyticsService::state() { return engine::Installed<State>::Get(); }

IAnalytics& AnalyticsService::engineAnalytics() {
    // A reference into State, so the back-end made on the next line is stored there and not in a
    // local copy.
    auto& backEnd = state().engineAnalytics;
    if (!backEnd) backEnd = std::make_shared<EngineAnalytics>(nullptr);
    return *backEnd;
}

IAnalytics& AnalyticsService::remoteAnalytics() {
    auto& backEnd = state().remoteAnalytics;
    if (!backEnd) backEnd = std::make_shared<RemoteAnalytics>(nullptr);
    return *backEnd;
}

std::string AnalyticsService::ActiveSceneName() {
    // Calling an unset std::function throws, so its absence is tested first.
    return state().activeSceneName ? state().activeSceneName() : std::string();
}

bool AnalyticsService::IsRemoteAnalyticsActive() {
    const State& s = state();
    // Both paths start out as true: the settings lookup by its default, the in-memory flag by its
    // initial value.
    return s.settings ? s.settings->GetBool(kRemoteSettingKey, true) : s.remoteActiveWithoutSettings;
}

void AnalyticsService::SetRemoteAnalyticsActive(bool active) {
    State& s = state();
    if (s.settings) {
        s.settings->SetBool(kRemoteSettingKey, active);
        // Saved at once, so the choice does not wait for some later save.
        s.settings->Save();
    } else {
        s.remoteActiveWithoutSettings = active;
    }
    // Runs after the value is stored, so a listener that asks back reads the new state. It is also
    // told when the value did not change.
    if (s.onRemoteSwitched) s.onRemoteSwitched(active);
}

void AnalyticsService::Init() {
    // EngineAnalytics sends a new player's baseline from its Init, so a second call here would
    // send those events again.
    EngineThenRemote([](IAnalytics& a) { a.Init(); });
}

void AnalyticsService::GameLoaded(float loadSeconds, const std::string& cause) {
    RemoteThenEngine([&](IAnalytics& a) { a.GameLoaded(loadSeconds, cause); });
}

void AnalyticsService::TutorialStart(std::int32_t tutorialID) {
    EngineThenRemote([&](IAnalytics& a) { a.TutorialStart(tutorialID); });
}

void AnalyticsService::TutorialStep(std::int32_t tutorialID, std::int32_t tutorialStep) {
    EngineThenRemote([&](IAnalytics& a) { a.TutorialStep(tutorialID, tutorialStep); });
}

void AnalyticsService::TalvenSelected(TalvenType talven) {
    EngineThenRemote([&](IAnalytics& a) { a.TalvenSelected(talven); });
}

void AnalyticsService::LevelStart() {
    EngineThenRemote([](IAnalytics& a) { a.LevelStart(); });
}

void AnalyticsService::LevelComplete(float timePlayed, float totalTimePlayed) {
    // Times are cut to whole seconds before the call, so both back-ends get the same integers.
    // EngineAnalytics may reset the level counters in its turn, so the second back-end can find
    // them already cleared.
    EngineThenRemote([&](IAnalytics& a) { a.LevelComplete(Whole(timePlayed), Whole(totalTimePlayed)); });
}

void AnalyticsService::LevelFinishedMeta(bool won, const MissionDataDeposit& metadata) {
    EngineThenRemote([&](IAnalytics& a) { a.LevelFinishedMeta(won, metadata); });
}

void AnalyticsService::GameOver() {
    EngineThenRemote([](IAnalytics& a) { a.GameOver(); });
}

void AnalyticsService::GameContinued(std::int32_t attempt) {
    EngineThenRemote([&](IAnalytics& a) { a.GameContinued(attempt); });
}

void AnalyticsService::LifeLost(bool hasLives, bool hasInfiniteLives) {
    // hasInfiniteLives travels with the loss, while hasLives only decides on the second report:
    // false gives LifeLost and then LivesEmpty.
    remoteAnalytics().LifeLost(hasInfiniteLives);
    if (!hasLives) remoteAnalytics().LivesEmpty();
}

void AnalyticsService::LivesRefill() { remoteAnalytics().LivesRefill(); }

void AnalyticsService::ConsumableItemUsed(const std::string& consumableId) {
    EngineThenRemote([&](IAnalytics& a) { a.ConsumableItemUsed(consumableId); });
}

void AnalyticsService::PurchaseDone(const std::string& productId, float totalTimePlayed) {
    EngineThenRemote([&](IAnalytics& a) { a.PurchaseDone(productId, Whole(totalTimePlayed)); });
}

void AnalyticsService::HabilityLevelUp(const TalvenHability& hability) {
    EngineThenRemote([&](IAnalytics& a) { a.HabilityLevelUp(hability); });
}

void AnalyticsService::Opinion(std::int32_t level, std::int32_t rating) {
    EngineThenRemote([&](IAnalytics& a) { a.Opinion(level, rating); });
}

void AnalyticsService::RouletteSpin(const std::string& prize, float totalTimePlayed) {
    // The fifth flag stands for the spin. It has to come before the reports because
    // EngineAnalytics reads rouletteCount from this data and would otherwise send the count
    // without the current spin.
    InventoryModel::UpdateAnalyticsData(false, false, false, false, true);
    EngineThenRemote([&](IAnalytics& a) { a.RouletteSpin(prize, Whole(totalTimePlayed)); });
}

void AnalyticsService::AdViewed(const std::string& adLocation, std::int32_t levelID) {
    RemoteThenEngine([&](IAnalytics& a) { a.AdViewed(adLocation, levelID); });
}

void AnalyticsService::LevelScore(std::int32_t levelID, std::int32_t starScore) {
    RemoteThenEngine([&](IAnalytics& a) { a.LevelScore(levelID, starScore); });
}

void AnalyticsService::FirstWalkaround() {
    // EngineAnalytics does nothing with this one, so with it installed only the first call can
    // have an effect.
    RemoteThenEngine([](IAnalytics& a) { a.FirstWalkaround(); });
}

}  // namespace morvessa
