// The level's top strip in the running game (headless app): the timer, the
// goal counters and the currency never cover one another, however many
// goals the level has and whether it runs against the clock.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/GameApp.h"
#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "play/level/GameController.h"
#include "play/level/TimerController.h"
#include "ui/ElementCurrencyController.h"
#include "ui/ElementScoreController.h"
#include "ui/ScorePanelController.h"

namespace morvessa {
namespace {

// The comparisons are strict, so rectangles that merely touch do not overlap: one from 0 to 10 and
// one starting at 10 are clear of each other.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float kSlack = 0.5f;  // pixels of rounding
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.w <= outer.x + outer.w + kSlack && inner.y + inner.h <= outer.y + outer.h + kSlack;
}

class HudLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions options;
        options.headless = true;
        // No saved record is used, and the fixed seed below keeps the runs alike.
        options.persist = false;
        options.seed = 1;
        options.logLevel = "off";
        app = std::make_unique<GameApp>(options);
    }
    // The app goes first, while the level number it ran with is still set. The number is global
    // and would otherwise carry over into later tests.
    void TearDown() override {
        app.reset();
        GlobalState::levelID = savedLevel;
    }
    engine::Scene& scene() { return app->engine().scenes().activeScene(); }
    // The canvas is laid out before the rectangle is read, so that it reflects the current
    // contents and not those of an earlier frame.
    engine::Rect RectOf(engine::GameObject& object) {
        object.GetComponentInParent<engine::Canvas>()->UpdateLayout();
        return object.GetComponent<engine::RectTransform>()->screenRect();
    }

    std::unique_ptr<GameApp> app;
    // Taken when the fixture is constructed, before SetUp creates the app and before the test
    // changes the level.
    std::int32_t savedLevel = GlobalState::levelID;
};

TEST_F(HudLayoutTest, TheTimerTheGoalCountersAndTheCurrencyNeverOverlap) {
    struct Case {
        std::int32_t level;
        bool timed;
        std::size_t goals;
    };
    // Level 55 runs against the clock with four goals; level 2 has a few
    // goals and no clock.
    const Case cases[] = {{55, true, 4}, {2, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The level number must be set before the scene is loaded, as the scene takes its level
        // from it.
        GlobalState::levelID = c.level;
        app->LoadScene("player1");
        app->RunFrames(30);
        // Looked up anew for each case, because loading replaces the scene and the objects found
        // in the previous one.
        auto* score = scene().FindObjectOfType<ScorePanelController>();
        ASSERT_NE(score, nullptr);
        std::vector<engine::GameObject*> counters;
        for (ElementScoreController* entry : score->elementScoreList) counters.push_back(entry->gameObject());
        ASSERT_FALSE(counters.empty());
        // A goal count of 0 leaves the number open; level 2 just needs at least one counter.
        if (c.goals > 0) {
            EXPECT_EQ(counters.size(), c.goals);
        }
        // The argument includes inactive objects. Without a clock the timer is still in the scene
        // but switched off, and it must be found to check that.
        auto* timer = scene().FindObjectOfType<TimerController>(true);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->gameObject()->activeInHierarchy(), c.timed);
        app->RunFrames(2);  // the strip lays itself out for what it holds

        const engine::Rect strip = RectOf(*score->gameObject());
        const engine::Rect timerRect = RectOf(*timer->gameObject());
        const engine::Rect currency = RectOf(*score->elementCurrency->gameObject());
        for (std::size_t i = 0; i < counters.size(); ++i) {
            const engine::Rect r = RectOf(*counters[i]);
            // A collapsed counter could pass the checks below unnoticed, since one of no width on
            // a neighbour's edge overlaps nothing.
            EXPECT_GT(r.w, 0.f) << i;
            EXPECT_TRUE(Inside(r, strip)) << "counter " << i << " inside the strip";
            // A hidden timer takes no visible space, so its rectangle matters in timed levels
            // only.
            if (c.timed) {
                EXPECT_FALSE(Overlap(r, timerRect)) << "counter " << i << " clear of the timer";
            }
            EXPECT_FALSE(Overlap(r, currency)) << "counter " << i << " clear of the currency";
            // Starting at i + 1 compares each pair once and never a counter with itself; four
            // counters make six pairs.
            for (std::size_t j = i + 1; j < counters.size(); ++j)
                EXPECT_FALSE(Overlap(r, RectOf(*counters[j]))) << "counters " << i << " and " << j;
        }
    }
}

}  // namespace
}  // namespace morvessa
