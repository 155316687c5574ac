/*
 * Checks the prize wheel from the offer of a spin to the closing of its view. The rules for the
 * day, the gold, the angles and the prize pictures are static functions, tested directly with
 * values. The spin itself runs on a controller in the test engine, with the server time and the ad
 * reward replaced by the fixture's own. A spin fixes its prize and records the server time when it
 * starts, pays when the wheel stops, shows the prize for two seconds, and then either closes the
 * view or offers one more spin for an ad. The spin tests depend on that order and count frames at
 * 60 per second.
 */
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "content/GameSprites.h"
#include "content/SpriteProvider.h"
#include "engine/CoreTestSupport.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "meta/InventoryModel.h"
#include "ui/RouletteController.h"
#include "ui/RoulettePrizeCard.h"
#include "meta/ScratchRecord.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"

namespace morvessa {
namespace {

using Prize = RouletteController::Prize;
using Offer = RouletteController::Offer;

// ---- the day rule -----------------------------------------------------------

TEST(RouletteOfferTest, TheDayChangesAtLocalMidnight) {
    const int cet = 3600;  // UTC+1
    const DateTime lastSpin = DateTime::FromParts(2024, 5, 10, 22, 30);  // 23:30 local on the 10th
    struct Case {
        DateTime serverNow;
        // Seconds to add to UTC for local time, so negative west of Greenwich.
        int offset;
        Offer offer;
    };
    const std::vector<Case> cases{
        {DateTime::FromParts(2024, 5, 10, 22, 59), cet, Offer::NONE},      // 23:59 local, same day
        {DateTime::FromParts(2024, 5, 10, 23, 0), cet, Offer::SLIDE_IN},   // 00:00 local on the 11th
        {DateTime::FromParts(2024, 5, 10, 23, 30), 0, Offer::NONE},        // UTC device: still the 10th
        {DateTime::FromParts(2024, 5, 11, 0, 0), 0, Offer::SLIDE_IN},
        {DateTime::FromParts(2024, 5, 11, 1, 0), -5 * 3600, Offer::NONE},  // 20:00 on the 10th, spin was 17:30
    };
    // The same offset shifts both times before their calendar days are compared, so what counts is
    // the date and not 24 hours passed: the second case offers a spin only 30 minutes after the
    // last one.
    for (const Case& c : cases)
        EXPECT_EQ(RouletteController::OfferFor(true, true, c.serverNow, lastSpin, c.offset), c.offer)
            << c.serverNow.ToString() << " offset " << c.offset;
}

TEST(RouletteOfferTest, NeedsTheLevelAndServerTimeAndShowsAtOnceWhenNeverSpun) {
    const DateTime now = DateTime::FromParts(2024, 5, 11, 12, 0);
    const DateTime yesterday = DateTime::FromParts(2024, 5, 10, 12, 0);
    EXPECT_EQ(RouletteController::OfferFor(false, true, now, yesterday, 0), Offer::NONE);
    EXPECT_EQ(RouletteController::OfferFor(true, false, now, yesterday, 0), Offer::NONE);
    // A default DateTime stands for "never spun". It changes how the wheel appears but does not
    // lift the other conditions, as the next line shows.
    EXPECT_EQ(RouletteController::OfferFor(true, true, now, DateTime(), 0), Offer::SHOW_AT_ONCE);
    EXPECT_EQ(RouletteController::OfferFor(true, false, now, DateTime(), 0), Offer::NONE);
}

TEST(RouletteRulesTest, GoldAndRotation) {
    EXPECT_EQ(RouletteController::CalcGold(1.f), 25);
    EXPECT_EQ(RouletteController::CalcGold(2.f), 50);
    // 25 x 1.5 is 37.5, and the fraction is dropped, not rounded up.
    EXPECT_EQ(RouletteController::CalcGold(1.5f), 37);
    // A section is 45 degrees wide, and the second argument is the place within it: 0 x 45 + 0.5 x
    // 45 + two full turns of 360 = 742.5, made negative by the direction -1.
    EXPECT_FLOAT_EQ(RouletteController::EndRotation(0, 0.5f, -1), -742.5f);
    EXPECT_FLOAT_EQ(RouletteController::EndRotation(7, 0.3f, -1), -(13.5f + 315.f + 720.f));
}

TEST(RoulettePrizeCardTest, EachPrizeShowsItsPictureAndWhatTellsItFromItsTwin) {
    // The sprites must be registered before the table below looks them up; the validity check in
    // the loop keeps two empty references from passing as a match.
    RegisterGameSprites();
    struct Case {
        Prize prize;
        engine::SpriteRef sprite;
        std::string text;
    };
    // Both gold prizes share this picture, so only the amount in the text tells them apart, as
    // "x2" does for the doubled consumables.
    const engine::SpriteRef gold = SpriteProvider::GetCurrencySpriteBorderless(CurrencyType::GOLD);
    const std::vector<Case> cases{
        {Prize::BOMB, SpriteProvider::GetConsumableSprite(ConsumableType::BOMB), ""},
        {Prize::RAINBOW, SpriteProvider::GetConsumableSprite(ConsumableType::RAINBOW), ""},
        {Prize::TIME, SpriteProvider::GetConsumableSprite(ConsumableType::STOP_TIME), ""},
        {Prize::AIM, SpriteProvider::GetConsumableSprite(ConsumableType::AIM), ""},
        {Prize::TIME_X2, SpriteProvider::GetConsumableSprite(ConsumableType::STOP_TIME), "x2"},
        {Prize::AIM_X2, SpriteProvider::GetConsumableSprite(ConsumableType::AIM), "x2"},
        {Prize::GOLD, gold, "25"},
        {Prize::GOLD_X2, gold, "50"},
    };
    for (const Case& c : cases) {
        const std::string name = RouletteController::PrizeName(c.prize);
        ASSERT_TRUE(c.sprite.valid()) << name;
        EXPECT_EQ(RoulettePrizeCard::SpriteOf(c.prize), c.sprite) << name;
        EXPECT_EQ(RoulettePrizeCard::TextOf(c.prize), c.text) << name;
    }
}

// ---- spinning ---------------------------------------------------------------

class RouletteTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        // Answers inside the call, so a spin has its server time recorded by the time SpinTo
        // returns. The fields are read at each query, which lets a test change them after SetUp.
        RouletteController::getSoftTime() = [this](const RouletteController::ServerTimeCallback& cb) {
            ++queries;
            cb(serverNow, hasServerTime);
        };
        RouletteController::adRewardedEvent() = &adRewarded;
    }
    void TearDown() override {
        coretest::CoreTest::TearDown();
        RouletteController::OnRouletteClosed.RemoveAll(this);
    }
    engine::UIButton* Button(const char* name, engine::GameObject* parent) {
        engine::GameObject* obj = Create(name, parent);
        obj->AddComponent<engine::UIImage>();
        return obj->AddComponent<engine::UIButton>();
    }
    // The root stays inactive while the fields are wired, because the controller sets up its view
    // when it becomes active and needs the texts, buttons and adsActive by then. The returned
    // controller is therefore already showing and ready to spin.
    RouletteController* Build(bool adsActive) {
        root = Create("Roulette");
        root->SetActive(false);
        auto* r = root->AddComponent<RouletteController>();
        r->adsActive = adsActive;
        r->wheel = &Create("Wheel", root)->transform();
        r->spinButton = Button("Spin", root);
        r->adButton = Button("Ad", root);
        r->closeButton = Button("Close", root);
        r->goldX1 = Create("Gold1", root)->AddComponent<engine::UIText>();
        r->goldX2 = Create("Gold2", root)->AddComponent<engine::UIText>();
        root->SetActive(true);
        RouletteController::OnRouletteClosed.Add([this](bool used) { closed.push_back(used); }, this);
        return r;
    }
    // Adding 0.5 before the cut rounds to the nearest frame, so a product like 3.1 x 60 that falls
    // just under 186 does not lose one.
    void Seconds(float s) { RunFrames(static_cast<int>(s * 60.f + 0.5f)); }

