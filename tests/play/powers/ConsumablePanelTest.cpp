// The consumable panel in a level: which buttons show, what each consumable
// does when used, the bomb placed from the playfield, and the stock taken
// and saved at each use.
#include "play/balls/BallTestSupport.h"

#include <filesystem>
#include <vector>

#include "meta/ScratchRecord.h"
#include "core/EventManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/UIText.h"
#include "meta/TalvenHability.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "play/horns/ClickDetectorController.h"
#include "play/horns/DrawAimerController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/powers/ConsumablePanelController.h"
#include "play/powers/ConsumableProvider.h"
#include "play/powers/ConsumableSpawnerController.h"
#include "play/powers/PowerHooks.h"
#include "ui/ConsumablePanel.h"
#include "util/UiBuilder.h"

using namespace morvessa;
using engine::Vec2;

namespace {

class ConsumablePanelTest : public balltest::BallTest {
protected:
    ScratchRecord record{"consumable-panel"};
    engine::InstalledState<PowerHooks::State> powerHooks;
    HornSpawnerController* queue = nullptr;
    DrawAimerController* aimer = nullptr;
    ClickDetectorController* input = nullptr;
    ConsumablePanelController* panel = nullptr;
    std::vector<std::string> reported;
    int stops = 0, resumes = 0, deselects = 0;

