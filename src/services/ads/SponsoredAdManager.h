#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "util/DateTime.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace morvessa {

// When the game may show an interstitial on its own: only on the way back
// from a level to the map, never to a player who has bought something,
// only past the first levels, not when the rating prompt is due, only after
// a few levels started since the last one, and no sooner than 5 minutes
// (after a win) or 10 (after a loss) since the last one. Each refusal is
// logged. Lives on an object that outlives scene changes; the first
// instance of the run is the one that acts.
class SponsoredAdManager : public engine::Component {
public:
    // What the game's app keeps for one run.
    struct State {
        SponsoredAdManager* instance = nullptr;
        // Levels started since the last interstitial.
        std::int32_t playedTimes = 0;
    };
    static State& state();
    static SponsoredAdManager* Instance() { return state().instance; }

    // The level controller's call when a level really starts (its first horn spent).
    static void CountPlay() { ++state().playedTimes; }

    // Builds the notice shown before and the panel shown after the ad, under
    // `canvas` (null when the scene has none) in `scene`. Unset: none shown.
    using AlertFactory = std::function<engine::GameObject*(engine::Scene& scene, engine::GameObject* canvas)>;
    AlertFactory alertPreAd;
    AlertFactory alertPostAd;

    // Set when the game's navigation hands every settled scene change to
    // OnNavigate (the app forwards it). Unset, a scene load stands for the
    // navigation, as in tools and tests that load scenes without it.
    bool navigationForwarded = false;

    static constexpr float kPreAdSeconds = 2.f;
    static constexpr float kPostAdSeconds = 0.2f;

    // ---- run-time ----
    DateTime lastAd;
    engine::GameObject* alertInstance = nullptr;

    // The rating prompt of the map is due on this return: the last play was
    // won, level `levelToShowRating` is open, the player has not rated, has
    // been asked at most twice, and the last ask is 48 hours old.
    static bool ShouldShowRating(DateTime now);

    // A navigation from `prevScene` to `currentScene` completed.
    void OnNavigate(const std::string& prevScene, const std::string& currentScene);
    // Why no interstitial follows this return ("" when one does).
    std::string Refusal() const;
    // The pre-ad notice, the ad 2 s later, the post-ad panel 0.2 s after that.
    void ShowAd();

    // Local date and time by this manager's engine clock.
    DateTime Now() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::GameObject* CreateAlert(const AlertFactory& factory);
    bool owner_ = false;
    std::string previousScene_;
};

}  // namespace morvessa
