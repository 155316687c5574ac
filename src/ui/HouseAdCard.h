#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Scene;
class UIButton;
class UIText;
}  // namespace engine

namespace morvessa {

// One full-screen house ad: a card that promotes a feature of the game
// itself, over everything else on screen, with a count-down and a close
// button. The count-down runs on the engine's real time, so it goes on while
// the game is paused and is exact on the virtual clock.
//
// An interstitial card can be closed once its count-down is over; a
// rewarded one at any time, but it earns its reward only at the end of the
// count-down and says so while it runs.
class HouseAdCard : public engine::Component {
public:
    enum class Format { INTERSTITIAL, REWARDED };
    enum class Theme { TRIALS, SHOP, HABILITIES };
    static constexpr int kThemeCount = 3;

    // Localization keys.
    static constexpr const char* kBadgeKey = "house_ad_badge";
    static constexpr const char* kCloseKey = "close";
    static constexpr const char* kRewardInKey = "house_ad_reward_in";        // "{0}": seconds left
    static constexpr const char* kCloseInKey = "house_ad_close_in";          // "{0}": seconds left
    static constexpr const char* kRewardEarnedKey = "house_ad_reward_earned";
    static constexpr const char* kCanCloseKey = "house_ad_can_close";
    static const char* TitleKey(Theme theme);
    static const char* TextKey(Theme theme);
    static std::string ThemeName(Theme theme);

    // ---- settings ----
    Format format = Format::INTERSTITIAL;
    Theme theme = Theme::TRIALS;
    float seconds = 5.f;
    engine::UIText* countdownText = nullptr;
    engine::UIButton* closeButton = nullptr;
    // When the count-down ends (a rewarded card's reward) and when the card
    // goes (closed, or removed with its scene).
    std::function<void()> onFinished;
    std::function<void()> onClosed;

    // Builds the card on a canvas of its own above everything in `scene`.
    static HouseAdCard* Open(engine::Scene& scene, Format format, Theme theme, float seconds);

    // Whole seconds left as shown (rounded up); 0 once the count-down is over.
    int SecondsLeft() const;
    bool finished() const { return finished_; }
    bool closed() const { return closed_; }
    // The close button: refused while an interstitial still counts down.
    void Close();
    // Removes the card without telling anyone (its ad was freed).
    void Dismiss();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Refresh();
    void Closed();
    double startedAt_ = 0.0;
    bool started_ = false;
    bool finished_ = false;
    bool closed_ = false;
};

}  // namespace morvessa
