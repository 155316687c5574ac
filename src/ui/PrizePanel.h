#pragma once

#include <cstdint>
#include <functional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Installed.h"
#include "core/CurrencyPouch.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class UIButton;
class UIText;
}  // namespace engine

namespace morvessa {

class AnimateActionUI;
class PrizeLineController;

// The end-of-level prize panel: what was collected, the level's reward and,
// when an ad is ready and the level allows it, the offer to double both.
// Shown while the game is paused, so everything here runs in real time.
class PrizePanel : public engine::Component {
public:
    using Action = std::function<void()>;

    // ---- settings ----
    engine::RectTransform* currencyHeader = nullptr;  // slides in from above
    engine::GameObject* titleCollected = nullptr;
    engine::GameObject* titleReward = nullptr;
    engine::UIButton* collectBtn = nullptr;
    engine::UIButton* adBtn = nullptr;
    engine::UIText* collectBtnText = nullptr;
    PrizeLineController* rewardedGoldLine = nullptr;
    PrizeLineController* rewardedDiamondLine = nullptr;
    // The card's entrance; unset, only the panel's fade plays.
    AnimateActionUI* cardAnimation = nullptr;

    // ---- state ----
    CurrencyPouch collectedPouch;
    CurrencyPouch rewardPouch;
    Action collectAction;
    Action viewAdAction;

    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kHeaderDelay = 0.2f;
    static constexpr float kHeaderSlideSeconds = 0.2f;

    // Kept by the app's hook states (a test's own in tests).
    struct State {
        std::function<bool()> rewardedAdLoaded;
        engine::Event<>* adRewardedEvent = nullptr;
        std::function<void()> showRewardedAd;
    };
    static State& state() { return engine::Installed<State>::Get(); }
    // Whether a rewarded ad is loaded (the ads layer sets it; unset = none).
    static std::function<bool()>& rewardedAdLoaded() { return state().rewardedAdLoaded; }
    // The rewarded ad's reward event (the ads layer points it at its own);
    // the panel listens while enabled.
    static engine::Event<>*& adRewardedEvent() { return state().adRewardedEvent; }
    // Starts the rewarded ad when the ad button is pressed (the ads layer).
    static std::function<void()>& showRewardedAd() { return state().showRewardedAd; }

    // Creates the panel under the object tagged "Canvas" of the engine's scene
    // (at sibling position `index` unless it is -1) and shows it. Null without a canvas.
    static PrizePanel* SetUp(engine::Engine& engine, const CurrencyPouch& collectedPouch, const CurrencyPouch& rewardPouch,
                             Action collectAction, Action viewAdAction, bool canDuplicate, int index = -1);
    // Builds the panel's objects under `parent` (inactive panel, settings wired).
    static PrizePanel* Build(engine::GameObject& parent);

    // The instance method behind SetUp, on a built panel.
    void Show(const CurrencyPouch& collected, const CurrencyPouch& reward, Action collect, Action viewAd,
              bool canDuplicate);
    // Collect button.
    void Collect();
    // A rewarded ad paid.
    void OnAdRewarded();
    void Close();
    bool resolved() const { return resolved_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ResetState();
    void SetButtonsInteractable(bool interactable);
    engine::CanvasGroup* group_ = nullptr;
    // Set once collect or the ad has paid: a late ad reward must not pay twice.
    bool resolved_ = false;
    std::int64_t shownFrame_ = -1;
};

}  // namespace morvessa
