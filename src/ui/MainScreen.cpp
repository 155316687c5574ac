/*
 * Runs the main screen as a list of contexts, each mapped by ViewOf to a panel. Buttons and a
 * context left in GlobalState go through GoTo, which puts the new context at the end of the list;
 * the back key goes through DoGoBack, which takes the last one off. Both hide before they change
 * the list and show after, since ShowContext and HideContext act on whatever GetContext returns at
 * that moment. One cached instance serves the static calls.
 */
#include "ui/MainScreen.h"

#include "content/LocalizationManager.h"
#include "core/GlobalState.h"
#include "core/LogUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "ui/DialogKeys.h"
#include "ui/ExitDialog.h"
#include "ui/LeaderboardPanel.h"
#include "ui/Navigation.h"
#include "ui/TutorialController.h"
#include "ui/ViewContext.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

namespace {

constexpr const char* kShopOpened = "shop_opened";

// A button the scene doesn't have is skipped.
void Bind(engine::UIButton* button, std::function<void()> action) {
    if (button) button->onClick.Add(std::move(action));
}

}  // namespace

MainScreenController* MainScreenController::Instance(engine::Engine& engine) {
    if (cached_) return cached_;
    cached_ = engine.scenes().FindObjectOfType<MainScreenController>(true);
    if (!cached_) LogUtil::Error("MainScreenController: there is no main screen in this scene");
    return cached_;
}

void MainScreenController::Awake() {
    if (!cached_) cached_ = this;
}

// Only the cached instance clears the pointer, so the end of a second one leaves the first in
// place.
void MainScreenController::OnDestroy() {
    if (cached_ == this) cached_ = nullptr;
}

void MainScreenController::Start() {
    Bind(buyTalvenButton, [this] { GoTo(ScreenContext::BUY_TALVEN); });
    Bind(openImprovementButton, [this] { GoTo(ScreenContext::IMPROVEMENTS); });
    Bind(shopButton, [this] { OpenShop(); });
    Bind(storyButton, [this] {
        if (NavigationController* nav = NavigationController::Instance(engine())) nav->NavigateToScene("map", true, true);
    });
    Bind(infiniteButton, [this] { GoTo(ScreenContext::INFINITE_SELECTOR); });
    Bind(menuButton, [this] { GoTo(ScreenContext::MENU); });
    Bind(rouletteButton, [this] { GoTo(ScreenContext::ROULETTE); });
    Bind(leaderboardButton, [this] { LeaderboardPanel::Open(engine()); });
    // The style button has nothing behind it on the desktop.
    if (GlobalState::mainScreenContext) {
        const ScreenContext pending = *GlobalState::mainScreenContext;
        // Cleared before use, so the request is served once and doesn't come back the next time
        // this screen starts.
        GlobalState::mainScreenContext.reset();
        GoTo(pending);
    }
}

void MainScreenController::Update() {
    auto* input = engine().GetSystem<engine::Input>();
    if (!input || !input->backPressed()) return;
    // A dialog over the screen takes the key, and a tutorial holds it.
    if (DialogKeys::Busy(engine()) || TutorialController::AnyRunning(gameObject()->scene())) return;
    // Back answers the question first, when it is up.
    if (leaveDialog && leaveDialog->isOpen()) {
        leaveDialog->No();
        return;
    }
    DoGoBack(true);
}

// The two views that replace each other with a pause in between, kPartialSwapDelay.
bool MainScreenController::IsPartial(ScreenContext ctx) {
    return ctx == ScreenContext::MAIN || ctx == ScreenContext::IMPROVEMENTS;
}

// Views that open over another one, which stays shown below; only one of them is up at a time.
// ROULETTE is in neither group, so GoTo hides nothing on the way to it or from it.
bool MainScreenController::IsFloating(ScreenContext ctx) {
    return ctx == ScreenContext::SHOP || ctx == ScreenContext::MENU || ctx == ScreenContext::INFINITE_SELECTOR ||
           ctx == ScreenContext::BUY_TALVEN;
}

bool MainScreenController::BothPartial(ScreenContext a, ScreenContext b) { return IsPartial(a) && IsPartial(b); }

