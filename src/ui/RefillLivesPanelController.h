#pragma once

// The panel that sells a full refill of lives for fillLivesPrice gold. The
// world map opens it (Show) when a level is chosen without lives. Without
// enough gold the buy button opens the shop instead and charges nothing.
//
// Settings (objects found by path below the panel when not set directly):
// priceText ("PriceText"), button ("BuyButton"), shopPanel (the shop's panel,
// shown with its animation when gold is short; optional). An AudioSource on
// the panel is the purchase sound; a CanvasGroup on it fades the panel in
// and out (animate).

#include <string>

#include "engine/Component.h"
#include "engine/Installed.h"
#include "core/CurrencyAmount.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class GameObject;
class UIButton;
class UIText;
template <class T>
class FieldList;
}  // namespace engine

namespace morvessa {

class RefillLivesPanelController : public engine::Component {
public:
    bool animate = true;
    engine::UIText* priceText = nullptr;
    engine::UIButton* button = nullptr;
    engine::GameObject* shopPanel = nullptr;
    std::string priceTextPath = "PriceText";
    std::string buttonPath = "BuyButton";
    std::string shopPanelPath;

    CurrencyAmount price;

    static constexpr float kHideDelay = 1.5f;   // game seconds after a purchase
    static constexpr float kFadeSeconds = 0.25f;  // real seconds
    static constexpr const char* kShopContext = "life_refill";

    static inline RefillLivesPanelController* instance = nullptr;
    // Kept by the app's hook states (a test's own in tests).
    struct State {
        std::function<void()> openShop;
    };
    static State& state() { return engine::Installed<State>::Get(); }
    // Opens the shop when gold is short. Empty: show shopPanel.
    static std::function<void()>& openShop() { return state().openShop; }

    static void DeclareFields(engine::FieldList<RefillLivesPanelController>& fields);

    // Shows the scene's panel (nothing when the scene has none).
    static void Show();
    void TryToBuyLives();
    void Hide();
    void ShowPanel();
    bool visible() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Esc closes the panel, Enter buys.
    void Update() override;

private:
    engine::AudioSource* sound_ = nullptr;
    engine::CanvasGroup* group_ = nullptr;
    engine::RoutineHandle fade_;
    engine::RoutineHandle hideLater_;
};

}  // namespace morvessa
