/*
 * Pins down the prices, level rules, names and shop placement of the habilities that
 * HabilityProvider creates. The tests take TalvenHability values from the provider, move their
 * level and compare the results with tables written out here. Level reports and name lookup go
 * through hooks reached by static functions, so the tests that set a hook keep an
 * engine::InstalledState alive while they do. One test loads a texts file from disk instead, to
 * follow a name from the id to the player's language.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "meta/HabilityProvider.h"
#include "meta/TalvenHability.h"
#include "content/LocalizationManager.h"
#include "meta/GameServices.h"

namespace morvessa {
namespace {

// The length of prices doubles as the expected maxLevel of the hability.
struct PriceRow {
    HabilityType type;
    std::vector<int> prices;  // price of the next level, by current level 0..maxLevel-1
};

// The shop's published price list. Float arithmetic matters: 1.2 x 3 x 500 in
// single precision lies just above 1800, so the fifth consumable level is 1801.
const std::vector<PriceRow> kPriceTable = {
    {HabilityType::AIM, {5, 50, 100}},
    {HabilityType::BOUNCE, {1, 50, 100}},
    {HabilityType::VELOCITY, {10, 25, 50, 100, 150, 200, 250, 300, 350, 400}},
    {HabilityType::GHOST_HORN, {10, 20, 30, 60, 90, 120, 150, 180, 210, 240}},
    {HabilityType::RAINBOW_HORN, {10, 20, 30, 60, 90}},
    {HabilityType::BLACK_HORN, {10, 20, 30, 60, 90}},
    {HabilityType::MULTIPLE_HORN, {10, 20, 30, 60, 90}},
    {HabilityType::BOMB_HORN, {10, 20, 30, 60, 90}},
    {HabilityType::LASER, {10, 50, 75}},
    {HabilityType::LIGHTNING, {10, 50, 75}},
    {HabilityType::DEBACLE, {10, 50, 75}},
    {HabilityType::BOMB, {10, 500, 600, 1200, 1801}},
    {HabilityType::STOP_TIME, {10, 500, 600, 1200, 1801}},
    {HabilityType::RAINBOW_EXTRA, {10, 500, 600, 1200, 1801}},
    {HabilityType::AIM_EXTRA, {10, 500, 600}},
};

TEST(TalvenHabilityPrice, MatchesThePriceTableAtEveryLevel) {
    // The loop covers only the rows that are present, so a dropped row would go unnoticed without
    // this count.
    ASSERT_EQ(kPriceTable.size(), 15u);
    for (const auto& row : kPriceTable) {
        TalvenHability hability = HabilityProvider::CreateHability(row.type);
        ASSERT_EQ(static_cast<std::size_t>(hability.maxLevel), row.prices.size())
            << hability.ToString();
        for (std::size_t level = 0; level < row.prices.size(); ++level) {
            // LevelUp with an argument sets the level instead of adding to it. The price read
            // afterwards is that of the step to the next level: AIM asks 5 at level 0, 50 at level
            // 1 and 100 at level 2.
            hability.LevelUp(static_cast<int>(level));
            const CurrencyAmount price = hability.GetPrice();
            EXPECT_EQ(price.amount, row.prices[level]) << hability.ToString();
            EXPECT_EQ(price.currency, CurrencyType::DIAMOND);
        }
    }
}

TEST(TalvenHabilityPrice, FifthConsumableLevelCostsEighteenHundredAndOne) {
    // From level 2 on, the price is 500 x 1.2 x (level - 1), rounded up: 600 at level 2, 1200 at
    // level 3, and at level 4 a hair over 1800. Computing in double would give 1800 here.
    TalvenHability bomb = HabilityProvider::GetHability(HabilityType::BOMB, 4);
    EXPECT_EQ(bomb.GetPrice().amount, 1801);
}

TEST(TalvenHabilityPrice, UsesTheLevelCurrencyAfterTheFirstLevel) {
    // The first price is 7 GOLD; 40 DIAMOND is the base for later levels and 2.0 their factor.
    // Level 1 costs the plain base of 40, and level 2 costs 40 x 2.0 x 1 = 80.
    TalvenHability h(HabilityType::AIM, "AIM", HabilitySubtype::IMPROVEMENT, 3, 7,
                     CurrencyType::GOLD, 40, 2.0f, CurrencyType::DIAMOND, true);
    EXPECT_EQ(h.GetPrice(), CurrencyAmount(7, CurrencyType::GOLD));
    h.LevelUp(1);
    EXPECT_EQ(h.GetPrice(), CurrencyAmount(40, CurrencyType::DIAMOND));
    h.LevelUp(2);
    EXPECT_EQ(h.GetPrice(), CurrencyAmount(80, CurrencyType::DIAMOND));
}

// Collects the level carried by each report, so a test can check both which levels were announced
// and how often.
class TalvenHabilityLevels : public ::testing::Test {
protected:
    void SetUp() override {
        reports.clear();
        TalvenHability::reportLevelUp() = [this](const TalvenHability& h) { reports.push_back(h.level); };
    }
    engine::InstalledState<TalvenHability::State> hooks;
    std::vector<int> reports;
};

TEST_F(TalvenHabilityLevels, LevelUpStopsAtMaximumButStillReports) {
    TalvenHability aim = HabilityProvider::CreateHability(HabilityType::AIM);
    // AIM has three levels, so the last two calls change nothing, yet each still reports level 3.
    // Code that must not announce a capped step has to ask CanLevelUp first.
    for (int i = 0; i < 5; ++i) aim.LevelUp();
    EXPECT_EQ(aim.level, 3);
    EXPECT_TRUE(aim.IsMaxLevel());
    EXPECT_FALSE(aim.CanLevelUp());
    EXPECT_EQ(reports, (std::vector<int>{1, 2, 3, 3, 3}));
}

TEST_F(TalvenHabilityLevels, RestoringASavedLevelIsCappedAndNotReported) {
    // Nine is cut to BOUNCE's maximum of 3.
    TalvenHability bounce = HabilityProvider::GetHability(HabilityType::BOUNCE, 9);
    EXPECT_EQ(bounce.level, 3);
    bounce.LevelUp(-4);  // damaged record
    EXPECT_EQ(bounce.level, 0);
    // Setting a level directly stays silent, so loading a save does not look like progress.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(HabilityProvider::GetHability(HabilityType::VELOCITY, 0).level, 0);
}

TEST_F(TalvenHabilityLevels, ObtainItOnlyGrantsTheFirstLevel) {
    TalvenHability ghost = HabilityProvider::CreateHability(HabilityType::GHOST_HORN);
    EXPECT_FALSE(ghost.IsObtained());
    ghost.ObtainIt();
    EXPECT_EQ(ghost.level, 1);
    EXPECT_TRUE(ghost.IsObtained());
    ghost.LevelUp();
    // At level 2 this neither raises the level nor reports, which is why reports ends with 1 and
    // 2.
    ghost.ObtainIt();
    EXPECT_EQ(ghost.level, 2);
    EXPECT_EQ(reports, (std::vector<int>{1, 2}));
}

TEST(TalvenHabilityName, KeyComesFromTheIdInLowerCase) {
    // The id is GHOST while the type is GHOST_HORN; the key follows the id.
    EXPECT_EQ(HabilityProvider::CreateHability(HabilityType::GHOST_HORN).GetNameKey(), "hability_ghost");
    EXPECT_EQ(HabilityProvider::CreateHability(HabilityType::AIM_EXTRA).GetNameKey(), "hability_aim_extra");

    // With no hook and no text for the key, the key itself is the name. This check has to come
    // before the hook is set below.
    EXPECT_EQ(HabilityProvider::CreateHability(HabilityType::AIM).GetName(), "hability_aim");
    engine::InstalledState<TalvenHability::State> hooks;
    TalvenHability::localize() = [](const std::string& key) { return "<" + key + ">"; };
    EXPECT_EQ(HabilityProvider::CreateHability(HabilityType::LASER).GetName(), "<hability_laser>");
}

// Without any hook the name comes from the player's texts, through the key
// built from the id.
TEST(TalvenHabilityName, ComesFromThePlayersTexts) {
    GameServices services;
    // The process id keeps test runs at the same time from sharing a directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("morvessa_hability_names_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "localizedStrings_es.json";
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before LoadTexts reads it.
    std::ofstream(file) << R"({"items":[{"key":"hability_ghost","value":"Cuerno fantasma"},)"
                           R"({"key":"hability_laser","value":"Láser"}]})";
    LocalizationManager::LoadTexts(file);
    EXPECT_EQ(HabilityProvider::CreateHability(HabilityType::GHOST_HORN).GetName(), "Cuerno fantasma");
    // The two escaped bytes are the UTF-8 form of á. The second escape ends at the s, which is no
    // hex digit.
    EXPECT_EQ(HabilityProvider::CreateHability(HabilityType::LASER).GetName(), "L\xC3\xA1ser");
    EXPECT_EQ(HabilityProvider::CreateHability(HabilityType::BOMB).GetName(), "hability_bomb");  // no text
    std::filesystem::remove_all(dir);
}

TEST(TalvenHabilityText, ToStringNamesIdTypeAndLevels) {
    TalvenHability ghost = HabilityProvider::GetHability(HabilityType::GHOST_HORN, 4);
    EXPECT_EQ(ghost.ToString(), "TalvenHability[id: GHOST, type: GHOST_HORN, maxLevel: 10, level: 4]");
}

TEST(HabilityProviderCatalogue, UnknownTypeIsAnError) {
    try {
        HabilityProvider::CreateHability(static_cast<HabilityType>(99));
        // Reached only when nothing was thrown; without it a provider that accepts the value would
        // pass.
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unknown hability type");
    }
}

TEST(HabilityProviderCatalogue, EntriesMatchTheirTypeAndSubtype) {
    struct Row {
        HabilityType type;
        const char* id;
        HabilitySubtype subtype;
        bool story;
    };
    // A sample that covers each of the four subtypes. Only GHOST_HORN has an id that differs from
    // its type name here.
    const Row rows[] = {
        {HabilityType::AIM, "AIM", HabilitySubtype::IMPROVEMENT, true},
        {HabilityType::VELOCITY, "VELOCITY", HabilitySubtype::IMPROVEMENT, true},
        {HabilityType::GHOST_HORN, "GHOST", HabilitySubtype::HORN, false},
        {HabilityType::BOMB_HORN, "BOMB_HORN", HabilitySubtype::HORN, false},
        {HabilityType::LIGHTNING, "LIGHTNING", HabilitySubtype::TURBO, false},
        {HabilityType::RAINBOW_EXTRA, "RAINBOW_EXTRA", HabilitySubtype::CONSUMIBLE, false},
    };
    for (const auto& row : rows) {
        const TalvenHability h = HabilityProvider::CreateHability(row.type);
        EXPECT_EQ(h.type, row.type);
        EXPECT_EQ(h.id, row.id);
        EXPECT_EQ(h.subtype, row.subtype);
        EXPECT_EQ(h.IsAvailableInStoryMode(), row.story) << h.id;
        EXPECT_EQ(h.level, 0);
    }
}

TEST(HabilityProviderCatalogue, DefaultListFollowsShopOrder) {
    const auto list = HabilityProvider::GetHabilities();
    // This order is not that of kPriceTable: LIGHTNING stands before LASER, and AIM_EXTRA follows
    // BOMB directly.
    const std::vector<HabilityType> expected = {
        HabilityType::AIM,           HabilityType::BOUNCE,       HabilityType::VELOCITY,
        HabilityType::GHOST_HORN,    HabilityType::RAINBOW_HORN, HabilityType::BLACK_HORN,
        HabilityType::MULTIPLE_HORN, HabilityType::BOMB_HORN,    HabilityType::LIGHTNING,
        HabilityType::LASER,         HabilityType::DEBACLE,      HabilityType::BOMB,
        HabilityType::AIM_EXTRA,     HabilityType::STOP_TIME,    HabilityType::RAINBOW_EXTRA,
    };
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].type, expected[i]) << i;
        EXPECT_EQ(list[i].level, 0);
        // ShopPosition must agree with the index in the list, and gives -1 for a type that is not
        // in it.
        EXPECT_EQ(HabilityProvider::ShopPosition(expected[i]), static_cast<int>(i));
    }
    EXPECT_EQ(HabilityProvider::ShopPosition(static_cast<HabilityType>(42)), -1);
}

TEST(HabilityProviderShop, ShowsImprovementsAlwaysAndPowersOnceObtained) {
    auto list = HabilityProvider::GetHabilities();
    EXPECT_TRUE(HabilityProvider::DisplayInShop(list[0]));  // AIM at level 0
    for (auto& h : list) {
        if (h.subtype == HabilitySubtype::HORN || h.subtype == HabilitySubtype::TURBO) {
            EXPECT_FALSE(HabilityProvider::DisplayInShop(h)) << h.id;
        }
    }
    // One level is enough to show horns and turbos, while consumables stay hidden even when owned.
    for (auto& h : list) h.LevelUp(1);
    for (auto& h : list)
        EXPECT_EQ(HabilityProvider::DisplayInShop(h), h.subtype != HabilitySubtype::CONSUMIBLE) << h.id;

    // A new list is needed, since the habilities in the first one were all raised above.
    auto fresh = HabilityProvider::GetHabilities();
    fresh[3].LevelUp(2);  // GHOST_HORN
    // The result points into fresh, so fresh must outlive it and must not grow meanwhile.
    const auto shown = HabilityProvider::GetShopHabilities(fresh);
    // AIM, BOUNCE and VELOCITY show at level 0, and the obtained GHOST_HORN makes the fourth.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3], &fresh[3]);  // the very hability, so the shop can level it up
    EXPECT_EQ(shown[0]->type, HabilityType::AIM);
}

TEST(HabilityProviderHorns, HornHabilitiesUnlockTheirHorn) {
    // The last two rows are a turbo and an improvement, which fall back to the NORMAL horn.
    const std::pair<HabilityType, HornType> rows[] = {
        {HabilityType::GHOST_HORN, HornType::PHANTOM},   {HabilityType::RAINBOW_HORN, HornType::RAINBOW},
        {HabilityType::BLACK_HORN, HornType::BLACK},     {HabilityType::MULTIPLE_HORN, HornType::MULTIPLE},
        {HabilityType::BOMB_HORN, HornType::BOMB},       {HabilityType::LASER, HornType::NORMAL},
        {HabilityType::AIM, HornType::NORMAL},
    };
    for (const auto& [type, horn] : rows)
        EXPECT_EQ(HabilityProvider::GetHornType(HabilityProvider::CreateHability(type)), horn);
}

}  // namespace
}  // namespace morvessa
