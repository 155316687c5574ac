/*
 * Follows a store purchase from the product's payout lines to the balances, the purchase count,
 * the saved file and the messages shown to the player. The fixture replaces the two outward hooks
 * of PurchaseManager, infinite lives and toasts, with recorders, while ScratchRecord supplies a
 * fresh record and data folder. Successes are checked through InventoryModel and failures through
 * the returned key and the recorded toasts. The sprite test needs none of this, as it only maps
 * product ids to pictures.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GlobalState.h"
#include "meta/InventoryModel.h"
#include "meta/ProductCatalog.h"
#include "meta/PurchaseManager.h"
#include "meta/ScratchRecord.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"

namespace morvessa {
namespace {

class PurchaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        PurchaseManager::setInfiniteLives() = [this](std::chrono::minutes m) { grantedMinutes.push_back(m.count()); };
        PurchaseManager::showToast() = [this](const std::string& text, float seconds) {
            toasts.push_back(text);
            // Checked inside the hook, so each toast shown in any test of this fixture must last
            // two seconds.
            EXPECT_FLOAT_EQ(seconds, 2.f);
        };
    }
    ScratchRecord scratch{"purchase"};
    std::vector<long> grantedMinutes;
    std::vector<std::string> toasts;
};

TEST_F(PurchaseTest, BeginnerPackPaysItsLinesMarksTheFlagCountsAndSaves) {
    // The list mixes the kinds of line: a fractional quantity, plain balances, minutes of infinite
    // lives, and the unknown type "Hats". The unknown line must be skipped without stopping the
    // purchase or the count.
    StoreProduct pack{GlobalState::beginnerPackId, "Beginner", "0.99", true,
                      {{"Gold", 300.9}, {"Diamonds", 5}, {"Bomb", 2}, {"Infinite_lives", 120}, {"Hats", 4}}};
    PurchaseManager::StorePurchaseSucceed(pack);
    EXPECT_EQ(InventoryModel::GetGold(), 300) << "quantities are truncated";
    EXPECT_EQ(InventoryModel::GetDiamonds(), 5);
    EXPECT_EQ(InventoryModel::GetConsumables().at(ConsumableType::BOMB), 2);
    EXPECT_EQ(grantedMinutes, (std::vector<long>{120}));
    EXPECT_TRUE(InventoryModel::HasBoughtBeginnersPack());
    EXPECT_EQ(InventoryModel::GetNumPurchases(), 1);

    SaveManager::Flush();
    auto onDisk = SaveManager::LoadLocalData();
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_TRUE(onDisk->beginnersPackBought);
    EXPECT_EQ(onDisk->numPurchases, 1);
    EXPECT_EQ(onDisk->gold, 300);
}

TEST_F(PurchaseTest, OtherProductsLeaveTheBeginnerFlag) {
    // The flag depends on the product id, not on what the product pays.
    PurchaseManager::StorePurchaseSucceed({"mv_gold_s", "Gold", "1.99", true, {{"Gold", 500}, {"Time", 1}}});
    EXPECT_FALSE(InventoryModel::HasBoughtBeginnersPack());
    EXPECT_EQ(InventoryModel::GetGold(), 500);
    EXPECT_EQ(InventoryModel::GetConsumables().at(ConsumableType::STOP_TIME), 1);
    EXPECT_EQ(InventoryModel::GetNumPurchases(), 1);
}

TEST_F(PurchaseTest, FailuresShowTheirMessageAndACancelShowsNothing) {
    const StoreProduct product{"mv_gold_m", "", "", true, {}};
    struct Case {
        PurchaseFailureReason reason;
        std::string key;
    };
    // A cancel returns an empty key and adds no toast, so four failures leave three messages, in
    // the order they happened. None of them counts as a purchase.
    for (const Case& c : {Case{PurchaseFailureReason::PRODUCT_UNAVAILABLE, "product_not_available"},
                          Case{PurchaseFailureReason::USER_CANCELLED, ""},
                          Case{PurchaseFailureReason::PAYMENT_DECLINED, "payment_declined"},
                          Case{PurchaseFailureReason::OTHER, "something_wrong"}})
        EXPECT_EQ(PurchaseManager::StorePurchaseFailure(product, c.reason), c.key) << ToString(c.reason);
    // No localized texts loaded: a key reads as itself.
    EXPECT_EQ(toasts, (std::vector<std::string>{"product_not_available", "payment_declined", "something_wrong"}));
    EXPECT_EQ(InventoryModel::GetNumPurchases(), 0);
}

TEST(PurchaseSpriteTest, ProductsShowTheirShopPicture) {
    EXPECT_EQ(PurchaseManager::GetPurchaseSprite("mv_gold_xxl").name(), "gold_xxl");
    EXPECT_EQ(PurchaseManager::GetPurchaseSprite("mv_apprentice_pack").name(), "pack1");
    EXPECT_EQ(PurchaseManager::GetPurchaseSprite("mv_expert_pack").sheet(), "UI/shop_icons");
    // An id with no picture gives an invalid sprite, which callers can test for, rather than an
    // error.
    EXPECT_FALSE(PurchaseManager::GetPurchaseSprite("mv_unknown").valid());
}

}  // namespace
}  // namespace morvessa