    ScratchRecord scratch{"roulette"};
    engine::InstalledState<RouletteController::State> hooks;
    engine::GameObject* root = nullptr;
    engine::Event<> adRewarded;
    DateTime serverNow = DateTime::FromParts(2024, 5, 11, 9, 15, 0);
    bool hasServerTime = true;
    // Counts the requests for server time; a spin makes one.
    int queries = 0;
    std::vector<bool> closed;
};

TEST_F(RouletteTest, EverySectionPaysItsPrize) {
    struct Case {
        Prize prize;
        std::int32_t gold, bomb, rainbow, time, aim;
    };
    for (const Case& c : {Case{Prize::BOMB, 0, 1, 0, 0, 0}, Case{Prize::RAINBOW, 0, 0, 1, 0, 0},
                          Case{Prize::TIME, 0, 0, 0, 1, 0}, Case{Prize::AIM, 0, 0, 0, 0, 1},
                          Case{Prize::GOLD, 25, 0, 0, 0, 0}, Case{Prize::GOLD_X2, 50, 0, 0, 0, 0},
                          Case{Prize::AIM_X2, 0, 0, 0, 0, 2}, Case{Prize::TIME_X2, 0, 0, 0, 2, 0}}) {
        // Loading an empty record sets the inventory back to zero, so each case sees its own prize
        // and not the sum of the earlier ones.
        InventoryModel::LoadFrom(SaveData());
        RouletteController::PayPrize(c.prize);
        // The lookups with at() throw on a missing key, so every kind must be in the map even when
        // its count is zero.
        const auto consumables = InventoryModel::GetConsumables();
        const std::string name = RouletteController::PrizeName(c.prize);
        EXPECT_EQ(InventoryModel::GetGold(), c.gold) << name;
        EXPECT_EQ(consumables.at(ConsumableType::BOMB), c.bomb) << name;
        EXPECT_EQ(consumables.at(ConsumableType::RAINBOW), c.rainbow) << name;
        EXPECT_EQ(consumables.at(ConsumableType::STOP_TIME), c.time) << name;
        EXPECT_EQ(consumables.at(ConsumableType::AIM), c.aim) << name;
    }
    // The wheel's order.
    EXPECT_EQ(RouletteController::prizes[6], Prize::GOLD_X2);
    // Later tests rely on these two positions: section 6 pays 50 gold and section 1 pays 25.
    EXPECT_EQ(RouletteController::prizes[1], Prize::GOLD);
}

