// The turbo bar as the level shows it: its sections and buttons follow the
// turbo powers the player owns, combos charge it, buttons spend it and put
// their turbo horn at the front of the queue.
#include "play/balls/BallTestSupport.h"

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "meta/TalvenHability.h"
#include "play/balls/SpecialBalls.h"
#include "play/horns/HornController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/powers/PowerHooks.h"
#include "play/powers/TurboController.h"
#include "play/powers/TurboProvider.h"
#include "ui/TurboPanel.h"
#include "util/UiBuilder.h"

using namespace morvessa;

namespace {

// Builds a real turbo panel around a horn queue and counts the two turbo events. Tests call Own
// first and Bar second, because the panel takes its sections and buttons from the powers owned
// when it starts.
class TurboControllerTest : public balltest::BallTest {
protected:
    GameServices services;  // a new player
    engine::InstalledState<PowerHooks::State> powerHooks;
    HornSpawnerController* queue = nullptr;
    int filled = 0;
    int selected = 0;

    void SetUp() override {
        BallTest::SetUp();
        // Buttons spend charge while this hook answers true; the test for play being over swaps it
        // for one that answers false.
        PowerHooks::isGameRunning() = [] { return true; };
        // Passing this as the owner lets TearDown remove the listener without keeping a handle to
        // it.
        TurboController::OnTurboFilled.Add([this] { ++filled; }, this);
        TurboController::OnTurboSelected.Add([this] { ++selected; }, this);
        queue = scene().CreateObject("Launcher")->AddComponent<HornSpawnerController>();
    }
    void TearDown() override {
        // The lambdas hold a pointer to the fixture, so they have to go before it does; otherwise
        // a later test raising the event would write to a fixture that no longer exists.
        TurboController::OnTurboFilled.RemoveAll(this);
        TurboController::OnTurboSelected.RemoveAll(this);
        BallTest::TearDown();
    }
    void Own(std::vector<HabilityType> turbos) {
        for (HabilityType type : turbos) InventoryModel::GetHability(type)->ObtainIt();
    }
    // The two frames give the new panel time to start, so that its counts and buttons are set when
    // the caller reads them.
    TurboController* Bar() {
        TurboController* bar = BuildTurboPanel(*UiBuilder::CreateCanvas(scene(), "HUD"));
        RunFrames(2);
        return bar;
    }
    // Asks for visibility through the parents, so a button inside a hidden container counts as
    // hidden too.
    bool Shown(TurboController* bar, int i) { return bar->turboButtons[i]->gameObject()->activeInHierarchy(); }
};

TEST_F(TurboControllerTest, SectionsButtonsAndTheirTurbosFollowThePowersOwned) {
    struct Case {
        std::vector<HabilityType> owned;
        std::vector<TurboType> buttons;
    };
    // The order of the buttons is fixed as lightning, laser, debacle, whatever the order of
    // owning: the second case obtains DEBACLE first and still expects LIGHTNING in front.
    const std::vector<Case> cases{
        {{HabilityType::LASER}, {TurboType::LASER}},
        {{HabilityType::DEBACLE, HabilityType::LIGHTNING}, {TurboType::LIGHTNING, TurboType::DEBACLE}},
        {{HabilityType::LASER, HabilityType::LIGHTNING, HabilityType::DEBACLE},
         {TurboType::LIGHTNING, TurboType::LASER, TurboType::DEBACLE}},
    };
    for (const Case& c : cases) {
        // The inventory lives through the whole test, so the powers of the previous case must be
        // taken away before the next one is set.
        for (HabilityType type : {HabilityType::LASER, HabilityType::LIGHTNING, HabilityType::DEBACLE})
            InventoryModel::GetHability(type)->level = 0;
        Own(c.owned);
        TurboController* bar = Bar();
        const int n = static_cast<int>(c.buttons.size());
        SCOPED_TRACE(n);
        EXPECT_TRUE(bar->isActive);
        EXPECT_EQ(bar->availableTurboCount, n);
        // Each owned turbo adds a section of 10, so two turbos make a bar of 20.
        EXPECT_EQ(bar->turboMax, n * 10);
        for (int i = 0; i < TurboController::kButtons; ++i) EXPECT_EQ(Shown(bar, i), i < n) << i;
        for (int i = 0; i < n; ++i) EXPECT_EQ(bar->turbos[i], c.buttons[i]) << i;
        // The old panel goes before the next is built, and the frame lets the removal finish, so
        // that two bars never stand side by side.
        bar->gameObject()->Destroy();
        RunFrames(1);
    }
}

TEST_F(TurboControllerTest, WithoutAnyTurboTheBarAndButtonsAreHiddenAndCombosCountForNothing) {
    TurboController* bar = Bar();
    EXPECT_FALSE(bar->isActive);
    EXPECT_FALSE(bar->slider->gameObject()->activeInHierarchy());
    EXPECT_FALSE(bar->turboBtnContainer->activeInHierarchy());
    // With one turbo owned this combo would be worth 10, so the 0 comes from the bar being
    // inactive.
    HornController::OnDidCombo.Raise(8);
    EXPECT_EQ(bar->turboLevel, 0);
}

TEST_F(TurboControllerTest, ACombosRiseGrowsByTwoPerExtraBallUpToTen) {
    // The rise is 2 x combo - 5, held at 10: a combo of 3 gives 1, 7 gives 9, and 8 would give 11
    // but is cut to 10.
    const std::vector<std::pair<int, int>> cases{{3, 1}, {4, 3}, {5, 5}, {6, 7}, {7, 9}, {8, 10}, {12, 10}};
    for (auto [combo, rise] : cases) EXPECT_EQ(TurboController::RiseFor(combo), rise) << combo;
    Own({HabilityType::LASER, HabilityType::LIGHTNING, HabilityType::DEBACLE});
    TurboController* bar = Bar();
    // A combo of 2 is below the smallest that counts. The next two add 3 and 5, which makes 8,
    // still short of the 10 that fill a section, so charge stays 0.
    HornController::OnDidCombo.Raise(2);
    EXPECT_EQ(bar->turboLevel, 0);
    HornController::OnDidCombo.Raise(4);
    HornController::OnDidCombo.Raise(5);
    EXPECT_EQ(bar->turboLevel, 8);
    EXPECT_EQ(bar->charge, 0);
}

TEST_F(TurboControllerTest, OneTurboFillsAtOnceWithAComboOfEightAndSaysSoWhenTheBarHasRisen) {
    Own({HabilityType::LIGHTNING});
    TurboController* bar = Bar();
    // One turbo makes a bar of 10, exactly what a combo of 8 is worth.
    HornController::OnDidCombo.Raise(8);
    EXPECT_EQ(bar->turboLevel, 10);
    EXPECT_TRUE(bar->IsFull());
    EXPECT_TRUE(bar->turboButtons[0]->interactable);
    // The level, IsFull and the button change at once, while OnTurboFilled waits for the slider's
    // animation. Code that listens for it hears of a full bar later than code that asks the bar.
    EXPECT_EQ(filled, 0);  // at the end of the bar's rise
    RunSeconds(0.4);
    EXPECT_EQ(filled, 1);
    EXPECT_FLOAT_EQ(bar->slider->value(), 1.f);
    // A full bar keeps nothing more.
    HornController::OnDidCombo.Raise(8);
    EXPECT_EQ(bar->turboLevel, 10);
}

TEST_F(TurboControllerTest, AButtonCostsItsSectionsAndPutsItsTurboHornFirst) {
    Own({HabilityType::LASER, HabilityType::LIGHTNING, HabilityType::DEBACLE});
    TurboController* bar = Bar();
    // The three combos add 10, 10 and 9, so the bar stands one short of its 30.
    HornController::OnDidCombo.Raise(8);
    HornController::OnDidCombo.Raise(8);
    HornController::OnDidCombo.Raise(7);
    ASSERT_EQ(bar->turboLevel, 29);
    // Writing the level directly skips the usual update, so Refresh must follow before the buttons
    // show the new state. The value 25 pays for button 1 at 20 but not for button 2 at 30.
    bar->turboLevel = 25;
    bar->Refresh();
    EXPECT_TRUE(bar->turboButtons[1]->interactable);
    EXPECT_FALSE(bar->turboButtons[2]->interactable);
    bar->ExecTurbo(2);  // costs 30: nothing happens
    EXPECT_EQ(bar->turboLevel, 25);
    EXPECT_TRUE(queue->nextHorns.empty());

    // Button i costs (i + 1) x 10, so this one takes 20 and leaves 5, too little even for button
    // 0. With all three turbos owned, index 1 is the laser.
    bar->ExecTurbo(1);
    EXPECT_EQ(bar->turboLevel, 5);
    EXPECT_EQ(bar->count, 1);
    EXPECT_EQ(selected, 1);
    ASSERT_FALSE(queue->nextHorns.empty());
    EXPECT_EQ(queue->nextHorns.front()->type, HornType::LASER);
    EXPECT_EQ(queue->availableHorns(), 2);
    EXPECT_FALSE(bar->turboButtons[0]->interactable);
}

TEST_F(TurboControllerTest, ButtonsDoNothingOutsidePlay) {
    Own({HabilityType::DEBACLE});
    TurboController* bar = Bar();
    HornController::OnDidCombo.Raise(8);
    // The bar is full and could pay the 10, so nothing but this hook holds the button back.
    PowerHooks::isGameRunning() = [] { return false; };
    bar->ExecTurbo(0);
    EXPECT_EQ(bar->turboLevel, 10);
    EXPECT_EQ(bar->count, 0);
    EXPECT_TRUE(queue->nextHorns.empty());
}

// Each combo queues its own text instead of overwriting the one on screen. After 0.25 s the first
// text, +1, is up and one still waits; after 0.65 s in all the second, +5, has taken its place.
TEST_F(TurboControllerTest, TwoQuickCombosShowTheirTextsApart) {
    Own({HabilityType::LASER, HabilityType::LIGHTNING, HabilityType::DEBACLE});
    TurboController* bar = Bar();
    HornController::OnDidCombo.Raise(3);
    HornController::OnDidCombo.Raise(5);
    EXPECT_EQ(bar->queuedAnimations, 2);
    RunSeconds(0.25);
    EXPECT_EQ(bar->queuedAnimations, 1);
    EXPECT_NE(bar->text->text.find("+1"), std::string::npos);
    RunSeconds(0.4);
    EXPECT_EQ(bar->queuedAnimations, 0);
    EXPECT_NE(bar->text->text.find("+5"), std::string::npos);
}

TEST_F(TurboControllerTest, TheComboTextStaysOnScreenWhileItPopsInAndAfter) {
    Own({HabilityType::LASER, HabilityType::LIGHTNING, HabilityType::DEBACLE});
    TurboController* bar = Bar();
    engine::Canvas* canvas = scene().FindObjectOfType<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    HornController::OnDidCombo.Raise(8);
    // Just shown (at its largest), half way, settled.
    for (double step : {0.21, 0.2, 0.5}) {
        RunSeconds(step);
        ASSERT_FALSE(bar->text->text.empty());
        // Layout is run by hand with a known screen size, so the rectangle read next belongs to
        // the current scale and to a width of 540.
        canvas->UpdateLayout(engine::Rect{0.f, 0.f, 540.f, 960.f});
        const engine::Rect at = bar->text->gameObject()->GetComponent<engine::RectTransform>()->screenRect();
        SCOPED_TRACE(bar->text->transform().localScale.x);
        EXPECT_GE(at.x, 0.f);
        EXPECT_LE(at.x + at.w, 540.f);
    }
}

TEST(TurboProviderTest, LightningAndLaserGiveTheirOwnTurboAnyOtherTheDebacle) {
    EXPECT_EQ(TurboProvider::GetTurbo(HabilityType::LIGHTNING), TurboType::LIGHTNING);
    EXPECT_EQ(TurboProvider::GetTurbo(HabilityType::LASER), TurboType::LASER);
    EXPECT_EQ(TurboProvider::GetTurbo(HabilityType::DEBACLE), TurboType::DEBACLE);
    // AIM has no turbo of its own and shows the fallback: the provider answers DEBACLE instead of
    // failing.
    EXPECT_EQ(TurboProvider::GetTurbo(HabilityType::AIM), TurboType::DEBACLE);
}

}  // namespace

