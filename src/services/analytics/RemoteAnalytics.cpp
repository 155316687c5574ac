/*
 * Turns each analytics call into one named event and passes it to a sink. The methods build an
 * AnalyticsEvent from their arguments and from values read through AnalyticsValues, then all go
 * through Send, which logs the event, checks whether sending is allowed and has Convert narrow the
 * parameter types. Since the looked-up values are read during the call, callers must report a
 * moment while the game state still describes it.
 */
#include "services/analytics/RemoteAnalytics.h"

#include "core/GlobalState.h"
#include "meta/MissionDataDeposit.h"
#include "meta/TalvenHability.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsValues.h"
#include "util/EnumNames.h"

namespace morvessa {

namespace V = AnalyticsValues;

RemoteAnalytics::RemoteAnalytics(std::shared_ptr<IRemoteEventSink> sink) : sink_(std::move(sink)) {}

// Keeps the name and the order of the parameters and changes only the value types. A bool true
// becomes the integer 1, a float a double, and any remaining type a 64-bit integer.
RemoteEvent RemoteAnalytics::Convert(const AnalyticsEvent& event) {
    RemoteEvent out{event.name, {}};
    out.params.reserve(event.params.size());
    for (const auto& [key, value] : event.params) {
        // std::visit needs the same return type for each alternative, so the lambda names
        // RemoteValue explicitly; the casts decide which kind it holds.
        RemoteValue converted = std::visit(
            [](const auto& v) -> RemoteValue {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    return v;
                } else if constexpr (std::is_same_v<T, bool>) {
                    return std::int64_t{v ? 1 : 0};
                } else if constexpr (std::is_floating_point_v<T>) {
                    return static_cast<double>(v);
                } else {
                    return static_cast<std::int64_t>(v);
                }
            },
            value);
        out.params.emplace_back(key, std::move(converted));
    }
    return out;
}

// Logging comes first, so the event shows in the log even when debugging or the player's choice
// keeps it from the sink. Conversion is left until a sink is known to exist.
void RemoteAnalytics::Send(const AnalyticsEvent& event) {
    LogEvent(kLabel, event);
    if (GlobalState::debugging) return;
    // The player's own "no" holds like a developer's.
    if (!AnalyticsService::IsRemoteAnalyticsActive()) return;
    if (sink_) sink_->Send(Convert(event));
}

// Sends the same event as a direct call to FirstRun; there is nothing else to set up here.
void RemoteAnalytics::Init() { FirstRun(); }

void RemoteAnalytics::GameLoaded(float loadSeconds, const std::string& cause) {
    Send(AnalyticsEvent{"game_loaded"}.Add("load_time", loadSeconds).Add("load_delay_cause", cause));
}

void RemoteAnalytics::FirstRun() { Send(AnalyticsEvent{"first_run"}.Add("user_segment", V::UserSegment())); }

void RemoteAnalytics::TutorialStart(std::int32_t tutorialID) {
    Send(AnalyticsEvent{"tutorial_start"}.Add("tutorial_id", tutorialID));
}

void RemoteAnalytics::TutorialStep(std::int32_t tutorialID, std::int32_t tutorialStep) {
    Send(AnalyticsEvent{"tutorial_step"}.Add("tutorial_id", tutorialID).Add("step_index", tutorialStep));
}

// The color travels as the text ToString gives, not as the enum's number.
void RemoteAnalytics::TalvenSelected(TalvenType talven) {
    Send(AnalyticsEvent{"talven_selected"}.Add("talven_color", ToString(talven)));
}

void RemoteAnalytics::LevelStart() {
    Send(AnalyticsEvent{"level_start"}.Add("level", V::LevelID()).Add("was_completed", V::WasCompleted()));
}

// The two times come from the caller, while the level and was_completed are looked up now. Calling
// this before or after the game updates its records can therefore change what is reported.
void RemoteAnalytics::LevelComplete(std::int32_t timePlayed, std::int32_t totalTimePlayed) {
    Send(AnalyticsEvent{"level_complete"}
             .Add("level", V::LevelID())
             .Add("was_completed", V::WasCompleted())
             .Add("level_time_played", timePlayed)
             .Add("total_time_played", totalTimePlayed));
}