TEST_F(RouletteTest, ShowingResetsTheViewAndItsGoldTexts) {
    auto* r = Build(true);
    EXPECT_EQ(r->goldX1->text, "25");
    EXPECT_EQ(r->goldX2->text, "50");
    EXPECT_TRUE(r->spinButton->gameObject()->activeSelf());
    // Even with ads active the first spin is free, so the ad button waits until that spin is over.
    EXPECT_FALSE(r->adButton->gameObject()->activeSelf());
    EXPECT_EQ(r->num, 0);
}

TEST_F(RouletteTest, SpinOnSectionSixPaysFiftyGoldAndRecordsTheServerDay) {
    auto* r = Build(false);
    // SpinTo takes the section and the place within it directly, where Spin draws them, so the
    // outcome is known in advance.
    r->SpinTo(6, 0.5f);
    EXPECT_TRUE(r->IsSpinning());
    EXPECT_FALSE(r->closeButton->interactable);
    // The day is used up when the spin starts, not when it pays; this is why a spin cut short must
    // still pay.
    EXPECT_EQ(InventoryModel::GetLastRouletteSpin(), serverNow);
    r->Spin();  // ignored while spinning
    EXPECT_EQ(r->num, 1);

    Seconds(1.5f);
    EXPECT_EQ(InventoryModel::GetGold(), 0) << "paid only when the wheel stops";
    EXPECT_LT(r->wheel->localRotation, 0.f) << "turns clockwise";
    // 90 + 96 frames make 3.1 s, just past the three seconds of the turn.
    Seconds(1.6f);
    EXPECT_FALSE(r->IsSpinning());
    EXPECT_EQ(InventoryModel::GetGold(), 50);
    // Section 6 at 0.5 ends at -(270 + 22.5 + 720) = -1012.5 degrees.
    EXPECT_FLOAT_EQ(r->wheel->localRotation, RouletteController::EndRotation(6, 0.5f, -1));
    EXPECT_TRUE(r->closeButton->interactable);
    EXPECT_EQ(SaveManager::saveData()->gold, 50);
    EXPECT_EQ(SaveManager::saveData()->GetLastRouletteSpin(), serverNow);

    // Without ads the roulette closes by itself after the prize was shown.
    Seconds(2.f + 0.7f);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(closed, (std::vector<bool>{true}));
}

