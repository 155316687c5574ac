// The small display helpers of the playfield.
#include "engine/ui/UIImage.h"
#include "play/structures/PlayfieldVisuals.h"
#include "play/structures/StructureTestSupport.h"

using namespace morvessa;
using namespace structuretest;

namespace {
// Adds nothing of its own; it gives these tests their own suite name on the shared scene.
class PlayfieldVisualsTest : public StructureTest {};
}  // namespace

TEST_F(PlayfieldVisualsTest, DestroyMeRemovesItsObjectAfterItsTime) {
    engine::GameObject* effect = scene().CreateObject("Effect");
    effect->AddComponent<DestroyMe>()->time = 0.5f;
    RunSeconds(0.45);
    EXPECT_FALSE(effect->IsDestroyed());
    // 0.55 seconds in all, past the 0.5 set. The object is now looked up by name, because the old
    // pointer may no longer be valid.
    RunSeconds(0.1);
    EXPECT_EQ(scene().Find("Effect"), nullptr);
}

TEST_F(PlayfieldVisualsTest, ColorRotationShowsTheNextColorEachPeriodRoundAndRound) {
    engine::GameObject* object = scene().CreateObject("Glow");
    auto* image = object->AddComponent<engine::UIImage>();
    auto* rotation = object->AddComponent<ColorRotation>();
    const engine::Color red{1.f, 0.f, 0.f, 1.f}, green{0.f, 1.f, 0.f, 1.f}, blue{0.f, 0.f, 1.f, 1.f};
    rotation->colors = {red, green, blue};
    rotation->frecuency = 0.25f;
    // The first frame shows the first color; the periods are counted from here.
    RunFrames(1);
    EXPECT_EQ(image->color, red);
    // Three colors over four periods, so the list must wrap from blue back to red.
    const engine::Color expected[] = {green, blue, red, green};
    for (const engine::Color& color : expected) {
        RunSeconds(0.25);
        EXPECT_EQ(image->color, color);
    }
}

TEST_F(PlayfieldVisualsTest, MaintainZRotationKeepsAChildUpright) {
    engine::GameObject* parent = scene().CreateObject("Mill");
    engine::GameObject* label = scene().CreateObject("Label", parent);
    label->AddComponent<MaintainZRotation>();
    parent->transform().localRotation = 70.f;
    RunFrames(1);
    // The parent stands at 70 degrees, yet the label's resulting angle must stay at 0.
    EXPECT_NEAR(label->transform().rotation(), 0.f, 1e-4f);
}
