#pragma once

// The one door the game reports through. Each call goes to the engine's
// back-end and the event-analytics one, in the order each kind of event has
// always used, or to one of them only.
//
// The back-ends belong to the game's services of this run (the app installs
// a State with the desktop ones); without them the facade makes plain ones
// on first use that only write their log lines.
//
// The player may switch the event-analytics service off; that choice lives in
// the device's settings file under kRemoteSettingKey (on unless set). Main
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Enumerations.h"
#include "services/analytics/IAnalytics.h"

namespace engine {
class SettingsStore;
}

namespace morvessa {

class AnalyticsService {
public:
    AnalyticsService() = delete;

    static constexpr const char* kRemoteSettingKey = "remoteAnalyticsActive";
    // The label of the switch in the settings panel.
    static constexpr const char* kRemoteSettingTextKey = "setting_remote_analytics";

    struct State {
        std::shared_ptr<IAnalytics> engineAnalytics;
        std::shared_ptr<IAnalytics> remoteAnalytics;
        // The active scene's name (purchase events); unset reads "".
        std::function<std::string()> activeSceneName;
        // Where the player's switch is kept; unset, the switch lives in memory.
        engine::SettingsStore* settings = nullptr;
        bool remoteActiveWithoutSettings = true;
        // Told when the player flips the switch (the outbox stops or goes on).
        std::function<void(bool active)> onRemoteSwitched;
    };
    static State& state();

    static IAnalytics& engineAnalytics();
    static IAnalytics& remoteAnalytics();
    static std::string ActiveSceneName();

    // The player's switch for the event-analytics service.
    static bool IsRemoteAnalyticsActive();
    static void SetRemoteAnalyticsActive(bool active);

    static void Init();
    static void GameLoaded(float loadSeconds, const std::string& cause);
    static void TutorialStart(std::int32_t tutorialID);
    static void TutorialStep(std::int32_t tutorialID, std::int32_t tutorialStep);
    static void TalvenSelected(TalvenType talven);
    static void LevelStart();
    // Seconds, passed on as whole seconds.
    static void LevelComplete(float timePlayed, float totalTimePlayed);
    static void LevelFinishedMeta(bool won, const MissionDataDeposit& metadata);
    static void GameOver();
    static void GameContinued(std::int32_t attempt);
    // Event analytics only; a loss that leaves no life also reports the lives empty.
    static void LifeLost(bool hasLives, bool hasInfiniteLives);
    static void LivesRefill();
    static void ConsumableItemUsed(const std::string& consumableId);
    static void PurchaseDone(const std::string& productId, float totalTimePlayed);
    static void HabilityLevelUp(const TalvenHability& hability);
    static void Opinion(std::int32_t level, std::int32_t rating);
    // Counts the spin in the record first.
    static void RouletteSpin(const std::string& prize, float totalTimePlayed);
    static void AdViewed(const std::string& adLocation, std::int32_t levelID);
    static void LevelScore(std::int32_t levelID, std::int32_t starScore);
    static void FirstWalkaround();
};

}  // namespace morvessa