TEST_F(RouletteTest, WithoutServerTimeTheSpinIsNotRecorded) {
    // serverNow still holds a valid date, so the check below shows that the flag decides and not
    // the value. The spin itself goes on and pays.
    hasServerTime = false;
    auto* r = Build(false);
    r->SpinTo(1, 0.4f);
    Seconds(3.1f);
    EXPECT_EQ(InventoryModel::GetGold(), 25);
    EXPECT_TRUE(InventoryModel::GetLastRouletteSpin().IsUnset());
}

TEST_F(RouletteTest, WithAdsTheSecondSpinCostsOneAdAndThenItCloses) {
    auto* r = Build(true);
    r->FirstSpin();
    EXPECT_FALSE(r->spinButton->interactable);
    // The turn and the two seconds of showing the prize, each with a small margin; only then does
    // the ad button take the place of the spin button.
    Seconds(3.1f + 2.1f);
    EXPECT_FALSE(r->spinButton->gameObject()->activeSelf());
    EXPECT_TRUE(r->adButton->gameObject()->activeSelf());
    EXPECT_TRUE(root->activeSelf()) << "no ad yet: stays open for the player to close";
    Seconds(5.f);
    EXPECT_TRUE(root->activeSelf());

    adRewarded.Raise();
    // The button is locked at once, while the spin follows within 0.2 s, so a second press cannot
    // slip in between.
    EXPECT_FALSE(r->adButton->interactable);
    Seconds(0.2f);
    EXPECT_TRUE(r->IsSpinning());
    EXPECT_EQ(r->num, 2);
    adRewarded.Raise();  // another reward does not spin a third time
    Seconds(3.1f + 2.1f + 0.4f);
    EXPECT_EQ(r->num, 2);
    EXPECT_FALSE(root->activeSelf());
    // Two spins but one closing, so the event comes once for the whole visit.
    EXPECT_EQ(closed, (std::vector<bool>{true}));
    // The ad's spin asks for the server time again, just as the first one did.
    EXPECT_EQ(queries, 2);
}

