/*
 * Checks the bubble that shows a symbol for the current horn's color when the color blindness
 * setting is on. Each test stores its settings in a temporary folder, builds the bubble with its
 * two sprite renderers, and then raises the horn spawner's static events with a queue of horns.
 * The setting must be stored before the bubble is built. After that the tests read the chosen
 * sprite, the shown flag and the renderers, running frames where an animation has to finish.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/CoreTestSupport.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/SpriteRenderer.h"
#include "play/horns/ColorblindPreviewController.h"
#include "play/horns/HornSpawnerController.h"
#include "meta/GameServices.h"
#include "persistence/LocalStorage.h"
#include "content/SpriteProvider.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;

class ColorblindPreviewTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("morvessa-colorblind-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        store = std::make_unique<engine::SettingsStore>(dir / "settings.json");
        LocalStorage::Init(*store);
    }
    // The order matters: the scene goes first, while the store still exists, then the store is
    // released, and only then is its folder deleted.
    void TearDown() override {
        CoreTest::TearDown();
        store.reset();
        fs::remove_all(dir);
    }

    // The bubble stays inactive until both renderers are assigned, so that nothing that runs on
    // activation finds them unset.
    ColorblindPreviewController* Build() {
        bubble = Create("Bubble");
        bubble->SetActive(false);
        auto* hint = bubble->AddComponent<ColorblindPreviewController>();
        hint->dialog = bubble->AddComponent<engine::SpriteRenderer>();
        hint->gift = Create("Symbol", bubble)->AddComponent<engine::SpriteRenderer>();
        bubble->SetActive(true);
        return hint;
    }

    // The second horn is pink in every queue, so a controller that read the wrong place would show
    // the pink symbol and fail.
    static std::vector<std::shared_ptr<HornSettings>> Queue(std::shared_ptr<HornSettings> current) {
        return {std::move(current), HornSettings::GetHorn(HornType::NORMAL, BallColor::PINK)};
    }

    GameServices services;  // no settings but the ones this test stores
    fs::path dir;
    std::unique_ptr<engine::SettingsStore> store;
    engine::GameObject* bubble = nullptr;
};

TEST_F(ColorblindPreviewTest, OffWhenTheSettingIsOff) {
    Build();
    RunFrames(1);
    EXPECT_FALSE(bubble->activeSelf());
}

TEST_F(ColorblindPreviewTest, ShowsTheColorSymbolOfColoredHornsAndHidesForOthers) {
    LocalStorage::SetSetting(SettingType::COLOR_BLINDNESS, true);
    auto* hint = Build();
    RunFrames(1);
    ASSERT_TRUE(bubble->activeSelf());

    HornSpawnerController::OnChangedHorn.Raise(Queue(HornSettings::GetHorn(HornType::BOMB, BallColor::GREEN)));
    EXPECT_EQ(hint->gift->sprite, SpriteProvider::GetColorblindScoreSprite(BallColor::GREEN));
    EXPECT_TRUE(hint->isShown);

    HornSpawnerController::OnReplacedHorn.Raise(Queue(HornSettings::GetMulticolor()));
    EXPECT_FALSE(hint->isShown);
    // Hiding takes time: isShown drops at once, but the renderers are checked only after 30
    // frames.
    RunFrames(30);
    EXPECT_FALSE(hint->gift->enabled());
    EXPECT_FALSE(hint->dialog->enabled());

    HornSpawnerController::OnChangedHorn.Raise(Queue(HornSettings::GetHorn(HornType::NORMAL, BallColor::YELLOW)));
    // No frame has run since the event, so the renderers must come back on immediately; only the
    // scale is given 30 frames to settle at 1.
    EXPECT_TRUE(hint->gift->enabled());
    EXPECT_TRUE(hint->dialog->enabled());
    EXPECT_EQ(hint->gift->sprite, SpriteProvider::GetColorblindScoreSprite(BallColor::YELLOW));
    RunFrames(30);
    EXPECT_EQ(bubble->transform().localScale, (engine::Vec2{1.f, 1.f}));
    // Three queues have been announced by now: the green bomb, the multicolor horn and the yellow
    // one.
    EXPECT_EQ(hint->count, 3);

    HornSpawnerController::OnChangedHorn.Raise({});  // an empty queue hides it too
    EXPECT_FALSE(hint->isShown);
}

}  // namespace
}  // namespace morvessa
