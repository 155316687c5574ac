#include "app/GameHooks.h"

#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/platform/Log.h"
#include "meta/EggContent.h"
#include "meta/EggModel.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/LifeManager.h"
#include "meta/MissionDataDeposit.h"
#include "meta/MissionManager.h"
#include "meta/PurchaseManager.h"
#include "meta/TalvenHability.h"
#include "persistence/SaveManager.h"
#include "play/balls/SpecialBallHooks.h"
#include "play/horns/HornComponents.h"
#include "play/horns/HornController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/horns/HornSwitcherController.h"
#include "play/level/GameController.h"
#include "play/level/LevelHornEvents.h"
#include "play/level/Level.h"
#include "play/powers/PowerHooks.h"
#include "services/ads/AdsController.h"
#include "services/ads/SponsoredAdManager.h"
#include "ui/AdPanels.h"
#include "services/analytics/AnalyticsService.h"
#include "services/notifications/ReturnNotificationController.h"
#include "ui/DailyRewardManager.h"
#include "ui/GameOverPanelController.h"
#include "ui/GenericPanel.h"
#include "ui/HelpPanel.h"
#include "ui/TutorialController.h"
#include "ui/MainScreen.h"
#include "ui/MapController.h"
#include "ui/MenuPanel.h"
#include "ui/Navigation.h"
#include "ui/PrizePanel.h"
#include "ui/RefillLivesPanelController.h"
#include "ui/RewardedAdsButton.h"
#include "ui/RouletteController.h"
#include "ui/RoulettePrizeCard.h"
#include "services/MyGameServices.h"

