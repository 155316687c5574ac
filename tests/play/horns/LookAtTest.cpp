// The hero's eyes at the launcher: the frame for the third of the screen
// under the finger, kept while nothing touches the screen.
#include "engine/CoreTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "content/GameSprites.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteSheets.h"
#include "play/horns/LookAt.h"
#include "play/horns/TalvenAnimationController.h"

using namespace morvessa;
using engine::Vec2;

namespace {

// The order matters: the index of a name is the band number, 0 for the left third, 1 for the
// middle and 2 for the right.
const std::vector<std::string> kFrames{"talvens_complete_light_look_left", "talvens_complete_light_look_ahead",
                                       "talvens_complete_light_look_right"};

class LookAtTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        RegisterGameSprites();
        // The engine owns the input system; the fixture keeps a plain pointer to inject events,
        // valid as long as the engine lives.
        input = engine->AddSystem(std::make_unique<engine::Input>());
        input->SetScreenSize({540.f, 960.f});
    }
    LookAt* Eyes() {
        engine::GameObject* face = Create("Face");
        face->AddComponent<engine::SpriteRenderer>(engine::SpriteSheets::Get("talvens_complete", "talvens_complete_light"));
        auto* eyes = face->AddComponent<LookAt>();
        eyes->sheet = "talvens_complete";
        eyes->frames = kFrames;
        // The test never sets `target`, so this frame gives the component the chance to find the
        // renderer on its own object before callers read it.
        RunFrames(1);
        return eyes;
    }
    static engine::SpriteRef Frame(int band) { return engine::SpriteSheets::Get("talvens_complete", kFrames[band]); }
    static engine::SpriteRef Resting() { return engine::SpriteSheets::Get("talvens_complete", "talvens_complete_light"); }

    engine::Input* input = nullptr;
};

TEST_F(LookAtTest, TheFrameFollowsTheThirdOfTheScreenUnderTheFinger) {
    LookAt* eyes = Eyes();
    engine::SpriteRenderer* sprite = eyes->target;
    ASSERT_NE(sprite, nullptr);
    // If a frame were missing from the sheet, its placeholder could make the sprite comparisons
    // below pass or fail for the wrong reason, so the test stops here.
    for (int band = 0; band < 3; ++band) ASSERT_FALSE(Frame(band).placeholder()) << kFrames[band];
    struct Case {
        float x;
        int band;
    };
    // 540 pixels wide: the thirds end at 180 and 360.
    const std::vector<Case> cases{{0.f, 0},   {179.f, 0}, {180.f, 1}, {270.f, 1}, {359.f, 1},
                                  {360.f, 2}, {539.f, 2}, {-20.f, 0}, {600.f, 2}, {100.f, 0}};
    // Each case is a complete touch. The frame after the press lets the component read it, and the
    // frame after the release ends it, so the next press counts as a new one. Positions off the
    // screen take the nearest band: -20 gives 0 and 600 gives 2.
    for (const Case& c : cases) {
        input->InjectPointerDown({c.x, 700.f});
        RunFrames(1);
        EXPECT_EQ(eyes->band, c.band) << "x " << c.x;
        EXPECT_EQ(sprite->sprite, Frame(c.band)) << "x " << c.x;
        input->InjectPointerUp({c.x, 700.f});
        RunFrames(1);
    }
    // Dragging across follows the finger too.
    input->InjectPointerDown({500.f, 600.f});
    RunFrames(1);
    input->InjectPointerMove({250.f, 300.f});
    RunFrames(1);
    EXPECT_EQ(sprite->sprite, Frame(1));
    input->InjectPointerMove({20.f, 300.f});
    RunFrames(1);
    EXPECT_EQ(sprite->sprite, Frame(0));
    input->InjectPointerUp({20.f, 300.f});
    RunFrames(1);
}

TEST_F(LookAtTest, WithoutATouchNothingChanges) {
    LookAt* eyes = Eyes();
    engine::SpriteRenderer* sprite = eyes->target;
    // A mouse passing over the screen is no touch.
    input->InjectPointerMove({500.f, 400.f});
    RunFrames(3);
    // Band -1 means no touch has been seen yet, and the renderer still has the sprite it was
    // created with, which is none of the three frames.
    EXPECT_EQ(eyes->band, -1);
    EXPECT_EQ(sprite->sprite, Resting());

    input->InjectPointerDown({500.f, 400.f});
    RunFrames(1);
    input->InjectPointerUp({500.f, 400.f});
    RunFrames(1);
    ASSERT_EQ(sprite->sprite, Frame(2));
    // x 30 lies in the left third, so a hover wrongly taken for a touch would switch the sprite
    // from frame 2 to frame 0.
    input->InjectPointerMove({30.f, 400.f});
    RunFrames(5);
    EXPECT_EQ(sprite->sprite, Frame(2)) << "the last look stays after the finger lifts";
}

TEST_F(LookAtTest, TheHerosEyesAtTheLauncherFollowTheFinger) {
    // Here the hero's own factory sets up the eyes, so this checks that the figure on the "Body"
    // child is wired to the same sheet and frames. In one drag, x 40 is under 180 and gives frame
    // 0, and x 520 is over 360 and gives frame 2.
    engine::GameObject* hero = TalvenAnimationController::CreateHero(scene(), nullptr);
    RunFrames(1);
    engine::Transform* body = hero->transform().Find("Body");
    ASSERT_NE(body, nullptr);
    auto* figure = body->gameObject().GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(figure, nullptr);
    input->InjectPointerDown({40.f, 500.f});
    RunFrames(1);
    EXPECT_EQ(figure->sprite, Frame(0));
    input->InjectPointerMove({520.f, 500.f});
    RunFrames(1);
    EXPECT_EQ(figure->sprite, Frame(2));
}

}  // namespace
