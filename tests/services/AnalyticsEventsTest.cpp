// Every facade call, as each analytics service receives it: the events'
// names, their parameters in order and their kinds, and the record's counters.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "engine/LogCapture.h"
#include "engine/platform/SettingsStore.h"
#include "meta/HabilityProvider.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/MissionDataDeposit.h"
#include "meta/ScratchRecord.h"
#include "meta/TalvenHability.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "services/AnalyticsTestSupport.h"

namespace morvessa {
namespace {

using Lines = std::vector<std::string>;
using analyticstest::DebuggingOn;

// Puts a known player in place and records what the engine's and the remote service receive as
// lines of text. The values set up here, such as segment B, level 3, 40 gold and 100 seconds
// played, come back in the expected lines, so changing one means changing those lines too.
class AnalyticsEventsTest : public ::testing::Test {
protected:
    ScratchRecord record{"analytics-events"};
    testsupport::GlobalStateScope globals;
    analyticstest::RecordedAnalytics analytics;

    void SetUp() override {
        SaveManager::saveData()->userSegment = "B";
        SaveManager::initialPlayedTime() = 100.f;
        // A clock standing at zero keeps the time played at exactly the 100 seconds above, which
        // is the total that the first walkaround reports.
        SaveManager::SetRealtimeSource([] { return 0.0; });
        // Levels 1 and 2 won, 3 the frontier; the player stands on 3.
        LevelModel::MakeComplete(1);
        LevelModel::MakeComplete(2);
        LevelModel::MakeAvailable(2);
        LevelModel::MakeAvailable(3);
        // The current level equals the last unlocked one, and this is what makes it count as the
        // frontier for the counters and the engine's completion event.
        GlobalState::levelID = 3;
        // Appears after the scene's name in the purchase event, as 'main/life_refill'.
        GlobalState::shopContext = "life_refill";
        // Adds the difference, so the balance ends at 40 whatever a new record starts with; from
        // 25 it would add 15.
        InventoryModel::AddGold(40 - InventoryModel::GetGold());
    }