namespace {

// The balls a blast catches count as one combo and follow the same rule as a horn's: two are below
// the minimum, and four give 2 x 4 - 5 = 3.
TEST_F(TurboControllerTest, AnExplosiveBallsBlastChargesTheBarAsACombo) {
    Own({HabilityType::LASER, HabilityType::LIGHTNING, HabilityType::DEBACLE});
    TurboController* bar = Bar();
    struct Case {
        std::vector<engine::Vec2> neighbours;
        std::int32_t rise;
    };
    const std::vector<Case> cases{
        {{{0.45f, 0.f}, {-0.45f, 0.f}}, 0},                               // a combo of 2 counts for nothing
        {{{0.45f, 0.f}, {-0.45f, 0.f}, {0.f, 0.45f}, {0.f, -0.45f}}, 3},  // 4 balls: as a horn's combo of 4
    };
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.neighbours.size());
        auto made = templates->Instantiate(ExplosiveBallController::kTemplate, engine::Vec2{x, 0.f}, nullptr, scene());
        ASSERT_TRUE(made.ok()) << made.ErrorText();
        auto* bomb = made.value()->GetComponent<ExplosiveBallController>();
        bomb->SetUp(BallSettings(BallType::EXPLOSIVE, BallColor::RED, std::nullopt), 2.f);
        for (engine::Vec2 at : c.neighbours) SpawnBall(BallColor::RED, {x + at.x, at.y});
        // Lets the new balls enter the physics world before the blast looks for them.
        RunFrames(2);
        // The bar keeps its charge from one case to the next, so the rise is measured as a
        // difference.
        const std::int32_t before = bar->turboLevel;
        bomb->Die(true);
        RunFrames(2);
        EXPECT_EQ(bar->turboLevel - before, c.rise);
        // The next bomb is placed well away, so that balls left from this case stay out of its
        // blast.
        x += 5.f;
    }
}

}  // namespace
