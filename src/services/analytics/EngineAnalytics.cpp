/*
 * Turns game reports into named events for an analytics sink, or into counters that a later event
 * carries. Game overs, continues, consumables and purchases only update InventoryModel's analytics
 * data; LevelComplete sends those figures and then resets them. Events leave through Send, which
 * logs them, adds the version and hands them to the sink. Apart from purchases, those counters
 * move only while the current level is the last unlocked one.
 */
#include "services/analytics/EngineAnalytics.h"

#include "core/GlobalState.h"
#include "core/LogUtil.h"
#include "meta/HabilityProvider.h"
#include "meta/InventoryModel.h"
#include "meta/MissionDataDeposit.h"
#include "meta/TalvenHability.h"
#include "persistence/SaveData.h"
#include "services/analytics/AnalyticsValues.h"

namespace morvessa {

namespace {

// Yes/no values in the level events go out as the integers 1 and 0, not as booleans.
std::int32_t Flag(bool value) { return value ? 1 : 0; }

}  // namespace

EngineAnalytics::EngineAnalytics(std::shared_ptr<IEngineAnalyticsSink> sink) : sink_(std::move(sink)) {}

// False on a replay: with level 8 the last unlocked, playing level 5 is not at the frontier.
bool EngineAnalytics::AtFrontier() { return AnalyticsValues::LevelID() == AnalyticsValues::LastLevel(); }

void EngineAnalytics::Send(AnalyticsEvent event) {
    // Logged before the version is added, so the debug line lacks analytics_version but still
    // appears when debugging stops the event.
    LogEvent(kLabel, event);
    if (GlobalState::debugging) return;
    event.Add("analytics_version", kAnalyticsVersion);
    // Without a sink, the debug line is all that remains of the event.
    if (!sink_) return;
    const AnalyticsResult result = sink_->SendCustomEvent(event);
    // A failed send is logged and not tried again here.
    if (result != AnalyticsResult::OK) {
        LogUtil::Error(fmt::format("Analytics error. Event: {}, result: {}", event.name, ToString(result)));
    } else {
        LogUtil::Log(fmt::format("Analytics event sent. Event: {}, result: {}", event.name, ToString(result)));
    }
}

void EngineAnalytics::Init() {
    // A new player's baseline: every hability at its starting level, no
    // spins yet, the hero not chosen yet.
    for (const TalvenHability& hability : HabilityProvider::GetHabilities()) HabilityLevelUp(hability);
    // Both arguments are ignored: the event takes its count from the analytics data, and this
    // direct call adds no spin to it.
    RouletteSpin("0", 0);
    // Pairs with the step 1 that TalvenSelected sends later under the same event name.
    Send(AnalyticsEvent{"talven_selected"}.Add("step", std::int32_t{0}));
    FirstRun();
}

void EngineAnalytics::GameLoaded(float loadSeconds, const std::string&) {
    Send(AnalyticsEvent{"game_loaded"}.Add("load_time", loadSeconds));
}

void EngineAnalytics::FirstRun() { Send(AnalyticsEvent{"first_run"}.Add("user_segment", AnalyticsValues::UserSegment())); }

void EngineAnalytics::TutorialStart(std::int32_t tutorialID) {
    Send(AnalyticsEvent{"tutorial_start"}.Add("tutorial_id", tutorialID));
}

void EngineAnalytics::TutorialStep(std::int32_t tutorialID, std::int32_t tutorialStep) {
    Send(AnalyticsEvent{"tutorial_step"}.Add("tutorial_id", tutorialID).Add("step_index", tutorialStep));
}

void EngineAnalytics::TalvenSelected(TalvenType talven) {
    // Other values send nothing, so step 1 stands for WHITE alone.
    if (talven != TalvenType::WHITE) return;
    Send(AnalyticsEvent{"talven_selected"}.Add("step", std::int32_t{1}));
}

void EngineAnalytics::LevelStart() { Send(AnalyticsEvent{"level_start"}.Add("level_index", AnalyticsValues::LevelID())); }

void EngineAnalytics::LevelComplete(std::int32_t timePlayed, std::int32_t) {
    // A replayed level sends nothing and leaves the counters as they are.
    if (!AtFrontier()) return;
    const AnalyticsData& data = InventoryModel::GetAnalyticsData();
    Send(AnalyticsEvent{"level_complete"}
             .Add("level_index", AnalyticsValues::LevelID())
             .Add("game_over_count", data.gameOverCount)
             .Add("did_game_over", Flag(data.DidGameOver()))
             .Add("continue_count", data.continueCount)
             .Add("did_continue", Flag(data.DidContinue()))
             .Add("consumable_item_count", data.consumableItemCount)
             .Add("did_consumable_item", Flag(data.DidConsumableItem()))
             .Add("did_purchase", Flag(data.DidPurchase()))
             .Add("time_played", timePlayed));
    // Comes after the event has taken its values; resetting earlier could send cleared counters.
    // Later levels then count from a fresh start.
    InventoryModel::ResetAnalyticsLevelData();
}

void EngineAnalytics::LevelFinishedMeta(bool won, const MissionDataDeposit& m) {
    // Sent for wins and losses on any level, unlike level_complete, which needs the frontier.
    Send(AnalyticsEvent{"level_finish_meta"}
             .Add("level_index", AnalyticsValues::LevelID())
             .Add("level_complete", Flag(won))
             .Add("used_horns", m.usedHorns)
             .Add("used_turbos", m.usedTurbos)
             .Add("shots_missed", m.shotsMissed)
             .Add("shots_succeeded", m.shotsSucceeded)
             .Add("shots_ok", m.shotsOK)
             .Add("shots_good", m.shotsGood)
             .Add("shots_excellent", m.shotsExcellent));
}

void EngineAnalytics::GameOver() {
    // The five flags stand, in order, for game over, continue, consumable, purchase and roulette
    // spin. No event goes out here; the count travels with the next level_complete.
    if (AtFrontier()) InventoryModel::UpdateAnalyticsData(true, false, false, false, false);
}

void EngineAnalytics::GameContinued(std::int32_t) {
    if (AtFrontier()) InventoryModel::UpdateAnalyticsData(false, true, false, false, false);
}

// Life reports have no event here, and AnalyticsService sends them to the other back-end only.
void EngineAnalytics::LifeLost(bool) {}
void EngineAnalytics::LivesRefill() {}
void EngineAnalytics::LivesEmpty() {}

void EngineAnalytics::ConsumableItemUsed(const std::string&) {
    if (AtFrontier()) InventoryModel::UpdateAnalyticsData(false, false, true, false, false);
}

void EngineAnalytics::PurchaseDone(const std::string&, std::int32_t) {
    // No frontier check here, so a purchase made while replaying an old level is recorded too.
    InventoryModel::UpdateAnalyticsData(false, false, false, true, false);
}

void EngineAnalytics::HabilityLevelUp(const TalvenHability& hability) {
    // The lower-cased id is the event's name, so "Aim" would be sent as "aim". level_index is the
    // last unlocked level, which can differ from the one being played.
    Send(AnalyticsEvent{AnalyticsValues::LowerCase(hability.GetId())}
             .Add("hability_level", hability.GetLevel())
             .Add("level_index", AnalyticsValues::LastLevel()));
}

void EngineAnalytics::Opinion(std::int32_t level, std::int32_t rating) {
    Send(AnalyticsEvent{"opinion"}.Add("level_index", level).Add("rating", rating));
}

void EngineAnalytics::RouletteSpin(const std::string&, std::int32_t) {
    // The prize and play time are not sent. The count already includes this spin when the call
    // comes through AnalyticsService, which updates the data first.
    Send(AnalyticsEvent{"roulette_spin"}
             .Add("last_level", AnalyticsValues::LastLevel())
             .Add("spin_count", InventoryModel::GetAnalyticsData().rouletteCount));
}

void EngineAnalytics::AdViewed(const std::string&, std::int32_t) {}

void EngineAnalytics::LevelScore(std::int32_t levelID, std::int32_t starScore) {
    // Uses the level passed in, which need not be the current one.
    Send(AnalyticsEvent{"level_score"}.Add("level_index", levelID).Add("star_score", starScore));
}

void EngineAnalytics::FirstWalkaround() {}

}  // namespace morvessa
