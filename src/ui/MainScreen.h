#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Enumerations.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
class UIButton;
}  // namespace engine

namespace morvessa {

class ExitDialog;
class ViewContextController;

// The main screen: its views stacked as contexts (the last one is shown on
// top), the buttons that open them, and "back" through them. One per main
// scene; the context stack starts as [MAIN] at each visit.
class MainScreenController : public engine::Component {
public:
    using SCREEN_CONTEXT = ScreenContext;

    // ---- settings: the views ----
    ViewContextController* gameSelectorPanel = nullptr;     // MAIN
    ViewContextController* shopPanel = nullptr;             // SHOP
    ViewContextController* improvementPanel = nullptr;      // IMPROVEMENTS
    ViewContextController* menuPanel = nullptr;             // MENU
    ViewContextController* infiniteModeSelector = nullptr;  // INFINITE_SELECTOR
    ViewContextController* buyTalvenPanel = nullptr;        // BUY_TALVEN
    ViewContextController* roulettePanel = nullptr;         // ROULETTE
    engine::GameObject* talvenSelector = nullptr;

    // ---- settings: the buttons (any may be missing) ----
    engine::UIButton* buyTalvenButton = nullptr;
    engine::UIButton* openImprovementButton = nullptr;
    engine::UIButton* styleButton = nullptr;
    engine::UIButton* shopButton = nullptr;
    engine::UIButton* infiniteButton = nullptr;
    engine::UIButton* storyButton = nullptr;
    engine::UIButton* menuButton = nullptr;
    engine::UIButton* rouletteButton = nullptr;
    engine::UIButton* leaderboardButton = nullptr;

    // Where "back" offers to leave the app.
    ScreenContext DEFAULT_CONTEXT = ScreenContext::MAIN;
    std::vector<ScreenContext> viewContext{ScreenContext::MAIN};
    // Asks "leave the app?"; runs `onYes` when confirmed. Unset: leaves at once.
    ExitDialog* leaveDialog = nullptr;

    static constexpr float kPartialSwapDelay = 0.1f;  // real seconds

    // The main scene's controller, looked up on first use and cached; null
    // (with an error logged) when the scene has none.
    static MainScreenController* Instance(engine::Engine& engine);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void GoTo(ScreenContext ctx);
    void GoBack() { DoGoBack(true); }
    void GoBackNotAnimated() { DoGoBack(false); }
    void OpenShop();
    void OpenGoldShop();
    void OpenRewards();
    void ShowContext();
    void HideContext();
    ScreenContext GetContext() const { return viewContext.back(); }
    // Drops the top context (never the last one).
    static void ResetViewContext();

    static bool IsPartial(ScreenContext ctx);
    static bool IsFloating(ScreenContext ctx);
    static bool BothPartial(ScreenContext a, ScreenContext b);

    ViewContextController* ViewOf(ScreenContext ctx) const;

private:
    void DoGoBack(bool hideContext);
    void ShowAfter(float seconds);
    void OpenShopScrolledTo(float share);

    static inline MainScreenController* cached_ = nullptr;
};

}  // namespace morvessa