    // The numbers fit together: 4 OK, 2 good and 1 excellent make the 7 that succeeded, and with 2
    // missed they make the 9 horns used. `firstMissed` shows up in the remote line alone.
    static MissionDataDeposit Deposit() {
        MissionDataDeposit d;
        d.usedHorns = 9;
        d.usedTurbos = 1;
        d.shotsMissed = 2;
        d.shotsSucceeded = 7;
        d.shotsOK = 4;
        d.shotsGood = 2;
        d.shotsExcellent = 1;
        d.firstMissed = true;
        return d;
    }
};

TEST_F(AnalyticsEventsTest, EachCallReachesEachServiceAsItsEvents) {
    // Many expected lines say last_level=3, so a wrong setup stops here instead of failing case
    // after case.
    ASSERT_EQ(LevelModel::GetLastUnlocked(), 3);
    const TalvenHability aim = HabilityProvider::GetHability(HabilityType::AIM, 2);
    // `engine` and `remote` are the complete lists for the two services. An empty one means that
    // the service must receive nothing.
    struct Case {
        const char* what;
        std::function<void()> call;
        Lines engine;
        Lines remote;
    };
    // The cases run in order on one record, and some depend on it: the first hero chosen gives the
    // engine its step, the second gives it nothing, and the roulette reports spin 1 because no
    // case before it spins. Quotes mark text and a trailing d marks one kind of number. Times sent
    // without it are cut to whole seconds, 321.9 to 321 and 77.7 to 77.
    const std::vector<Case> cases{
        {"game loaded", [] { AnalyticsService::GameLoaded(2.5f, "cloud_data"); },
         {"game_loaded(load_time=2.5, analytics_version=1)"},
         {"game_loaded(load_time=2.5d, load_delay_cause='cloud_data')"}},
        {"tutorial start", [] { AnalyticsService::TutorialStart(2); },
         {"tutorial_start(tutorial_id=2, analytics_version=1)"}, {"tutorial_start(tutorial_id=2)"}},
        {"tutorial step", [] { AnalyticsService::TutorialStep(1, 3); },
         {"tutorial_step(tutorial_id=1, step_index=3, analytics_version=1)"},
         {"tutorial_step(tutorial_id=1, step_index=3)"}},
        {"first hero", [] { AnalyticsService::TalvenSelected(TalvenType::WHITE); },
         {"talven_selected(step=1, analytics_version=1)"}, {"talven_selected(talven_color='WHITE')"}},
        {"second hero", [] { AnalyticsService::TalvenSelected(TalvenType::BLACK); }, {},
         {"talven_selected(talven_color='BLACK')"}},
        {"level start", [] { AnalyticsService::LevelStart(); },
         {"level_start(level_index=3, analytics_version=1)"}, {"level_start(level=3, was_completed=0)"}},
        {"level finished, lost", [] { AnalyticsService::LevelFinishedMeta(false, Deposit()); },
         {"level_finish_meta(level_index=3, level_complete=0, used_horns=9, used_turbos=1, shots_missed=2, "
          "shots_succeeded=7, shots_ok=4, shots_good=2, shots_excellent=1, analytics_version=1)"},
         {"level_finish_meta(level=3, level_complete=0, used_horns=9, used_turbos=1, shots_missed=2, "
          "shots_succeeded=7, shots_ok=4, shots_good=2, shots_excellent=1, first_missed=1)"}},
        {"game over", [] { AnalyticsService::GameOver(); }, {}, {"game_over(level=3, was_completed=0)"}},
        {"continued", [] { AnalyticsService::GameContinued(2); }, {},
         {"game_continued(level=3, attempt=2, was_completed=0)"}},
        {"life lost, lives left", [] { AnalyticsService::LifeLost(true, false); }, {},
         {"live_lost(level=3, has_infinite_lives=0)"}},
        {"last life lost", [] { AnalyticsService::LifeLost(false, false); }, {},
         {"live_lost(level=3, has_infinite_lives=0)", "lives_empty(level=3, was_completed=0)"}},
        {"loss in infinite lives", [] { AnalyticsService::LifeLost(true, true); }, {},
         {"live_lost(level=3, has_infinite_lives=1)"}},
        {"lives refill", [] { AnalyticsService::LivesRefill(); }, {}, {"lives_refill(last_level=3)"}},
        {"consumable", [] { AnalyticsService::ConsumableItemUsed("BOMB"); }, {},
         {"consumable_used(level=3, consumable='BOMB', was_completed=0)"}},
        {"purchase", [] { AnalyticsService::PurchaseDone("mv_gold_1", 321.9f); }, {},
         {"product_buy(scene='main/life_refill', product_id='mv_gold_1', level=3, last_level=3, has_lives=1, "
          "current_gold=40, total_time_played=321)"}},
        {"hability level up", [aim] { AnalyticsService::HabilityLevelUp(aim); },
         {"aim(hability_level=2, level_index=3, analytics_version=1)"},
         {"hability_level_up(hability_id='aim', hability_level=2, last_level=3)"}},
        {"opinion", [] { AnalyticsService::Opinion(3, 4); },
         {"opinion(level_index=3, rating=4, analytics_version=1)"}, {"opinion(level=3, rating=4)"}},
        {"roulette", [] { AnalyticsService::RouletteSpin("GOLD_X2", 77.7f); },
         {"roulette_spin(last_level=3, spin_count=1, analytics_version=1)"},
         {"roulette_spin(roulette_prize='GOLD_X2', last_level=3, total_time_played=77)"}},
        {"ad viewed", [] { AnalyticsService::AdViewed("duplicate_reward", 3); }, {},
         {"ad_view_meta(ad_location='duplicate_reward', level=3)"}},
        {"level score", [] { AnalyticsService::LevelScore(3, 2500); },
         {"level_score(level_index=3, star_score=2500, analytics_version=1)"},
         {"level_score(level_index=3, star_score=2500)"}},
        {"first walkaround", [] { AnalyticsService::FirstWalkaround(); }, {},
         {"first_walkaround(last_level=3, total_time_played=100d)"}},
    };
    for (const Case& c : cases) {
        // Clears the recorded lines but not the player's record, so the counters run on from case
        // to case.
        analytics.Clear();
        c.call();
        // Whole lists are compared, so an extra event or a changed order fails too. The last life
        // lost must give live_lost first and lives_empty second.
        EXPECT_EQ(analytics.engineSink->lines, c.engine) << c.what;
        EXPECT_EQ(analytics.remoteSink->lines, c.remote) << c.what;
    }
}

TEST_F(AnalyticsEventsTest, TheFrontierCompletionCarriesTheCountersGatheredSinceAndZeroesThem) {
    // Gathered on the frontier level: two game overs, one continue and one consumable. These are
    // the counts that the engine's event carries further down.
    AnalyticsService::GameOver();
    AnalyticsService::GameOver();
    AnalyticsService::GameContinued(1);
    AnalyticsService::ConsumableItemUsed("AIM");
    GlobalState::levelID = 1;  // a replay: counts nothing but the purchase
    AnalyticsService::GameOver();
    AnalyticsService::PurchaseDone("mv_gold_1", 0.f);
    analytics.Clear();
    // Level 1 was won in the setup, so was_completed is 1 and the engine hears nothing. The
    // level's 42.9 seconds are sent as 42.
    AnalyticsService::LevelComplete(42.9f, 600.f);
    EXPECT_EQ(analytics.engineSink->lines, Lines{}) << "only the frontier level is reported to the engine";
    EXPECT_EQ(analytics.remoteSink->lines,
              Lines{"level_complete(level=1, was_completed=1, level_time_played=42, total_time_played=600)"});
    // Still the two from level 3: the game over in the replay was not added, and completing the
    // replay did not zero the counters.
    EXPECT_EQ(InventoryModel::GetAnalyticsData().gameOverCount, 2);

    // Back on the frontier. Each did_ flag is 1 when its counter is above zero; did_purchase comes
    // from the purchase made during the replay.
    GlobalState::levelID = 3;
    analytics.Clear();
    AnalyticsService::LevelComplete(500.f, 900.f);
    EXPECT_EQ(analytics.engineSink->lines,
              Lines{"level_complete(level_index=3, game_over_count=2, did_game_over=1, continue_count=1, did_continue=1, "
                    "consumable_item_count=1, did_consumable_item=1, did_purchase=1, time_played=500, "
                    "analytics_version=1)"});
    const AnalyticsData& data = InventoryModel::GetAnalyticsData();
    // One sum covers all four counters, as none of them counts downwards.
    EXPECT_EQ(data.gameOverCount + data.continueCount + data.consumableItemCount + data.purchaseCount, 0);

    analytics.Clear();
    // Reporting a completion does not itself complete the level, so 3 is still the frontier and
    // the engine is told again. The zeros show that nothing was carried over from the first
    // report.
    AnalyticsService::LevelComplete(10.f, 910.f);
    EXPECT_EQ(analytics.engineSink->lines.at(0),
              "level_complete(level_index=3, game_over_count=0, did_game_over=0, continue_count=0, did_continue=0, "
              "consumable_item_count=0, did_consumable_item=0, did_purchase=0, time_played=10, analytics_version=1)");
}

TEST_F(AnalyticsEventsTest, ANewPlayerGivesTheEngineItsBaselineAndTheRemoteServiceOnlyTheFirstRun) {
    AnalyticsService::Init();
    Lines expected;
    // Built from the provider's own list, so a new hability extends the expectation by itself. The
    // order of the list is part of what is checked.
    for (const TalvenHability& h : HabilityProvider::GetHabilities()) {
        std::string id = h.GetId();
        // The event is named after the id in lower case. The cast to unsigned char is needed
        // because tolower is undefined for a negative char.
        for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        expected.push_back(id + "(hability_level=" + std::to_string(h.GetLevel()) + ", level_index=3, analytics_version=1)");
    }
    // The baseline reports zero spins and hero step zero, where a real first spin or choice would
    // report 1.
    expected.push_back("roulette_spin(last_level=3, spin_count=0, analytics_version=1)");
    expected.push_back("talven_selected(step=0, analytics_version=1)");
    expected.push_back("first_run(user_segment='B', analytics_version=1)");
    EXPECT_EQ(analytics.engineSink->lines, expected);
    EXPECT_EQ(analytics.remoteSink->lines, Lines{"first_run(user_segment='B')"});
    // The baseline's roulette event is not a spin, so the player's first one will still be number
    // 1.
    EXPECT_EQ(InventoryModel::GetAnalyticsData().rouletteCount, 0);
}

TEST_F(AnalyticsEventsTest, WhileDebuggingNothingLeavesButEveryLineIsLogged) {
    // Must stand before the calls, as it turns debugging on for the rest of the test.
    DebuggingOn debugging;
    enginetest::LogCapture log;
    AnalyticsService::LevelStart();
    AnalyticsService::FirstWalkaround();
    AnalyticsService::GameOver();
    EXPECT_TRUE(analytics.engineSink->lines.empty());
    EXPECT_TRUE(analytics.remoteSink->lines.empty());
    // The logged line has no analytics_version, unlike the event that the engine's service
    // receives. Yes-or-no values read True and False here, where the recorded events have 1 and 0.
    EXPECT_TRUE(log.Has("EngineAnalytics event: level_start, params: { level_index: 3}")) << log.text();
    EXPECT_TRUE(log.Has("RemoteAnalytics event: level_start, params: { level: 3, was_completed: False}"));
    EXPECT_TRUE(log.Has("RemoteAnalytics event: game_over, params: { level: 3, was_completed: False}"));
    EXPECT_EQ(InventoryModel::GetAnalyticsData().gameOverCount, 1) << "the record still counts";
}

TEST_F(AnalyticsEventsTest, ThePlayersSwitchStopsTheRemoteServiceAndIsKeptInTheSettingsFile) {
    // Kept in the scratch record's directory, so the switch is written there and not among real
    // settings.
    engine::SettingsStore settings(record.dir / "settings.json");
    analytics.installed.get().settings = &settings;
    // Starts as true, so the check for false below passes only if the callback was called with the
    // new value.
    bool told = true;
    analytics.installed.get().onRemoteSwitched = [&](bool active) { told = active; };
    EXPECT_TRUE(AnalyticsService::IsRemoteAnalyticsActive()) << "on until the player says otherwise";
    AnalyticsService::SetRemoteAnalyticsActive(false);
    EXPECT_FALSE(told);
    AnalyticsService::LevelStart();
    EXPECT_TRUE(analytics.remoteSink->lines.empty());
    EXPECT_EQ(analytics.engineSink->lines.size(), 1u) << "the engine's service is not the player's switch";
    // A second store on the same path sees just what has reached the disk. The default is true, so
    // a missing key would fail the check instead of passing by chance.
    engine::SettingsStore reread(record.dir / "settings.json");
    EXPECT_FALSE(reread.GetBool(AnalyticsService::kRemoteSettingKey, true));
}

TEST_F(AnalyticsEventsTest, ARefusedEngineEventIsLoggedAndTheGameGoesOn) {
    // The engine's sink still gets the call but answers with an error, which the facade has to
    // turn into a log line.
    analytics.engineSink->answer = AnalyticsResult::WRITE_FAILED;
    enginetest::LogCapture log;
    AnalyticsService::LevelStart();
    EXPECT_TRUE(log.Has("error|Analytics error. Event: level_start, result: WRITE_FAILED")) << log.text();
    // The remote service gets its own event even though the engine's was refused.
    EXPECT_EQ(analytics.remoteSink->lines.size(), 1u);
}

TEST(AnalyticsLogLine, ListsTheParametersAndClosesAnEmptyListWithABrace) {
    AnalyticsEvent event("opinion");
    // The opening brace comes with the first parameter, so an empty list has just the closing one.
    // Anything that reads these log lines has to allow for both forms.
    EXPECT_EQ(EventLogLine("L", event), "L event: opinion, params: }");
    // Three kinds of value in one event: a whole number, a yes-or-no value logged as True, and a
    // fraction logged without padding as 1.5. Add returns the event, which allows the chain.
    event.Add("level", 3).Add("first", true).Add("time", 1.5f);
    EXPECT_EQ(EventLogLine("L", event), "L event: opinion, params: { level: 3, first: True, time: 1.5}");
}

}  // namespace
}  // namespace morvessa