// The level's counters are copied unchanged from the deposit. won is a bool, so Convert delivers
// level_complete as 1 or 0.
void RemoteAnalytics::LevelFinishedMeta(bool won, const MissionDataDeposit& m) {
    Send(AnalyticsEvent{"level_finish_meta"}
             .Add("level", V::LevelID())
             .Add("level_complete", won)
             .Add("used_horns", m.usedHorns)
             .Add("used_turbos", m.usedTurbos)
             .Add("shots_missed", m.shotsMissed)
             .Add("shots_succeeded", m.shotsSucceeded)
             .Add("shots_ok", m.shotsOK)
             .Add("shots_good", m.shotsGood)
             .Add("shots_excellent", m.shotsExcellent)
             .Add("first_missed", m.firstMissed));
}

void RemoteAnalytics::GameOver() {
    Send(AnalyticsEvent{"game_over"}.Add("level", V::LevelID()).Add("was_completed", V::WasCompleted()));
}

void RemoteAnalytics::GameContinued(std::int32_t attempt) {
    Send(AnalyticsEvent{"game_continued"}
             .Add("level", V::LevelID())
             .Add("attempt", attempt)
             .Add("was_completed", V::WasCompleted()));
}

// The event name and keys reach the sink exactly as spelled here, so altering a string changes the
// data the server receives.
void RemoteAnalytics::LifeLost(bool hasInfiniteLives) {
    Send(AnalyticsEvent{"live_lost"}.Add("level", V::LevelID()).Add("has_infinite_lives", hasInfiniteLives));
}

void RemoteAnalytics::LivesRefill() { Send(AnalyticsEvent{"lives_refill"}.Add("last_level", V::LastLevel())); }

void RemoteAnalytics::LivesEmpty() {
    Send(AnalyticsEvent{"lives_empty"}.Add("level", V::LevelID()).Add("was_completed", V::WasCompleted()));
}

void RemoteAnalytics::ConsumableItemUsed(const std::string& consumableId) {
    Send(AnalyticsEvent{"consumable_used"}
             .Add("level", V::LevelID())
             .Add("consumable", consumableId)
             .Add("was_completed", V::WasCompleted()));
}

// Gold and lives are read at the time of the call, so whether they include the purchase depends on
// when the caller reports it.
void RemoteAnalytics::PurchaseDone(const std::string& productId, std::int32_t totalTimePlayed) {
    Send(AnalyticsEvent{"product_buy"}
             .Add("scene", V::SceneAndShopContext())
             .Add("product_id", productId)
             .Add("level", V::LevelID())
             .Add("last_level", V::LastLevel())
             .Add("has_lives", V::HasLives())
             .Add("current_gold", V::Gold())
             .Add("total_time_played", totalTimePlayed));
}

// Lower-casing the id makes spellings that differ only in case arrive as one hability.
void RemoteAnalytics::HabilityLevelUp(const TalvenHability& hability) {
    Send(AnalyticsEvent{"hability_level_up"}
             .Add("hability_id", V::LowerCase(hability.GetId()))
             .Add("hability_level", hability.GetLevel())
             .Add("last_level", V::LastLevel()));
}

void RemoteAnalytics::Opinion(std::int32_t level, std::int32_t rating) {
    Send(AnalyticsEvent{"opinion"}.Add("level", level).Add("rating", rating));
}

void RemoteAnalytics::RouletteSpin(const std::string& prize, std::int32_t totalTimePlayed) {
    Send(AnalyticsEvent{"roulette_spin"}
             .Add("roulette_prize", prize)
             .Add("last_level", V::LastLevel())
             .Add("total_time_played", totalTimePlayed));
}

// The level is the caller's, not the one V::LevelID() would give; Opinion and LevelScore do
// likewise.
void RemoteAnalytics::AdViewed(const std::string& adLocation, std::int32_t levelID) {
    Send(AnalyticsEvent{"ad_view_meta"}.Add("ad_location", adLocation).Add("level", levelID));
}

// The level goes out under "level_index" here, where the other events use "level" or "last_level".
void RemoteAnalytics::LevelScore(std::int32_t levelID, std::int32_t starScore) {
    Send(AnalyticsEvent{"level_score"}.Add("level_index", levelID).Add("star_score", starScore));
}

// The interface passes no time for this call, so the total is looked up, unlike in RouletteSpin,
// where the caller supplies it.
void RemoteAnalytics::FirstWalkaround() {
    Send(AnalyticsEvent{"first_walkaround"}
             .Add("last_level", V::LastLevel())
             .Add("total_time_played", V::TotalPlayedTime()));
}

}  // namespace morvessa
