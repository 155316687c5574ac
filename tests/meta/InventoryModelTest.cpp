/*
 * Checks the player's inventory: balances and their change events, consumables, countdown clocks,
 * analytics, records and habilities, and how all of these pass to and from SaveData. Static calls
 * act on one shared instance, so the tests that use them hold a GameServices, which gives them an
 * instance of their own. BuildFrom instead returns a separate model whose fields can be read
 * directly. Data runs from a SaveData through LoadFrom or BuildFrom into the model, is changed by
 * static calls, and goes back through WriteTo, WriteRecordsTo or the save hook.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/GlobalState.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "meta/HabilityProvider.h"

namespace morvessa {
namespace {

using Inv = InventoryModel;

// Starts each test from 20 gold, 3 diamonds and 4 lives. The listener is attached after loading
// and stores two parallel lists: events[i] is the reported change and balanceSeen[i] the balance
// of that currency read inside the handler. The numbers in the tests below build on these starting
// balances.
class InventoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        record.gold = 20;
        record.diamonds = 3;
        record.lives = 4;
        Inv::LoadFrom(record);
        Inv::OnChangeBalance().Add([this](CurrencyAmount change) {
            events.push_back(change);
            // Handlers run after the balance changed.
            balanceSeen.push_back(change.currency == CurrencyType::GOLD      ? Inv::GetGold()
                                  : change.currency == CurrencyType::DIAMOND ? Inv::GetDiamonds()
                                                                             : Inv::GetLives());
        },
                                 this);
    }
    GameServices services;  // listeners and the clock go with it
    SaveData record;
    std::vector<CurrencyAmount> events;
    std::vector<int> balanceSeen;
};

TEST_F(InventoryTest, AddLivesAtMaximumDoesNothingAtAll) {
    // TopUp brings the lives from 4 to 5 without raising an event, so the list is still empty
    // before AddLives and any entry in it would come from that call.
    Inv::TopUp(CurrencyType::LIFE, GlobalState::maxLives);
    Inv::AddLives(1);
    EXPECT_EQ(Inv::GetLives(), GlobalState::maxLives);
    EXPECT_TRUE(events.empty());
}

TEST_F(InventoryTest, AddLivesIsCappedButReportsTheRequestedAmount) {
    Inv::AddLives(3);  // 4 of 5
    EXPECT_EQ(Inv::GetLives(), 5);
    EXPECT_TRUE(Inv::AreLivesFilled());
    ASSERT_EQ(events.size(), 1u);
    // The balance rose by only 1, since 4 + 3 is capped at 5, yet the event carries the 3 that was
    // asked for. A listener that needs the real change has to read the balance.
    EXPECT_EQ(events[0], CurrencyAmount(3, CurrencyType::LIFE));
    EXPECT_EQ(balanceSeen[0], 5);
}

TEST_F(InventoryTest, SubtractionsStopAtZeroAndReportTheFullAmount) {
    Inv::SubstractGold(50);
    Inv::SubstractDiamonds(7);
    Inv::SubstractLives(9);
    EXPECT_EQ(Inv::GetGold(), 0);
    EXPECT_EQ(Inv::GetDiamonds(), 0);
    EXPECT_EQ(Inv::GetLives(), 0);
    // The changes are negative and uncapped: taking 50 from 20 gold leaves 0 but reports -50. The
    // events also keep the order of the calls.
    const std::vector<CurrencyAmount> expected = {{-50, CurrencyType::GOLD},
                                                  {-7, CurrencyType::DIAMOND},
                                                  {-9, CurrencyType::LIFE}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(balanceSeen, (std::vector<int>{0, 0, 0}));
}

// Add and SubstractPrice pick the balance from the currency in the amount. Gold goes 20 + 15 - 30
// = 5, diamonds 3 + 2 - 5 = 0 and lives 4 + 1 - 2 = 3. Each of the six calls reports once, with
// the sign turned for a price.
TEST_F(InventoryTest, AddAndSubstractPriceDispatchByCurrency) {
    Inv::Add({15, CurrencyType::GOLD});
    Inv::Add({2, CurrencyType::DIAMOND});
    Inv::Add({1, CurrencyType::LIFE});
    EXPECT_EQ(Inv::GetGold(), 35);
    EXPECT_EQ(Inv::GetDiamonds(), 5);
    EXPECT_EQ(Inv::GetLives(), 5);
    Inv::SubstractPrice({30, CurrencyType::GOLD});
    Inv::SubstractPrice({5, CurrencyType::DIAMOND});
    Inv::SubstractPrice({2, CurrencyType::LIFE});
    EXPECT_EQ(Inv::GetGold(), 5);
    EXPECT_EQ(Inv::GetDiamonds(), 0);
    EXPECT_EQ(Inv::GetLives(), 3);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[5], CurrencyAmount(-2, CurrencyType::LIFE));
}

TEST_F(InventoryTest, AddGoldSaturatesInsteadOfWrapping) {
    // The balance is already 20, so a plain 32-bit sum would overflow; the result stays at the
    // largest value instead.
    Inv::AddGold(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Inv::GetGold(), std::numeric_limits<std::int32_t>::max());
    Inv::AddDiamonds(-10);
    EXPECT_EQ(Inv::GetDiamonds(), -7);  // AddDiamonds has no lower bound
}

TEST_F(InventoryTest, CanPayComparesWithTheMatchingBalance) {
    // A price equal to the balance can be paid; one more cannot.
    EXPECT_TRUE(Inv::CanPay({20, CurrencyType::GOLD}));
    EXPECT_FALSE(Inv::CanPay({21, CurrencyType::GOLD}));
    EXPECT_TRUE(Inv::CanPay({3, CurrencyType::DIAMOND}));
    EXPECT_FALSE(Inv::CanPay({4, CurrencyType::DIAMOND}));
    // A currency outside the enum matches no balance, so even a price of 1 is refused.
    EXPECT_FALSE(Inv::CanPay({1, static_cast<CurrencyType>(7)}));
    EXPECT_TRUE(events.empty());
}

// The amount given to TopUp is a floor, not an addition: 250 gold stays 250 with a floor of 100,
// while 40 is raised to 100. Lives also keep their cap, so a floor of 9 gives 5. The lists are
// cleared after each setup call because AddGold and the subtractions do report.
TEST_F(InventoryTest, TopUpRaisesToAtLeastWithoutEvents) {
    Inv::AddGold(230);  // 250
    events.clear();
    Inv::TopUp(CurrencyType::GOLD, 100);
    EXPECT_EQ(Inv::GetGold(), 250);
    Inv::SubstractGold(210);  // 40
    events.clear();
    Inv::TopUp(CurrencyType::GOLD, 100);
    EXPECT_EQ(Inv::GetGold(), 100);
    Inv::TopUp(CurrencyType::DIAMOND, 50);
    EXPECT_EQ(Inv::GetDiamonds(), 50);

    Inv::SubstractLives(2);  // 2
    events.clear();
    Inv::TopUp(CurrencyType::LIFE, 9);
    EXPECT_EQ(Inv::GetLives(), GlobalState::maxLives);
    EXPECT_TRUE(events.empty());
}

// Using up a consumable the player doesn't have leaves its count at 0. Consumable changes raise no
// balance event, unlike gold, diamonds and lives.
TEST_F(InventoryTest, ConsumablesNeverGoBelowZeroAndGetReturnsACopy) {
    Inv::ConsumeConsumable(ConsumableType::BOMB);
    EXPECT_EQ(Inv::GetConsumables().at(ConsumableType::BOMB), 0);
    Inv::AddConsumable(ConsumableType::AIM, 2);
    Inv::ConsumeConsumable(ConsumableType::AIM);
    auto copy = Inv::GetConsumables();
    EXPECT_EQ(copy.size(), 4u);
    EXPECT_EQ(copy.at(ConsumableType::AIM), 1);
    // Writing to the returned map must not reach the inventory, whose count stays at 2 - 1 = 1.
    copy[ConsumableType::AIM] = 99;
    EXPECT_EQ(Inv::GetConsumables().at(ConsumableType::AIM), 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(InventoryTest, CountdownWithoutServerTimeUsesDeviceNow) {
    const DateTime now = DateTime::FromParts(2024, 5, 6, 7, 8, 9);
    // A fixed clock makes the dates below exact; without it the comparison with now would depend
    // on when the test runs.
    Inv::deviceNow() = [now] { return now; };
    Inv::SetLifeCountdownStart(DateTime::FromParts(2024, 1, 1), DateTime::FromParts(2024, 1, 2));
    EXPECT_TRUE(Inv::HasServerTime());
    // Without arguments the server start is unset and the local start is taken from deviceNow.
    // HasServerTime follows the server start, so it turns false again here.
    Inv::SetLifeCountdownStart();
    EXPECT_FALSE(Inv::HasServerTime());
    EXPECT_TRUE(Inv::GetLifeCountdownStart().IsUnset());
    EXPECT_EQ(Inv::GetLifeCountdownStartLocal(), now);

    // Each skipped rating raises the count by one and stamps the last rating with the same device
    // clock.
    Inv::SkipedRating();
    Inv::SkipedRating();
    EXPECT_EQ(Inv::GetNumOfRatings(), 2);
    EXPECT_EQ(Inv::GetLastRating(), now);
}

// The period has a server start and a device start, and the life countdown decides which is asked.
// With no server time on the life countdown the device start counts; once it has one, the server
// start counts. A period whose matching start is unset gives no infinite lives, whatever its
// length.
TEST_F(InventoryTest, InfiniteLivesAnswerFromTheStartThatMatchesTheClock) {
    const DateTime server = DateTime::FromParts(2024, 3, 1, 10);
    const DateTime local = DateTime::FromParts(2024, 3, 1, 11);
    EXPECT_FALSE(Inv::HasInfiniteLives());

    // No server time on the life countdown: only the device start counts.
    Inv::SetInfiniteLivesCountdown(std::chrono::minutes(30), server, DateTime());
    EXPECT_FALSE(Inv::HasInfiniteLives());
    Inv::SetInfiniteLivesCountdown(std::chrono::minutes(30), DateTime(), local);
    EXPECT_TRUE(Inv::HasInfiniteLives());
    EXPECT_EQ(Inv::GetInfiniteLivesInterval(), std::chrono::minutes(30));

    // This call touches only the life countdown, yet it ends the infinite lives: the question now
    // goes to the period's server start, which the call above left unset.
    Inv::SetLifeCountdownStart(server, local);
    EXPECT_FALSE(Inv::HasInfiniteLives());  // server start unset
    Inv::SetInfiniteLivesCountdown(std::chrono::minutes(5), server, local);
    EXPECT_TRUE(Inv::HasInfiniteLives());

    // A reset clears the length as well as the starts, so a later start cannot bring the old 30 or
    // 5 minutes back.
    Inv::ResetInfiniteLivesCountdown();
    EXPECT_FALSE(Inv::HasInfiniteLives());
    EXPECT_EQ(Inv::GetInfiniteLivesInterval(), Inv::TimeSpan(0));
    EXPECT_TRUE(Inv::GetInfiniteLivesCountdownStartLocal().IsUnset());
}

TEST_F(InventoryTest, AnalyticsCountersAreTheRecordsOwnObject) {
    // Each true flag adds one to its own counter, so over the two calls game over and roulette
    // reach 2 and the others 1.
    Inv::UpdateAnalyticsData(true, true, false, true, true);
    Inv::UpdateAnalyticsData(true, false, true, false, true);
    EXPECT_EQ(record.analytics->gameOverCount, 2);
    EXPECT_EQ(record.analytics->continueCount, 1);
    EXPECT_EQ(record.analytics->consumableItemCount, 1);
    EXPECT_EQ(record.analytics->purchaseCount, 1);
    EXPECT_EQ(record.analytics->rouletteCount, 2);
    // The addresses are compared, because LoadFrom shares the record's analytics object instead of
    // copying it. Counting through the inventory therefore changes the record at once, without a
    // save step.
    EXPECT_EQ(&Inv::GetAnalyticsData(), record.analytics.get());

    // The reset turns the per-level answers to false but leaves the running count: rouletteCount
    // is still 2.
    Inv::ResetAnalyticsLevelData();
    EXPECT_FALSE(record.analytics->DidGameOver());
    EXPECT_FALSE(record.analytics->DidContinue());
    EXPECT_FALSE(record.analytics->DidConsumableItem());
    EXPECT_FALSE(record.analytics->DidPurchase());
    EXPECT_EQ(record.analytics->rouletteCount, 2);
}

// Score and time are stored apart, so the second update doesn't replace the first. A time of 61
// seconds is shown as minutes and seconds, 01:01, and 901 beats the stored 900.
TEST_F(InventoryTest, RecordsAreKeptByKind) {
    Inv::UpdateRecord(ScoreRecord(900));
    Inv::UpdateRecord(TimeRecord(61));
    EXPECT_EQ(Inv::GetRecord(RecordType::SCORE).GetRecord(), "900");
    EXPECT_EQ(Inv::GetRecord(RecordType::TIME).GetRecord(), "01:01");
    EXPECT_TRUE(Inv::GetRecords().IsNewRecord(ScoreRecord(901)));
}

// ---- building from the saved record -----------------------------------------

TEST(InventoryBuild, CopiesTheRecordByTheLoadingRules) {
    SaveData record;
    record.switchActive = true;
    record.currentlyPlaying = true;
    record.beginnersPackBought = true;
    record.numPurchases = 3;
    record.gold = 120;
    record.diamonds = 45;
    record.lives = 2;
    record.lifeCountdownStart = "2021-03-04T17:05:09";
    record.lifeCountdownStartLocal = "";
    record.infiniteLivesCountdownStartLocal = "2021-03-04T18:00:00";
    // The record stores whole seconds; 1800 becomes 30 minutes in the model.
    record.infiniteLivesInterval = 1800;
    // The year-one date is how an unset date is written, so it must come back as unset and not as
    // a real day.
    record.lastRouletteSpin = "0001-01-01T00:00:00";
    record.hasRated = true;
    record.numRatings = 2;
    record.lastRating = "2020-12-31T23:59:59";
    record.consumableBomb = 1;
    record.consumableAim = 2;
    record.consumableTimeStop = 3;
    record.consumableRainbow = 4;
    // RecordData takes the time first and the score second: 95 ends up in timeRecord and 1200 in
    // scoreRecord.
    record.records = RecordData{95, 1200};

    const Inv model = Inv::BuildFrom(record);
    EXPECT_TRUE(model.switchActive);
    EXPECT_TRUE(model.currentlyPlaying);
    EXPECT_TRUE(model.beginnersPackBought);
    EXPECT_EQ(model.numPurchases, 3);
    EXPECT_EQ(model.gold, 120);
    EXPECT_EQ(model.diamonds, 45);
    EXPECT_EQ(model.lives, 2);
    EXPECT_EQ(model.lifeCountdownStart, DateTime::FromParts(2021, 3, 4, 17, 5, 9));
    EXPECT_TRUE(model.lifeCountdownStartLocal.IsUnset());
    EXPECT_TRUE(model.infiniteLivesCountdownStart.IsUnset());
    EXPECT_EQ(model.infiniteLivesCountdownStartLocal, DateTime::FromParts(2021, 3, 4, 18));
    EXPECT_EQ(model.infiniteLivesInterval, std::chrono::minutes(30));
    EXPECT_TRUE(model.lastRouletteSpin.IsUnset());
    EXPECT_TRUE(model.hasRated);
    EXPECT_EQ(model.numRatings, 2);
    EXPECT_EQ(model.lastRating, DateTime::FromParts(2020, 12, 31, 23, 59, 59));
    const std::map<ConsumableType, std::int32_t> consumables = {{ConsumableType::STOP_TIME, 3},
                                                               {ConsumableType::BOMB, 1},
                                                               {ConsumableType::RAINBOW, 4},
                                                               {ConsumableType::AIM, 2}};
    EXPECT_EQ(model.consumables, consumables);
    EXPECT_EQ(model.records.scoreRecord.score, 1200);
    EXPECT_EQ(model.records.timeRecord.seconds, 95);
    // Both sides are smart pointers, so equality here means the very same object.
    EXPECT_EQ(model.analytics, record.analytics);
}

TEST(InventoryBuild, EmptyHabilityListGivesTheFullDefaultList) {
    const Inv model = Inv::BuildFrom(SaveData());
    const auto defaults = HabilityProvider::GetHabilities();
    // A record without habilities isn't a player with an empty shop: the model is filled with the
    // provider's list, in its order, with every level at 0.
    ASSERT_EQ(model.habilities.size(), defaults.size());
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        EXPECT_EQ(model.habilities[i].type, defaults[i].type);
        EXPECT_EQ(model.habilities[i].level, 0);
    }
}

TEST(InventoryBuild, UnknownHabilityIdsAreDroppedAndMissingOnesOffered) {
    SaveData record;
    // Three of these four ids are known, and they keep the order of the record at the front of the
    // list. The twelve missing ones follow, which makes 15. Level 9 shows that an out-of-range
    // level is lowered, not rejected.
    record.habilities = {{"BOUNCE", 2}, {"WINGS", 3}, {"LASER", 9}, {"AIM", 1}};
    const Inv model = Inv::BuildFrom(record);
    ASSERT_EQ(model.habilities.size(), 15u);
    EXPECT_EQ(model.habilities[0].type, HabilityType::BOUNCE);
    EXPECT_EQ(model.habilities[0].level, 2);
    EXPECT_EQ(model.habilities[1].type, HabilityType::LASER);
    EXPECT_EQ(model.habilities[1].level, 3);  // capped at the maximum
    EXPECT_EQ(model.habilities[2].type, HabilityType::AIM);
    // Then the rest of the catalogue at level 0, in shop order.
    EXPECT_EQ(model.habilities[3].type, HabilityType::VELOCITY);
    EXPECT_EQ(model.habilities[14].type, HabilityType::RAINBOW_EXTRA);
    for (std::size_t i = 3; i < model.habilities.size(); ++i) EXPECT_EQ(model.habilities[i].level, 0);
}

// Takes a record through load, change, write and rebuild, so a field left out of either direction
// shows up as a lost value.
TEST(InventoryBuild, WritingBackAndRebuildingKeepsEverything) {
    GameServices services;
    SaveData record;
    record.gold = 77;
    record.lives = 1;
    record.habilities = {{"GHOST_HORN", 4}, {"LIGHTNING", 1}};
    record.lastRating = "2022-02-02T02:02:02";
    record.records = RecordData{33, 444};
    Inv::LoadFrom(record);
    Inv::AddConsumable(ConsumableType::RAINBOW, 6);
    Inv::SetInfiniteLivesInterval(std::chrono::milliseconds(90'900));  // 90.9 s
    Inv::SetSwitch(true);
    // VELOCITY wasn't in the record; it was added from the catalogue at level 0 and is raised to 4
    // here. That checks that added entries are written back too.
    Inv::GetHability(HabilityType::VELOCITY)->LevelUp(4);

    SaveData out;
    out.habilities = {{"AIM", 3}};  // replaced, never merged
    Inv::Instance().WriteTo(out);
    Inv::Instance().WriteRecordsTo(out);
    EXPECT_EQ(out.gold, 77);
    EXPECT_EQ(out.lives, 1);
    EXPECT_TRUE(out.switchActive);
    EXPECT_EQ(out.consumableRainbow, 6);
    EXPECT_EQ(out.infiniteLivesInterval, 90);  // fraction dropped
    EXPECT_EQ(out.lifeCountdownStart, "0001-01-01T00:00:00");  // unset date, not ""
    EXPECT_EQ(out.lastRating, "2022-02-02T02:02:02");
    EXPECT_EQ(out.records.scoreRecord, 444);
    EXPECT_EQ(out.records.timeRecord, 33);
    EXPECT_EQ(out.analytics, record.analytics);
    // The two loaded habilities come first and the 13 missing ones after them; the AIM entry that
    // out held before is gone.
    ASSERT_EQ(out.habilities.size(), 15u);
    EXPECT_EQ(out.habilities[0], (HabilitySaveData{"GHOST_HORN", 4}));

    const Inv again = Inv::BuildFrom(out);
    EXPECT_EQ(again.gold, 77);
    EXPECT_EQ(again.lastRating, DateTime::FromParts(2022, 2, 2, 2, 2, 2));
    EXPECT_EQ(again.habilities.size(), 15u);
    // The entry is searched by type because its place in the list isn't what matters; the flag
    // becomes true only if the level survived as 4.
    bool velocityFound = false;
    for (const auto& h : again.habilities)
        if (h.type == HabilityType::VELOCITY) velocityFound = (h.level == 4);
    EXPECT_TRUE(velocityFound);
}

TEST(InventoryBuild, SingletonComesFromTheSaveManagersRecord) {
    GameServices services;
    auto current = std::make_shared<SaveData>();
    current->gold = 4321;
    // The record must be in place before the first inventory call, since the shared instance is
    // built from it on first use.
    SaveManager::saveData() = current;
    EXPECT_EQ(Inv::GetGold(), 4321);

    // The inventory plugs itself into the save steps.
    Inv::AddGold(9);
    ASSERT_TRUE(static_cast<bool>(SaveManager::hooks().writeInventory));
    // Calling the hook by hand stands for the save step: it copies the live balance, 4321 + 9 =
    // 4330, into the record.
    SaveManager::hooks().writeInventory(*current);
    EXPECT_EQ(current->gold, 4330);
}

TEST(InventoryBuild, UseBeforeTheRecordIsLoadedNeverOverwritesIt) {
    GameServices services;
    Inv::Instance();  // no record yet: a stand-in with the defaults
    EXPECT_EQ(Inv::GetGold(), 0);
    EXPECT_EQ(Inv::GetLives(), 5);

    auto loaded = std::make_shared<SaveData>();
    loaded->gold = 800;
    loaded->lives = 2;
    SaveManager::saveData() = loaded;
    // The instance made before loading holds 0 gold and 5 lives. The hook must not write those
    // over the loaded 800 and 2, or an early call would wipe the player's progress; afterwards the
    // inventory reads from the loaded record.
    SaveManager::hooks().writeInventory(*loaded);
    EXPECT_EQ(loaded->gold, 800);
    EXPECT_EQ(loaded->lives, 2);
    EXPECT_EQ(Inv::GetGold(), 800);
}

// ---- habilities ---------------------------------------------------------------

class InventoryHabilities : public ::testing::Test {
protected:
    GameServices services;  // a new player
};

TEST_F(InventoryHabilities, TurbosFollowShopOrder) {
    SaveData record;
    // The saved order is deliberately not the shop order, and AIM is no turbo, so the result must
    // be sorted and filtered.
    record.habilities = {{"DEBACLE", 1}, {"LASER", 0}, {"AIM", 1}, {"LIGHTNING", 2}};
    Inv::LoadFrom(record);
    const auto turbos = Inv::GetTurbos();
    ASSERT_EQ(turbos.size(), 3u);
    EXPECT_EQ(turbos[0]->type, HabilityType::LIGHTNING);
    EXPECT_EQ(turbos[1]->type, HabilityType::LASER);
    EXPECT_EQ(turbos[2]->type, HabilityType::DEBACLE);

    // LASER is at level 0, so it is listed as a turbo but isn't active: three turbos, two active
    // ones.
    EXPECT_EQ(Inv::GetTurboCount(), 2);
    const auto active = Inv::GetActiveTurbos();
    EXPECT_EQ(active[0]->type, HabilityType::LIGHTNING);
    EXPECT_EQ(active[1]->type, HabilityType::DEBACLE);

    EXPECT_EQ(Inv::GetTurbo(1), TurboType::LASER);  // inactive entries count too
    EXPECT_EQ(Inv::GetTurbo(3), std::nullopt);
    EXPECT_EQ(Inv::GetTurbo(-1), std::nullopt);
    // The list includes LASER at level 0, so it must not be used as the list of active turbos.
    EXPECT_EQ(Inv::GetObtainedTurbos(),
              (std::vector<TurboType>{TurboType::LIGHTNING, TurboType::LASER, TurboType::DEBACLE}));
}

TEST_F(InventoryHabilities, UnlockedHornsAreNormalPlusObtainedHornHabilities) {
    Inv::LoadFrom(SaveData());
    EXPECT_EQ(Inv::GetUnlockedHorns(), std::set<HornType>{HornType::NORMAL});
    // The hability and the horn it unlocks can have different names: GHOST_HORN gives PHANTOM.
    // Both ObtainIt and LevelUp count as obtaining it.
    Inv::GetHability(HabilityType::BLACK_HORN)->ObtainIt();
    Inv::GetHability(HabilityType::GHOST_HORN)->LevelUp(3);
    Inv::GetHability(HabilityType::LASER)->ObtainIt();  // a turbo, not a horn
    EXPECT_EQ(Inv::GetUnlockedHorns(),
              (std::set<HornType>{HornType::NORMAL, HornType::PHANTOM, HornType::BLACK}));
}

TEST_F(InventoryHabilities, GetHabilityGivesTheLiveEntryOrNone) {
    SaveData record;
    record.habilities = {{"AIM", 1}};
    Inv::LoadFrom(record);
    // The pointer leads into the inventory's own list, so raising the level through it shows in
    // GetHabilities. It is valid only while that entry exists; after the clear below, aim must not
    // be used again.
    TalvenHability* aim = Inv::GetHability(HabilityType::AIM);
    ASSERT_NE(aim, nullptr);
    aim->LevelUp();
    EXPECT_EQ(Inv::GetHabilities()[0].level, 2);

    Inv::GetHabilities().clear();
    EXPECT_EQ(Inv::GetHability(HabilityType::AIM), nullptr);
}

}  // namespace
}  // namespace morvessa