// Null for STYLE or an unset panel; showing or hiding then does nothing.
ViewContextController* MainScreenController::ViewOf(ScreenContext ctx) const {
    switch (ctx) {
        case ScreenContext::MAIN: return gameSelectorPanel;
        case ScreenContext::SHOP: return shopPanel;
        case ScreenContext::IMPROVEMENTS: return improvementPanel;
        case ScreenContext::MENU: return menuPanel;
        case ScreenContext::INFINITE_SELECTOR: return infiniteModeSelector;
        case ScreenContext::BUY_TALVEN: return buyTalvenPanel;
        case ScreenContext::ROULETTE: return roulettePanel;
        case ScreenContext::STYLE: return nullptr;
    }
    return nullptr;
}

void MainScreenController::ShowContext() {
    if (ViewContextController* view = ViewOf(GetContext())) view->Show();
}

void MainScreenController::HideContext() {
    if (ViewContextController* view = ViewOf(GetContext())) view->Hide();
}

void MainScreenController::ShowAfter(float seconds) {
    if (seconds <= 0.f) {
        ShowContext();
        return;
    }
    // The view is looked up when the wait ends, so it is the context current then that shows.
    BehaviourExtensions::DelayRealtime(*this, seconds, [this] { ShowContext(); });
}

// From MAIN to SHOP nothing is hidden and the shop shows at once; from MAIN to IMPROVEMENTS the
// first is hidden and the second waits for the delay; from SHOP to MENU the shop is hidden first.
void MainScreenController::GoTo(ScreenContext ctx) {
    const ScreenContext current = GetContext();
    if (ctx == current) return;
    const bool bothPartial = BothPartial(current, ctx);
    if (bothPartial || (IsFloating(current) && IsFloating(ctx))) HideContext();
    // Each context stays in the list once: MAIN, SHOP, MENU followed by a move to SHOP becomes
    // MAIN, MENU, SHOP, so going back never meets the same view twice.
    std::erase(viewContext, ctx);
    viewContext.push_back(ctx);
    ShowAfter(bothPartial ? kPartialSwapDelay : 0.f);
}

// Drops the last context without hiding or showing a view, and keeps the first entry. It reads the
// cached pointer directly, so without a main screen it does nothing and logs nothing.
void MainScreenController::ResetViewContext() {
    MainScreenController* main = cached_;
    if (main && main->viewContext.size() > 1) main->viewContext.pop_back();
}

// With hideContext false the current view is left as it is, and only the list moves back. At the
// default context there is nothing to go back to, so the player is asked about leaving, or leaves
// at once when there is no dialog.
void MainScreenController::DoGoBack(bool hideContext) {
    const ScreenContext current = GetContext();
    if (current != DEFAULT_CONTEXT) {
        if (hideContext) HideContext();
        if (viewContext.size() > 1) viewContext.pop_back();
        ShowAfter(BothPartial(current, GetContext()) ? kPartialSwapDelay : 0.f);
        return;
    }
    auto leave = [this] {
        if (NavigationController* nav = NavigationController::Instance(engine())) nav->Back(1);
    };
    if (!leaveDialog) {
        leave();
        return;
    }
    leaveDialog->Open(LocalizationManager::GetLocalizedValue("leave_the_app"), leave, nullptr);
}

void MainScreenController::OpenShop() {
    // Set before GoTo, which may show the shop at once.
    GlobalState::shopContext = kShopOpened;
    GoTo(ScreenContext::SHOP);
}

// A share of 0.3 becomes 0.7 from the top, and 0 becomes 1, the very end. When the shop is already
// current, GoTo returns early and only the scroll moves.
void MainScreenController::OpenShopScrolledTo(float share) {
    OpenShop();
    if (!shopPanel) return;
    // The engine's scroll counts from the top; the share counts from the bottom.
    if (auto* scroll = shopPanel->gameObject()->GetComponentInChildren<engine::UIScrollView>(true))
        scroll->SetNormalizedPosition(1.f - share);
}

void MainScreenController::OpenGoldShop() { OpenShopScrolledTo(0.3f); }
void MainScreenController::OpenRewards() { OpenShopScrolledTo(0.f); }

}  // namespace morvessa