TEST_F(RouletteTest, TheWonPrizeShowsOverTheWheelForTwoSecondsAndGoesWithTheWheel) {
    // The controller keeps the returned object as prizeDisplay, and through it can replace the
    // card or remove it.
    RouletteController::showPrize() = [](RouletteController& wheel, Prize prize) {
        return RoulettePrizeCard::Show(wheel, prize)->gameObject();
    };
    auto* r = Build(true);
    // Searches anew at each call and includes inactive objects, so a size of 1 or 0 also proves
    // that no hidden card is left over.
    auto cards = [&] { return root->GetComponentsInChildren<RoulettePrizeCard>(true); };
    r->SpinTo(6, 0.5f);
    Seconds(2.9f);
    EXPECT_TRUE(cards().empty()) << "nothing is shown while the wheel turns";
    Seconds(0.2f);
    ASSERT_EQ(cards().size(), 1u);
    RoulettePrizeCard* card = cards().front();
    EXPECT_EQ(card->prize, Prize::GOLD_X2);
    EXPECT_EQ(card->text->text, "50");
    EXPECT_EQ(r->prizeDisplay, card->gameObject());
    EXPECT_TRUE(card->gameObject()->activeInHierarchy());
    // About 1.8 s after the stop; the 0.6 s that follow bring it to 2.4 s, enough for the slide as
    // well.
    Seconds(1.7f);
    EXPECT_TRUE(card->gameObject()->activeInHierarchy()) << "still up just before two seconds";
    Seconds(0.6f);
    EXPECT_FALSE(card->gameObject()->activeSelf()) << "slid away";

    // The ad's spin replaces it with its own prize.
    adRewarded.Raise();
    Seconds(0.2f + 3.1f);
    ASSERT_EQ(cards().size(), 1u);
    // The ad's spin draws its section at random, so the card is compared with the prize the
    // controller holds.
    EXPECT_EQ(cards().front()->prize, *r->prizeWon);
    EXPECT_TRUE(cards().front()->gameObject()->activeInHierarchy());

    // Put away before it left: it goes with the wheel.
    r->Hide();
    // The card is gone only after a frame has run.
    RunFrames(1);
    EXPECT_TRUE(cards().empty());
    EXPECT_EQ(r->prizeDisplay, nullptr);
}

TEST_F(RouletteTest, AViewClosedMidSpinStillPaysItsPrizeOnce) {
    auto* r = Build(false);
    std::vector<std::string> reported;
    // The hook refers to a local vector, so the spin has to report before the test body ends.
    RouletteController::reportSpin() = [&](const std::string& name) { reported.push_back(name); };
    r->SpinTo(6, 0.5f);
    Seconds(1.f);
    ASSERT_TRUE(r->IsSpinning());
    ASSERT_EQ(InventoryModel::GetLastRouletteSpin(), serverNow) << "the day already counts as spun";

    // Deactivating ends the spin within the call: the prize is paid and saved and the wheel jumps
    // to its final angle, all before any frame runs.
    root->SetActive(false);  // navigation takes the view away mid-spin
    EXPECT_FALSE(r->IsSpinning());
    EXPECT_EQ(InventoryModel::GetGold(), 50);
    EXPECT_EQ(SaveManager::saveData()->gold, 50);
    EXPECT_FLOAT_EQ(r->wheel->localRotation, RouletteController::EndRotation(6, 0.5f, -1));

    root->SetActive(true);
    // Longer than a whole spin, so a turn that resumed on showing the view again would have paid a
    // second time by now.
    Seconds(4.f);
    EXPECT_EQ(InventoryModel::GetGold(), 50) << "paid once";
    EXPECT_EQ(reported, (std::vector<std::string>{"GOLD_X2"}));
}

TEST_F(RouletteTest, ClosingUnspunReportsUnused) {
    auto* r = Build(true);
    r->Hide();
    EXPECT_EQ(closed, (std::vector<bool>{false}));
}

TEST_F(RouletteTest, SectionsAreDrawnFromTheEngineSourceAndLandOnTheirPrize) {
    engine->random().Seed(1234);
    // A second generator with the same seed foretells the draws. This holds only if Spin draws the
    // section first and the place second, and if building the wheel draws nothing from the
    // engine's source.
    engine::Random copy(1234);
    const int section = copy.Range(0, 8);
    const float r = copy.Range(0.3f, 0.95f);
    auto* wheel = Build(false);
    wheel->Spin();
    ASSERT_TRUE(wheel->prizeWon.has_value());
    EXPECT_EQ(*wheel->prizeWon, RouletteController::prizes[section]);
    EXPECT_FLOAT_EQ(wheel->endRotation, RouletteController::EndRotation(section, r, -1));
}

