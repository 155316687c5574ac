/*
 * Checks what the game-over panel shows for a finished level: the reason text and a row of goal
 * entries, each with a coloured count, a sprite and a checkmark. The text rule is tried alone
 * through the static formatter, then whole panels are built on a fresh canvas and filled from a
 * score manager with Show. Each panel test sets the scores before calling Show, because the
 * expected texts are the scores as they stood at that call. The entries are read back through one
 * helper that skips those already discarded, so a second Show can be checked in the same frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CoreTestSupport.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "ui/GameOverItemController.h"
#include "ui/GameOverPanelController.h"
#include "play/level/Level.h"
#include "core/MyColors.h"
#include "play/level/ScoreManager.h"
#include "content/SpriteProvider.h"
#include "util/UiBuilder.h"

namespace morvessa {
namespace {

std::string Red() { return MyColors::HexFormat(MyColors::THEME_RED); }
std::string Green() { return MyColors::HexFormat(MyColors::OK); }

// The reached amount turns green once it is at least the target, so 5 of 5 and 7 of 3 are green
// and 2 of 5 is red. A target of 0 means there is nothing to reach: the "/target" part is dropped
// and the amount stays red, even for 12, which is above 0.
TEST(GameOverItem, TextColorsTheReachedAmountAgainstTheTarget) {
    struct Case {
        GoalType goal;
        std::int32_t amount, target;
        std::string text;
    };
    for (const Case& c : {
             Case{GoalType::BLUE_BADGE, 2, 5, "<color=" + Red() + ">2</color>/5"},
             Case{GoalType::RED_BADGE, 5, 5, "<color=" + Green() + ">5</color>/5"},
             Case{GoalType::CORE_HIT, 7, 3, "<color=" + Green() + ">7</color>/3"},
             Case{GoalType::ANY_BADGE, 12, 0, "<color=" + Red() + ">12</color>"},
             Case{GoalType::ANY_BADGE, 0, 0, "<color=" + Red() + ">0</color>"},
         }) {
        EXPECT_EQ(GameOverItemController::FormatText(c.goal, c.amount, c.target), c.text) << c.text;
    }
    // The cases above build their expected text with the same helpers, so a changed theme colour
    // would go unnoticed there. These two lines pin the actual values.
    EXPECT_EQ(Red(), "#F95B7A");
    EXPECT_EQ(Green(), "#95CF24");
}

// The panel on a canvas, in a scene of its own.
class GameOverPanelTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        canvas = UiBuilder::CreateCanvas(scene(), "Canvas");
        level = Create("Level")->AddComponent<Level>();
        level->levelID = 20;
        panel = GameOverPanelController::Build(*canvas);
        // The level is attached before the first frame runs, so the panel has it from its first
        // update on.
        panel->level = level;
        RunFrames(1);
    }

    // The entries under the score panel that are still part of it.
    std::vector<GameOverItemController*> LiveEntries() {
        // Show may leave replaced entries among the children until a later frame, so inactive and
        // destroyed ones are skipped. A child without the controller would come back as null,
        // which the listing test checks for.
        std::vector<GameOverItemController*> out;
        for (engine::Transform* t : panel->scorePanel->transform().children()) {
            engine::GameObject& obj = t->gameObject();
            if (obj.activeSelf() && !obj.IsDestroyed()) out.push_back(obj.GetComponent<GameOverItemController>());
        }
        return out;
    }

    engine::GameObject* canvas = nullptr;
    Level* level = nullptr;
    GameOverPanelController* panel = nullptr;
};

// Only goals with a target get an entry, in the order of the target list;
// a reached goal shows its checkmark, a missed one does not.
TEST_F(GameOverPanelTest, ListsGoalsWithTargetsInOrderWithTheirSpritesAndChecks) {
    // Six goals are named but three have a target above 0, so three entries are expected. The core
    // hit gets no score below and must show 0 of 1.
    ScoreManager score(GoalDictionary{{GoalType::BLUE_BADGE, 4},
                                      {GoalType::GREEN_BADGE, 0},
                                      {GoalType::YELLOW_BADGE, 2},
                                      {GoalType::RED_BADGE, 0},
                                      {GoalType::PINK_BADGE, 0},
                                      {GoalType::CORE_HIT, 1}});
    score.SetScore(GoalType::BLUE_BADGE, 1);
    score.SetScore(GoalType::YELLOW_BADGE, 3);
    score.SetScore(GoalType::GREEN_BADGE, 9);  // counted, but not a goal of this level
    panel->Show(score, "Time is up!");

    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(panel->header->activeInHierarchy());
    EXPECT_EQ(panel->gameOverReasonText->text, "Time is up!");
    std::vector<GameOverItemController*> entries = LiveEntries();
    // This has to stop the test on failure: the loop below runs to the number of entries and would
    // read past the three expected rows if there were more.
    ASSERT_EQ(entries.size(), 3u);
    struct Expect {
        GoalType goal;
        std::string text;
        bool checked;
    };
    const Expect expected[] = {{GoalType::BLUE_BADGE, "<color=" + Red() + ">1</color>/4", false},
                               {GoalType::YELLOW_BADGE, "<color=" + Green() + ">3</color>/2", true},
                               {GoalType::CORE_HIT, "<color=" + Red() + ">0</color>/1", false}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(entries[i], nullptr);
        EXPECT_EQ(entries[i]->text->text, expected[i].text);
        EXPECT_EQ(entries[i]->checkmark->activeSelf(), expected[i].checked);
        // Sheet and name are both compared, since a name alone does not say which sheet the sprite
        // comes from.
        const engine::SpriteRef sprite = SpriteProvider::GetScoreSprite(expected[i].goal);
        EXPECT_EQ(entries[i]->image->sprite.sheet(), sprite.sheet());
        EXPECT_EQ(entries[i]->image->sprite.name(), sprite.name());
    }
    // Laid out at once: the entries sit side by side in the score panel.
    EXPECT_LT(entries[0]->gameObject()->GetComponent<engine::RectTransform>()->canvasRect().x,
              entries[1]->gameObject()->GetComponent<engine::RectTransform>()->canvasRect().x);
}

// An empty-the-field level lists one entry: the count, in red, no target, no check.
TEST_F(GameOverPanelTest, CountingManagerShowsOneRedCountWithoutTarget) {
    // There is no target list here, so the single entry has to come from the manager's own count.
    ScoreManager score(true, true);
    score.SetScore(GoalType::ANY_BADGE, 6);
    panel->Show(score, "reason");
    std::vector<GameOverItemController*> entries = LiveEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->text->text, "<color=" + Red() + ">6</color>");
    EXPECT_FALSE(entries[0]->checkmark->activeSelf());
    EXPECT_EQ(entries[0]->image->sprite.name(), SpriteProvider::GetScoreSprite(GoalType::ANY_BADGE).name());
}

// The next loss of the visit lists the goals anew, not beside the old entries.
TEST_F(GameOverPanelTest, ShowingAgainReplacesTheEntries) {
    ScoreManager score(GoalDictionary{{GoalType::BLUE_BADGE, 2}, {GoalType::PINK_BADGE, 3}});
    panel->Show(score, "first");
    ASSERT_EQ(LiveEntries().size(), 2u);
    // Pink goes from 0 to 3 of 3 between the two calls, so a checkmark on the second entry proves
    // that it was filled by the second Show.
    score.SetScore(GoalType::PINK_BADGE, 3);
    panel->Show(score, "second");
    // Read before any frame has run: the first two entries must already be inactive or marked as
    // destroyed, or four would be found here.
    std::vector<GameOverItemController*> entries = LiveEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[1]->checkmark->activeSelf());
    EXPECT_EQ(panel->gameOverReasonText->text, "second");
    // The child count includes discarded objects, unlike the helper, so a frame has to pass before
    // it can drop to 2.
    RunFrames(1);
    EXPECT_EQ(panel->scorePanel->transform().childCount(), 2) << "the old entries are destroyed";
}

}  // namespace
}  // namespace morvessa