namespace morvessa {

bool HookEntry::setByApp() const { return status == kSetByApp; }

namespace {

// The reasons shared by several hooks.
constexpr const char* kTestSeam = "absent on purpose: test seam, the default path is the game's";

}  // namespace

// The name is the hook's own expression, so an entry cannot name one hook and
// probe another.
#define MORVESSA_HOOK(hook, status) \
    HookEntry { #hook, status, [] { return static_cast<bool>(hook); } }

const std::vector<HookEntry>& HookManifest() {
    static const std::vector<HookEntry> manifest{
        // ---- persistence ----
        MORVESSA_HOOK(SaveManager::hooks().openedEggs, kSetByApp),
        MORVESSA_HOOK(SaveManager::hooks().writeMissions, kSetByApp),
        MORVESSA_HOOK(SaveManager::hooks().writeLevels, kSetByApp),
        MORVESSA_HOOK(SaveManager::hooks().writeInventory, kSetByApp),
        MORVESSA_HOOK(SaveManager::hooks().writeRecords, kSetByApp),
        MORVESSA_HOOK(SaveManager::hooks().resetInventory, kSetByApp),
        MORVESSA_HOOK(SaveManager::hooks().resetLevels, kSetByApp),
        MORVESSA_HOOK(SaveManager::hooks().resetMissions, kSetByApp),
        MORVESSA_HOOK(SaveManager::hooks().resetEggs, kSetByApp),
        MORVESSA_HOOK(SaveManager::hooks().analyticsInitForNewPlayer, kSetByApp),

        // ---- meta ----
        MORVESSA_HOOK(LifeManager::services().reportLifeLost, kSetByApp),
        MORVESSA_HOOK(LifeManager::services().reportLivesRefilled, kSetByApp),
        MORVESSA_HOOK(LifeManager::services().scheduleLivesRefilledNotification, kSetByApp),
        MORVESSA_HOOK(InventoryModel::deviceNow(), kTestSeam),
        MORVESSA_HOOK(MissionManager::deviceNow(), kTestSeam),
        MORVESSA_HOOK(TalvenHability::localize(), kTestSeam),
        MORVESSA_HOOK(TalvenHability::reportLevelUp(), kSetByApp),
        MORVESSA_HOOK(PurchaseManager::setInfiniteLives(), kTestSeam),
        MORVESSA_HOOK(PurchaseManager::showToast(), kSetByApp),
        MORVESSA_HOOK(EggContent::setInfiniteLives(), kTestSeam),

        // ---- play ----
        MORVESSA_HOOK(GameController::hooks().levelStart, kSetByApp),
        MORVESSA_HOOK(GameController::hooks().levelComplete, kSetByApp),
        MORVESSA_HOOK(GameController::hooks().gameOver, kSetByApp),
        MORVESSA_HOOK(GameController::hooks().levelFinishedMeta, kSetByApp),
        MORVESSA_HOOK(GameController::hooks().levelScore, kSetByApp),
        MORVESSA_HOOK(GameController::hooks().updateLeaderboardLevel, kSetByApp),
        MORVESSA_HOOK(GameController::hooks().countSponsoredAdPlay, kSetByApp),
        MORVESSA_HOOK(GameController::hooks().back, kSetByApp),
        MORVESSA_HOOK(GameController::hooks().showOpinionPanel, kSetByApp),
        MORVESSA_HOOK(LevelHornEvents::reportOf(), kSetByApp),
        MORVESSA_HOOK(GenericHornController::hooks().turboAllowed, kSetByApp),
        MORVESSA_HOOK(GenericHornController::hooks().isCoreVulnerable, kSetByApp),
        MORVESSA_HOOK(GenericHornController::hooks().hitBar, kSetByApp),
        MORVESSA_HOOK(GenericHornController::hooks().explodeBar, kSetByApp),
        MORVESSA_HOOK(GenericHornController::hooks().lightningEmissions, kTestSeam),
        MORVESSA_HOOK(GenericHornController::hooks().debacleSize, kTestSeam),
        MORVESSA_HOOK(HornSpawnerController::hooks().createHorn, kSetByApp),
        MORVESSA_HOOK(HornSpawnerController::hooks().setUpHorn, kSetByApp),
        MORVESSA_HOOK(HornSpawnerController::hooks().subscribeHornUnlocked, kSetByApp),
        MORVESSA_HOOK(HornSpawnerController::hooks().unsubscribeHornUnlocked, kSetByApp),
        MORVESSA_HOOK(HornSwitcherController::isGameRunning(), kTestSeam),
        MORVESSA_HOOK(PowerHooks::isGameRunning(), kTestSeam),
        MORVESSA_HOOK(PowerHooks::consumableItemUsed(), kSetByApp),
        MORVESSA_HOOK(AidController::hooks().createVeil, kSetByApp),
        MORVESSA_HOOK(AidController::hooks().createPointer, kSetByApp),
        MORVESSA_HOOK(AidController::hooks().showDialog, kSetByApp),
        MORVESSA_HOOK(AidController::hooks().closeDialog, kSetByApp),
        MORVESSA_HOOK(AidController::hooks().tutorialStart, kSetByApp),
        MORVESSA_HOOK(AidController::hooks().tutorialStep, kSetByApp),

        // ---- ui ----
        MORVESSA_HOOK(GameOverPanelController::hooks().gameContinued, kSetByApp),
        MORVESSA_HOOK(GameOverPanelController::hooks().exit,
                      "absent on purpose: GameController::OnExit leaves the level through the navigation"),
        MORVESSA_HOOK(DailyRewardManager::deviceNow(), kTestSeam),
        MORVESSA_HOOK(RefillLivesPanelController::openShop(), kSetByApp),
        MORVESSA_HOOK(RouletteController::getSoftTime(), kTestSeam),
        MORVESSA_HOOK(RouletteController::adRewardedEvent(), kSetByApp),
        MORVESSA_HOOK(RouletteController::showRewardedAd(), kSetByApp),
        MORVESSA_HOOK(RouletteController::reportSpin(), kSetByApp),
        MORVESSA_HOOK(RouletteController::showPrize(), kSetByApp),
        MORVESSA_HOOK(PrizePanel::rewardedAdLoaded(), kSetByApp),
        MORVESSA_HOOK(PrizePanel::adRewardedEvent(), kSetByApp),
        MORVESSA_HOOK(PrizePanel::showRewardedAd(), kSetByApp),
        MORVESSA_HOOK(RewardedAdsButton::reportAdViewed(), kSetByApp),
        MORVESSA_HOOK(PostAdPanelController::reportPurchase(),
                      "absent on purpose: every purchase is reported once, by the store's success event"),
    };
    return manifest;
}

#undef MORVESSA_HOOK

namespace {

// The rewarded ad behind the prize panel's doubling and the roulette's second
// spin, and the level's count for the interstitials. They reach the ads of
// whichever app is installed, so they outlive none of them.
void InstallAdHooks() {
    GameController::hooks().countSponsoredAdPlay = [] { SponsoredAdManager::CountPlay(); };
    PrizePanel::rewardedAdLoaded() = [] { return AdsController::IsRewardedAdLoaded(); };
    PrizePanel::showRewardedAd() = [] { RewardedAdsButton::PlayRewardedAd(); };
    PrizePanel::adRewardedEvent() = &RewardedAdsButton::OnAdRewarded;
    RouletteController::showRewardedAd() = [] { RewardedAdsButton::PlayRewardedAd(); };
    RouletteController::adRewardedEvent() = &RewardedAdsButton::OnAdRewarded;
}

}  // namespace

void InstallGameHooks(engine::Engine& engine) {
    // How the spawner makes horns and hears them unlock, and how the level
    // reads a horn in flight. SetUpTemplates installs them too, for the tools
    // that read levels without the app.
    InstallHornHooks();
    // How horns meet the cores and bars of the field.
    InstallSpecialBallHooks();
    // Turbo particles fly to the turbo bar: they come when the level allows
    // turbo and the player has a bar to fill (owns a turbo power).
    GenericHornController::hooks().turboAllowed = [&engine] {
        const Level* level = GameController::GetLevel(engine);
        return level && level->turboAllowed && InventoryModel::GetTurboCount() > 0;
    };
    // A story level finished for the first time reaches the leaderboard of
    // levels finished (when the player uses the cloud account).
    GameController::hooks().updateLeaderboardLevel = [](std::int32_t levelID) {
        MyGameServices::UpdateLeaderboardLevel(levelID);
    };
    // The parts of the save record. The models would install these when first
    // used; a save or a reset that comes before must still cover every part.
    InventoryModel::InstallSaveHooks();
    LevelModel::InstallSaveHooks();
    MissionManager::InstallSaveHooks();
    EggModel::InstallSaveHooks();
    // The testers' opinion after a won level, then the level is left.
    GameController::hooks().showOpinionPanel = [&engine](std::function<void()> onClose) {
        OpinionPanel::Show(engine, std::move(onClose));
    };
    // These two reach the engine through the navigation, which lives exactly
    // as long as the engine's run.
    PurchaseManager::showToast() = [](const std::string& text, float seconds) {
        if (NavigationController* nav = NavigationController::instance) Toast::Show(nav->engine(), text, seconds);
    };
    // Gold short for a refill: the shop of the screen the player is on (from
    // a screen without one, the main screen opens at its shop).
    RefillLivesPanelController::openShop() = [&engine] {
        if (auto* main = engine.scenes().FindObjectOfType<MainScreenController>(true)) {
            // The main screen's shop is one of its views, under the refill
            // panel: the panel steps aside (Play brings it back when needed).
            if (RefillLivesPanelController* refill = RefillLivesPanelController::instance) refill->Hide();
            main->OpenShop();
            return;
        }
        if (auto* map = engine.scenes().FindObjectOfType<MapController>(true); map && map->shopAnimator) {
            map->OpenShop();
            return;
        }
        NavigationController* nav = NavigationController::Instance(engine);
        if (!nav) return;
        GlobalState::mainScreenContext = ScreenContext::SHOP;
        nav->NavigateToScene("main", false, true);
    };
    // The roulette's prize shows on a card over the wheel.
    RouletteController::showPrize() = [](RouletteController& roulette, RouletteController::Prize prize) {
        return RoulettePrizeCard::Show(roulette, prize)->gameObject();
    };
    // Leaving a level walks back through the screens the player came by.
    GameController::hooks().back = [&engine](int screens) {
        if (NavigationController* nav = NavigationController::Instance(engine)) nav->Back(screens);
    };
    // The aids' and tutorials' veil, hand and speech panel are the screens'.
    AidController::Hooks& aids = AidController::hooks();
    aids.createVeil = [](AidController& aid, bool isUI) { return CreateAidVeil(aid, isUI); };
    aids.createPointer = [](AidController& aid, bool isUI) { return CreateAidPointer(aid, isUI); };
    aids.showDialog = [](engine::Engine& eng, const AidDialog& dialog) { HelpPanel::SetUp(eng, dialog); };
    aids.closeDialog = [](engine::Engine& eng, bool animated) { HelpPanel::ClosePanel(eng, animated); };
    InstallAdHooks();
    InstallReportHooks();
}

void InstallReportHooks() {
    // Analytics: every milestone of play, lives, habilities and the roulette.
    SaveManager::hooks().analyticsInitForNewPlayer = [] { AnalyticsService::Init(); };
    LifeManager::services().reportLifeLost = [](bool hasLives, bool infinite) {
        AnalyticsService::LifeLost(hasLives, infinite);
    };
    LifeManager::services().reportLivesRefilled = [] { AnalyticsService::LivesRefill(); };
    TalvenHability::reportLevelUp() = [](const TalvenHability& hability) { AnalyticsService::HabilityLevelUp(hability); };
    GameController::Hooks& level = GameController::hooks();
    level.levelStart = [] { AnalyticsService::LevelStart(); };
    level.levelComplete = [](int seconds, float playedTime) {
        AnalyticsService::LevelComplete(static_cast<float>(seconds), playedTime);
    };
    level.gameOver = [] { AnalyticsService::GameOver(); };
    level.levelFinishedMeta = [](bool won, const MissionDataDeposit& deposit) {
        AnalyticsService::LevelFinishedMeta(won, deposit);
    };
    level.levelScore = [](std::int32_t levelID, std::int32_t stars) { AnalyticsService::LevelScore(levelID, stars); };
    PowerHooks::consumableItemUsed() = [](const char* consumable) { AnalyticsService::ConsumableItemUsed(consumable); };
    AidController::hooks().tutorialStart = [](std::int32_t id) { AnalyticsService::TutorialStart(id); };
    AidController::hooks().tutorialStep = [](std::int32_t id, std::int32_t step) { AnalyticsService::TutorialStep(id, step); };
    GameOverPanelController::hooks().gameContinued = [](std::int32_t times) { AnalyticsService::GameContinued(times); };
    RouletteController::reportSpin() = [](const std::string& prize) {
        AnalyticsService::RouletteSpin(prize, SaveManager::GetPlayedTime());
    };
    RewardedAdsButton::reportAdViewed() = [](const std::string& location, std::int32_t levelID) {
        AnalyticsService::AdViewed(location, levelID);
    };
    // The lives notice follows each lost life.
    LifeManager::services().scheduleLivesRefilledNotification = [](DateTime when) {
        ReturnNotificationController::ScheduleLivesRefilled(when);
    };
}

std::string AbsentHooksReport() {
    std::string report;
    for (const HookEntry& hook : HookManifest()) {
        if (hook.setByApp()) continue;
        report += "\n  " + hook.name + " — " + hook.status;
    }
    return report.empty() ? report : "hooks left unset:" + report;
}

void LogAbsentHooks() {
    const std::string report = AbsentHooksReport();
    if (!report.empty()) engine::Log::Debug("{}", report);
}

}  // namespace morvessa