    void SetUp() override {
        BallTest::SetUp();
        PowerHooks::isGameRunning() = [] { return true; };
        PowerHooks::consumableItemUsed() = [this](const char* name) { reported.emplace_back(name); };
        queue = scene().CreateObject("Launcher")->AddComponent<HornSpawnerController>();
        aimer = scene().CreateObject("Aimer")->AddComponent<DrawAimerController>();
        input = scene().CreateObject("ClickDetector")->AddComponent<ClickDetectorController>();
        input->aimer = aimer;
        input->hornSpawner = queue;
        EventManager::StartListening(*engine, EventManager::STOP_TIME, this, [this] { ++stops; });
        EventManager::StartListening(*engine, EventManager::RESUME_TIME, this, [this] { ++resumes; });
        ConsumablePanelController::OnDeselect.Add([this] { ++deselects; }, this);
    }
    void TearDown() override {
        ConsumablePanelController::OnDeselect.RemoveAll(this);
        BallTest::TearDown();
    }
    void Give(ConsumableType type, int count, bool hability = true) {
        InventoryModel::AddConsumable(type, count);
        if (hability) InventoryModel::GetHability(ConsumableProvider::GetHability(type))->ObtainIt();
    }
    void Build() {
        panel = BuildConsumablePanel(*UiBuilder::CreateCanvas(scene(), "HUD"));
        RunFrames(2);
    }
    int Stock(ConsumableType type) { return InventoryModel::GetConsumables()[type]; }
    bool Shown(ConsumableType type) { return panel->GetButton(type)->gameObject()->activeInHierarchy(); }
    void Press(ConsumableType type) { panel->GetButton(type)->ToggleConsumable(); }
    std::filesystem::path SaveFile() const { return record.dir / "savedGames.dat"; }
};

TEST_F(ConsumablePanelTest, AButtonShowsOnlyWithItsHabilityWhateverTheStock) {
    Give(ConsumableType::AIM, 3, false);
    Give(ConsumableType::BOMB, 2);
    Give(ConsumableType::STOP_TIME, 0);
    Build();
    EXPECT_FALSE(Shown(ConsumableType::AIM));
    EXPECT_TRUE(Shown(ConsumableType::BOMB));
    EXPECT_TRUE(Shown(ConsumableType::STOP_TIME));
    EXPECT_FALSE(Shown(ConsumableType::RAINBOW));
    EXPECT_EQ(panel->GetButton(ConsumableType::BOMB)->count, 2);
}

TEST_F(ConsumablePanelTest, EachDirectConsumableActsAtOnceTakesOneAndSavesAtOnce) {
    struct Case {
        ConsumableType type;
        const char* name;
    };
    for (const Case& c : {Case{ConsumableType::AIM, "AIM"}, Case{ConsumableType::RAINBOW, "RAINBOW"},
                          Case{ConsumableType::STOP_TIME, "STOP_TIME"}})
        Give(c.type, 2);
    Build();
    const int hornsBefore = queue->availableHorns();

    for (const Case& c : {Case{ConsumableType::AIM, "AIM"}, Case{ConsumableType::RAINBOW, "RAINBOW"},
                          Case{ConsumableType::STOP_TIME, "STOP_TIME"}}) {
        SCOPED_TRACE(c.name);
        SaveManager::Flush();
        std::filesystem::remove(SaveFile());
        Press(c.type);
        EXPECT_EQ(Stock(c.type), 1);
        EXPECT_EQ(panel->CountOf(c.type), 1);
        EXPECT_EQ(panel->GetButton(c.type)->count, 1);
        EXPECT_FALSE(panel->selectedConsumable.has_value());
        ASSERT_FALSE(reported.empty());
        EXPECT_EQ(reported.back(), c.name);
        SaveManager::Flush();
        EXPECT_TRUE(std::filesystem::exists(SaveFile()));
        EXPECT_EQ(SaveManager::saveData()->GetConsumables()[c.type], 1);
    }
    EXPECT_EQ(aimer->extraLines, 2);
    EXPECT_FLOAT_EQ(aimer->extraLength, 10.f);
    EXPECT_EQ(queue->availableHorns(), hornsBefore + 1);
    ASSERT_FALSE(queue->nextHorns.empty());
    EXPECT_EQ(queue->nextHorns.front()->type, HornType::RAINBOW);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(resumes, 0);
    RunSeconds(15.1);
    EXPECT_EQ(resumes, 1);
}

TEST_F(ConsumablePanelTest, TheAimConsumableTwiceAddsFourSegmentsAndTwentyUnits) {
    Give(ConsumableType::AIM, 2);
    Build();
    Press(ConsumableType::AIM);
    Press(ConsumableType::AIM);
    EXPECT_EQ(aimer->extraLines, 4);
    EXPECT_FLOAT_EQ(aimer->extraLength, 20.f);
    EXPECT_EQ(Stock(ConsumableType::AIM), 0);
    // None left: a third press does nothing.
    Press(ConsumableType::AIM);
    EXPECT_EQ(aimer->extraLines, 4);
}

TEST_F(ConsumablePanelTest, PressingTheBombTwiceDeselectsIt) {
    Give(ConsumableType::BOMB, 1);
    Build();
    Press(ConsumableType::BOMB);
    EXPECT_EQ(panel->selectedConsumable, ConsumableType::BOMB);
    EXPECT_EQ(input->selectedConsumable, ConsumableType::BOMB);
    EXPECT_TRUE(panel->GetButton(ConsumableType::BOMB)->selected);
    Press(ConsumableType::BOMB);
    EXPECT_FALSE(panel->selectedConsumable.has_value());
    EXPECT_FALSE(input->selectedConsumable.has_value());
    EXPECT_FALSE(panel->GetButton(ConsumableType::BOMB)->selected);
    EXPECT_GE(deselects, 1);
    EXPECT_EQ(Stock(ConsumableType::BOMB), 1);
}

TEST_F(ConsumablePanelTest, TheBombIsPlacedWhereTheFingerWentClampedAndBlowsUpTheBallsThere) {
    Give(ConsumableType::BOMB, 2);
    Build();
    BallController* near = SpawnBall(BallColor::PINK, {1.f, 6.f});
    BallController* close = SpawnBall(BallColor::BLUE, {1.6f, 5.2f});
    BallController* far = SpawnBall(BallColor::PINK, {-2.f, 0.f});
    for (BallController* b : {near, close, far})
        b->gameObject()->GetComponent<engine::Rigidbody2D>()->bodyType = engine::BodyType::Kinematic;
    Press(ConsumableType::BOMB);
    input->Press({0.f, 0.f});
    auto* placer = scene().FindObjectOfType<ConsumableSpawnerController>();
    ASSERT_NE(placer, nullptr);
    ASSERT_NE(placer->preview, nullptr);
    EXPECT_TRUE(placer->preview->gameObject()->activeInHierarchy());
    // Dragged above the field: the bomb stays inside the clamp.
    input->OnPointerDrag([] {
        engine::PointerEventData e;
        e.worldPosition = {1.f, 7.f};
        return e;
    }());
    RunFrames(2);
    EXPECT_FLOAT_EQ(placer->transform().position().y, 5.2f);
    input->Lift();
    EXPECT_FALSE(placer->preview->gameObject()->activeInHierarchy());
    input->Release({1.f, 7.f});
    EXPECT_EQ(Stock(ConsumableType::BOMB), 1);
    EXPECT_FALSE(panel->selectedConsumable.has_value());
    EXPECT_FALSE(input->selectedConsumable.has_value());
    SaveManager::Flush();
    EXPECT_EQ(SaveManager::saveData()->GetConsumables()[ConsumableType::BOMB], 1);
    RunSeconds(0.4);
    EXPECT_TRUE(near->IsInmune());
    EXPECT_TRUE(close->IsInmune());
    EXPECT_FALSE(far->IsInmune());
}

TEST_F(ConsumablePanelTest, PlacingWithNothingSelectedMakesNoBomb) {
    Build();
    auto* placer = scene().FindObjectOfType<ConsumableSpawnerController>();
    ASSERT_NE(placer, nullptr);
    EXPECT_EQ(placer->SpawnConsumable(), nullptr);
    EXPECT_EQ(scene().Find("Bomb"), nullptr);
}

TEST_F(ConsumablePanelTest, AnUnlimitedConsumableNeverDropsAndSavesNothing) {
    Give(ConsumableType::RAINBOW, 0);
    Build();
    panel->AddInfiniteConsumable(ConsumableType::RAINBOW);
    panel->Refresh();
    ConsumableButtonController* button = panel->GetButton(ConsumableType::RAINBOW);
    EXPECT_TRUE(button->infinite->activeInHierarchy());
    EXPECT_FALSE(button->text->gameObject()->activeInHierarchy());
    SaveManager::Flush();
    std::filesystem::remove(SaveFile());
    Press(ConsumableType::RAINBOW);
    Press(ConsumableType::RAINBOW);
    EXPECT_EQ(queue->nextHorns.size(), 2u);
    EXPECT_EQ(Stock(ConsumableType::RAINBOW), 0);
    EXPECT_TRUE(reported.empty());
    SaveManager::Flush();
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
}

TEST_F(ConsumablePanelTest, OnlyTheFirstRecommendedButtonInPanelOrderIsHighlighted) {
    Give(ConsumableType::BOMB, 1);
    Give(ConsumableType::AIM, 1);
    Build();
    panel->SetRecommendedConsumables({ConsumableType::AIM, ConsumableType::BOMB});
    EXPECT_TRUE(panel->GetButton(ConsumableType::BOMB)->isRecommended);
    EXPECT_FALSE(panel->GetButton(ConsumableType::AIM)->isRecommended);
    RunSeconds(19.5);
    EXPECT_EQ(panel->GetButton(ConsumableType::BOMB)->highlights, 0);
    RunSeconds(1.0);
    EXPECT_EQ(panel->GetButton(ConsumableType::BOMB)->highlights, 1);
    RunSeconds(10.0);
    EXPECT_EQ(panel->GetButton(ConsumableType::BOMB)->highlights, 2);
    EXPECT_EQ(panel->GetButton(ConsumableType::AIM)->highlights, 0);
}

TEST_F(ConsumablePanelTest, ButtonsDoNothingOutsidePlay) {
    Give(ConsumableType::AIM, 1);
    Build();
    PowerHooks::isGameRunning() = [] { return false; };
    Press(ConsumableType::AIM);
    EXPECT_EQ(aimer->extraLines, 0);
    EXPECT_EQ(Stock(ConsumableType::AIM), 1);
}

TEST(ConsumableProviderTest, EachConsumableNamesTheHabilityThatUnlocksIt) {
    EXPECT_EQ(ConsumableProvider::GetHability(ConsumableType::BOMB), HabilityType::BOMB);
    EXPECT_EQ(ConsumableProvider::GetHability(ConsumableType::RAINBOW), HabilityType::RAINBOW_EXTRA);
    EXPECT_EQ(ConsumableProvider::GetHability(ConsumableType::AIM), HabilityType::AIM_EXTRA);
    EXPECT_EQ(ConsumableProvider::GetHability(ConsumableType::STOP_TIME), HabilityType::STOP_TIME);
}

}  // namespace