// The built wheel turns clockwise all through the spin, slowing down, and
// stops with the drawn section under the pointer, its prize on that section.
TEST_F(RouletteTest, TheBuiltWheelTurnsOverTheSpinAndStopsOnTheDrawnSection) {
    RegisterGameSprites();
    for (int section = 0; section < 8; ++section) {
        // The two ends of the range Spin draws from and a value between them; at 45 degrees a
        // section they lie 13.5, 27.9 and 42.75 degrees into it.
        for (float r : {0.3f, 0.62f, 0.95f}) {
            SCOPED_TRACE(testing::Message() << "section " << section << " r " << r);
            root = Create("Roulette");
            root->SetActive(false);
            auto* roulette = root->AddComponent<RouletteController>();
            roulette->adsActive = false;
            // Here the controller builds its own wheel, texts and slots, where the fixture's Build
            // wires bare objects by hand.
            engine::Transform* wheel = roulette->BuildWheel(*root, {}, 700.f);
            ASSERT_EQ(roulette->wheel, wheel);
            root->SetActive(true);
            EXPECT_EQ(roulette->goldX1->text, "25");
            EXPECT_EQ(roulette->goldX2->text, "50");

            roulette->SpinTo(section, r);
            std::vector<float> angles;
            for (int frame = 0; frame < 3 * 60; ++frame) {
                RunFrames(1);
                angles.push_back(wheel->localRotation);
            }
            Seconds(0.2f);
            EXPECT_FALSE(roulette->IsSpinning());
            // Clockwise is negative, so the angle may stand still between frames but never grow.
            for (std::size_t i = 1; i < angles.size(); ++i) ASSERT_LE(angles[i], angles[i - 1]) << "frame " << i;
            // Eased out: the first second covers more than the last one.
            EXPECT_GT(angles[0] - angles[59], angles[119] - angles[179]);
            EXPECT_LT(angles[59], -360.f);

            const float end = wheel->localRotation;
            EXPECT_FLOAT_EQ(end, RouletteController::EndRotation(section, r, -1));
            EXPECT_EQ(RouletteController::SectionAt(end), section);
            // The drawn section's slot, turned with the wheel, is the one at the top.
            engine::Transform* slot = wheel->Find("Section" + std::to_string(section));
            ASSERT_NE(slot, nullptr);
            // fmod keeps the sign, so the result lies between -360 and 360; the two corrections
            // bring it into -180 to 180, where -351 becomes 9. The distance from the top can then
            // be compared with half a section, 22.5 degrees.
            float fromTop = std::fmod(RouletteController::SectionAngle(section) + end, 360.f);
            if (fromTop > 180.f) fromTop -= 360.f;
            if (fromTop < -180.f) fromTop += 360.f;
            EXPECT_LT(std::fabs(fromTop), 22.5f);
            auto* icon = slot->Find("Icon")->gameObject().GetComponent<engine::UIImage>();
            EXPECT_EQ(icon->sprite, RoulettePrizeCard::SpriteOf(RouletteController::prizes[section]));
            // Removed before the next pass builds its own wheel, and well before the two seconds
            // of showing the prize are over.
            root->Destroy();
            RunFrames(1);
        }
    }
}

TEST(RouletteRulesTest, TheSectionUnderThePointerFollowsTheTurn) {
    struct Case {
        float rotation;
        int section;
    };
    // Whole turns drop out and each 45 degrees clockwise moves on one section: -1057 leaves -337,
    // and 337 / 45 is 7.49, so section 7. A positive 44 equals -316, or 7.02, which is section 7
    // too.
    for (const Case& c : {Case{0.f, 0}, Case{-44.f, 0}, Case{-45.5f, 1}, Case{-742.5f, 0}, Case{-1057.f, 7},
                          Case{44.f, 7}, Case{-360.f, 0}, Case{-200.f, 4}}) {
        EXPECT_EQ(RouletteController::SectionAt(c.rotation), c.section) << c.rotation;
    }
    // Turning the wheel back by a section's own angle must bring that section under the pointer,
    // which ties the two functions together.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(RouletteController::SectionAt(-RouletteController::SectionAngle(i)), i);
}

}  // namespace
}  // namespace morvessa
