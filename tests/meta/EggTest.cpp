/*
 * Follows an egg's prize from the table that defines it, through the inventory, to the save file.
 * EggProvider turns an id into an egg with its contents, GiveContent pays each content out, and
 * EggModel remembers which eggs were opened so that they pay once. Inventory, model and save data
 * are reached through static calls, so the exact totals hold only if a test starts from an empty
 * record. The sprite names chosen for egg colours and worlds are checked at the end.
 */
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "meta/EggContent.h"
#include "meta/EggModel.h"
#include "meta/EggProvider.h"
#include "content/EggSpriteProvider.h"
#include "meta/InventoryModel.h"
#include "meta/ScratchRecord.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"

namespace morvessa {
namespace {

using T = EggContentType;

class EggTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Infinite lives are granted through this replaceable hook, not the inventory, so the
        // minutes are logged here to be compared later.
        EggContent::setInfiniteLives() = [this](std::chrono::minutes m) { grantedMinutes.push_back(m.count()); };
    }
    std::int32_t Consumable(ConsumableType t) { return InventoryModel::GetConsumables().at(t); }

    ScratchRecord scratch{"eggs"};
    std::vector<long> grantedMinutes;
};

TEST(EggProviderTest, TableOfEggs) {
    struct Case {
        int id;
        EggColor color;
        std::vector<EggContent> content;
    };
    // Ids 0 and 9 lie outside the table and yield an empty egg, not an error. Their colour is the
    // one eggs 1 and 8 also have, so only the missing content tells them apart.
    const std::vector<Case> cases{
        {1, EggColor::MULTICOLOR_ORANGE, {{T::CONSUMABLE_RAINBOW, 3}}},
        {2, EggColor::DOTS_BLUE, {{T::CONSUMABLE_BOMB, 3}}},
        {3, EggColor::TRIBAL_RED, {{T::DIAMONDS, 5}, {T::GOLD, 20}}},
        {4, EggColor::MULTICOLOR_VIOLET, {{T::CONSUMABLE_CLOCK, 3}}},
        {5, EggColor::DOTS_YELLOW, {{T::CONSUMABLE_AIM, 3}}},
        {6, EggColor::DOTS_BLUE, {{T::GOLD, 25}}},
        {7, EggColor::STRIPES_BLUE_PINK, {{T::DIAMONDS, 5}}},
        {8, EggColor::MULTICOLOR_ORANGE, {{T::GOLD, 25}}},
        {0, EggColor::MULTICOLOR_ORANGE, {}},
        {9, EggColor::MULTICOLOR_ORANGE, {}},
    };
    for (const Case& c : cases) {
        const Egg egg = EggProvider::GetEggById(c.id);
        EXPECT_EQ(egg.color(), c.color) << c.id;
        EXPECT_EQ(egg.GetContent(), c.content) << c.id;
        EXPECT_EQ(egg.IsEmpty(), c.content.empty()) << c.id;
    }
    EXPECT_EQ(EggProvider::GetEggById(3).ToString(), "Egg[[type: DIAMONDS, amount: 5], [type: GOLD, amount: 20]]");
}

TEST_F(EggTest, EachContentGoesToItsPlace) {
    // The four consumables get the different amounts 1 to 4, so a prize paid into the wrong
    // counter would show.
    for (const EggContent& c : {EggContent{T::GOLD, 7}, EggContent{T::DIAMONDS, 2}, EggContent{T::CONSUMABLE_BOMB, 1},
                                EggContent{T::CONSUMABLE_RAINBOW, 2}, EggContent{T::CONSUMABLE_CLOCK, 3},
                                EggContent{T::CONSUMABLE_AIM, 4}, EggContent{T::INFINITE_LIVES, 30}})
        c.GiveContent();
    EXPECT_EQ(InventoryModel::GetGold(), 7);
    EXPECT_EQ(InventoryModel::GetDiamonds(), 2);
    EXPECT_EQ(Consumable(ConsumableType::BOMB), 1);
    EXPECT_EQ(Consumable(ConsumableType::RAINBOW), 2);
    // The clock prize is counted under STOP_TIME; the two enums name it differently.
    EXPECT_EQ(Consumable(ConsumableType::STOP_TIME), 3);
    EXPECT_EQ(Consumable(ConsumableType::AIM), 4);
    EXPECT_EQ(grantedMinutes, (std::vector<long>{30}));
}

