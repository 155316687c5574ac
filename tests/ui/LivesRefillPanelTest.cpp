/*
 * Checks buying a refill of lives: the price shown, the purchase, the way to the shop when gold is
 * short, and the refusal when lives are already full. Build saves a record with the given lives
 * and gold, then makes a shop panel and the refill panel, which hides itself on waking. Tests call
 * Show, run a frame and raise the button's click, then compare the inventory, the saved record and
 * the count of refill reports.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "meta/LivesTestSupport.h"
#include "ui/RefillLivesPanelController.h"

namespace morvessa {
namespace {

class LivesRefillPanelTest : public livestest::LivesFixture {
protected:
    void SetUp() override {
        LivesFixture::SetUp();
        // Replaces the service's callback with a counter, so a test can tell one report from none
        // or several.
        LifeManager::services().reportLivesRefilled = [this] { ++refillReports; };
    }
    // Needed because a refused purchase writes GlobalState::shopContext, which outlives a single
    // test.
    testsupport::GlobalStateScope globals;

    void Build(int lives, int gold) {
        SaveData record;
        record.lives = lives;
        record.gold = gold;
        Begin(record);
        // The shop starts switched off, so finding it active later proves that the refill panel
        // opened it.
        shop = Create("ShopPanel");
        shop->SetActive(false);
        engine::GameObject* panelObj = Create("RefillLivesPanel");
        // Children and the shop path have to be in place before the controller wakes up, so the
        // object is switched on last.
        panelObj->SetActive(false);
        price = Create("PriceText", panelObj)->AddComponent<engine::UIText>();
        engine::GameObject* buttonObj = Create("BuyButton", panelObj);
        buttonObj->AddComponent<engine::UIImage>();
        button = buttonObj->AddComponent<engine::UIButton>();
        panel = panelObj->AddComponent<RefillLivesPanelController>();
        panel->shopPanelPath = "ShopPanel";
        panelObj->SetActive(true);  // wakes up and hides itself
    }

    engine::GameObject* shop = nullptr;
    engine::UIText* price = nullptr;
    engine::UIButton* button = nullptr;
    RefillLivesPanelController* panel = nullptr;
    int refillReports = 0;
};

TEST_F(LivesRefillPanelTest, StartsHiddenAndShowsThePrice) {
    Build(0, 500);
    EXPECT_FALSE(panel->visible());
    EXPECT_EQ(RefillLivesPanelController::instance, panel);
    RefillLivesPanelController::Show();
    RunFrames(1);
    EXPECT_TRUE(panel->visible());
    EXPECT_EQ(price->text, std::to_string(GlobalState::fillLivesPrice));
}

TEST_F(LivesRefillPanelTest, BuyingFillsTheLivesChargesSavesAndCloses) {
    // The price works out at 100, as 150 gold must become 50.
    Build(0, 150);
    RefillLivesPanelController::Show();
    RunFrames(1);
    button->onClick.Raise();
    EXPECT_EQ(InventoryModel::GetLives(), 5);
    EXPECT_EQ(InventoryModel::GetGold(), 50);
    // Reading the record back shows that the purchase was saved at once, not left to a later save.
    const SaveData disk = OnDisk();
    EXPECT_EQ(disk.lives, 5);
    EXPECT_EQ(disk.gold, 50);
    // The panel stays open for a while after the purchase, and the disabled button keeps a second
    // press from charging again.
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(refillReports, 1);

    RunFrames(80);  // 1.33 s of game time
    EXPECT_TRUE(panel->visible());
    // The panel closes somewhere between 80 and 95 frames, that is 1.33 to 1.58 s after the
    // purchase.
    RunFrames(15);
    EXPECT_FALSE(panel->visible());
}

TEST_F(LivesRefillPanelTest, TooLittleGoldOpensTheShopAndChargesNothing) {
    // One gold short of the price is the nearest case that must still be refused.
    Build(0, GlobalState::fillLivesPrice - 1);
    RefillLivesPanelController::Show();
    RunFrames(1);
    button->onClick.Raise();
    EXPECT_EQ(InventoryModel::GetLives(), 0);
    EXPECT_EQ(InventoryModel::GetGold(), GlobalState::fillLivesPrice - 1);
    EXPECT_EQ(GlobalState::shopContext, "life_refill");
    EXPECT_TRUE(shop->activeSelf());
    EXPECT_EQ(refillReports, 0);
}

TEST_F(LivesRefillPanelTest, LivesRefilledMeanwhileAreNotSoldAgain) {
    Build(4, 500);
    RefillLivesPanelController::Show();
    RunFrames(1);
    // The count goes from 4 to 5, the full number, while the panel is already open. So the check
    // has to be made at the press, not only when the panel shows.
    InventoryModel::AddLives(1);  // the timer gave the last one
    button->onClick.Raise();
    EXPECT_EQ(InventoryModel::GetGold(), 500);
    EXPECT_EQ(refillReports, 0);
}

}  // namespace
}  // namespace morvessa