TEST_F(EggTest, EggThreePaysOnceAndIsSavedAsOpened) {
    EXPECT_TRUE(EggModel::OpenEgg(3));
    EXPECT_EQ(InventoryModel::GetDiamonds(), 5);
    EXPECT_EQ(InventoryModel::GetGold(), 20);
    // The refusal must also pay nothing, so the gold is checked again after it.
    EXPECT_FALSE(EggModel::OpenEgg(3)) << "an opened egg ignores presses";
    EXPECT_EQ(InventoryModel::GetGold(), 20);

    // The save data in memory already holds the egg and the gold before Flush; the flush and
    // reload then check the copy on disk.
    EXPECT_EQ(SaveManager::saveData()->openedEggs, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(SaveManager::saveData()->gold, 20);
    SaveManager::Flush();
    auto onDisk = SaveManager::LoadLocalData();
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->openedEggs, (std::vector<std::int32_t>{3}));

    // After a restart the egg is still open.
    SaveManager::saveData() = std::make_shared<SaveData>(*onDisk);
    // Reset must follow the swap of the save data: the model then answers from the reloaded list
    // and not from what it remembered before.
    EggModel::Reset();
    EXPECT_TRUE(EggModel::IsEggOpened(3));
    EXPECT_FALSE(EggModel::IsEggOpened(2));
}

TEST_F(EggTest, OpenedListHoldsEachIdOnce) {
    // Loading drops the repeated 2 and keeps the order of first appearance. Adding 5 again changes
    // nothing, while 1 goes to the end.
    SaveManager::saveData()->openedEggs = {2, 2, 5};
    EggModel::Reset();
    EggModel::AddOpenedEgg(5);
    EggModel::AddOpenedEgg(1);
    EXPECT_EQ(EggModel::GetOpenedEggs(), (std::vector<std::int32_t>{2, 5, 1}));
    // The model's list replaces the saved one, so the duplicate disappears from the save data too.
    SaveManager::WriteEggs();
    EXPECT_EQ(SaveManager::saveData()->openedEggs, (std::vector<std::int32_t>{2, 5, 1}));
}

TEST(EggSpriteProviderTest, SuffixesSheetsAndBackgrounds) {
    EXPECT_EQ(EggSpriteProvider::Suffix(EggColor::MULTICOLOR_ORANGE), "1");
    // A colour outside the enum falls back to the suffix of the orange egg.
    EXPECT_EQ(EggSpriteProvider::Suffix(static_cast<EggColor>(77)), "1");
    EXPECT_EQ(EggSpriteProvider::Suffix(EggColor::STRIPES_BLUE_PINK), "2");
    EXPECT_EQ(EggSpriteProvider::Suffix(EggColor::DOTS_BLUE), "3");
    EXPECT_EQ(EggSpriteProvider::Suffix(EggColor::MULTICOLOR_VIOLET), "4");
    EXPECT_EQ(EggSpriteProvider::Suffix(EggColor::TRIBAL_RED), "5");
    EXPECT_EQ(EggSpriteProvider::Suffix(EggColor::DOTS_YELLOW), "6");
    EXPECT_EQ(EggSpriteProvider::PanelSheet(EggColor::DOTS_BLUE), "UI/egg_sprite");
    EXPECT_EQ(EggSpriteProvider::PanelSheet(EggColor::TRIBAL_RED), "UI/egg_sprite2");
    EXPECT_EQ(EggSpriteProvider::GetMapSprite(EggColor::TRIBAL_RED, true).name(), "egg_opened_5");
    EXPECT_EQ(EggSpriteProvider::BackgroundName(WorldID::W1_HILLS), "egg_background_0");
    EXPECT_EQ(EggSpriteProvider::BackgroundName(WorldID::W2_SUNSHINE), "egg_background_1");
    EXPECT_EQ(EggSpriteProvider::BackgroundName(WorldID::W6_ROCKS), "egg_background_5");
    // The number is normally one less than the world's, but W9 gets 6 instead of 8, and a value
    // below the first world gets 0.
    EXPECT_EQ(EggSpriteProvider::BackgroundName(WorldID::W9_SKY), "egg_background_6");
    EXPECT_EQ(EggSpriteProvider::BackgroundName(static_cast<WorldID>(-1)), "egg_background_0");
}

}  // namespace
}  // namespace morvessa
