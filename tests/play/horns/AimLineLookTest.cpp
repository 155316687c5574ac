// How the aim line reads on the playfield: a colored line on a dark band,
// its end ringed, drawn from exactly the points the line predicts.
#include "play/balls/BallTestSupport.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderDevice.h"
#include "meta/GameServices.h"
#include "play/horns/DrawAimerController.h"
#include "play/horns/HornSettings.h"

using namespace morvessa;
using engine::Color;
using engine::Vec2;

namespace {

bool Near(Color a, Color b, float tolerance = 0.08f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

class AimLineLookTest : public balltest::BallTest {
protected:
    GameServices services;  // a new player's habilities: one segment, 5 units
    DrawAimerController* aimer = nullptr;

    void SetUp() override {
        BallTest::SetUp();
        // A ceiling out of the line's reach: the sweep has something to meet.
        engine::GameObject* wall = scene().CreateObject("Ceiling");
        wall->layer = GameLayers::kScenary;
        wall->transform().localPosition = {0.f, 5.f};
        // The lower face is at y = 4.9. A line of 5 units from the launcher at y = -4 ends at y =
        // 1, so the sweep never cuts it short.
        wall->AddComponent<engine::BoxCollider2D>()->size = {6.f, 0.2f};
        engine::GameObject* launcher = scene().CreateObject("Aimer");
        launcher->transform().localPosition = {0.f, -4.f};
        aimer = launcher->AddComponent<DrawAimerController>();
        // Both tests read aimer->line and aimer->outline only after this frame has run.
        RunFrames(1);
    }
};

}  // namespace

TEST_F(AimLineLookTest, TheOutlineFollowsTheLinesPointsAndShowsWithIt) {
    aimer->Show();
    aimer->SetAim({0.f, 0.f}, false);
    ASSERT_EQ(aimer->line->points.size(), 2u);
    // The two point lists are compared exactly, without a tolerance: an outline that worked out
    // its own points could drift from the line.
    EXPECT_EQ(aimer->outline->points, aimer->line->points);
    EXPECT_TRUE(aimer->outline->enabled());
    EXPECT_GT(aimer->outline->startWidth, aimer->line->startWidth);
    aimer->Hide();
    EXPECT_FALSE(aimer->outline->enabled());
    EXPECT_FALSE(aimer->line->enabled());
}

TEST_F(AimLineLookTest, TheLineStandsOnADarkBandAndItsEndIsRingedInTheHornsColor) {
    aimer->OnNewHorn({std::make_shared<HornSettings>(HornType::NORMAL, BallColor::BLUE)});
    aimer->Show();
    aimer->SetAim({0.f, 0.f}, false);
    ASSERT_EQ(aimer->line->points.size(), 2u);
    const Vec2 end = aimer->line->points.back();
    // The ring probes further down are offsets from this end point, so the test stops here if the
    // end has moved.
    ASSERT_NEAR(end.y, 1.f, 1e-3f);  // 5 units from the launcher

    engine::RenderDevice device(engine::RenderDeviceConfig{});
    ASSERT_TRUE(device.ok()) << device.error();
    const Color playfield = Color::FromBytes(60, 70, 130);
    device.Clear(playfield);
    engine::ViewTransform view;  // 80 pixels per unit
    std::vector<engine::Renderable*> drawn{aimer->outline, aimer->line};
    for (auto* marks : scene().FindObjectsOfType<AimLineMarks>()) drawn.push_back(marks);
    // The draw order decides what covers what, so the list is sorted by sortingOrder as the band,
    // line and marks overlap. std::sort does not keep the order of equal elements, so overlapping
    // parts need different orders.
    std::sort(drawn.begin(), drawn.end(), [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    for (engine::Renderable* r : drawn) r->Draw(device, view);

    // Reads one pixel at a world position. The cast drops the fraction, so a probe can land almost
    // one pixel, or 0.0125 units, off.
    auto at = [&](Vec2 world) {
        const Vec2 px = view.WorldToScreen(world);
        return device.ReadPixel(static_cast<int>(px.x), static_cast<int>(px.y));
    };
    const Color blue = aimer->blueGradient.start;
    // The drawn line starts 0.55 above the launcher, at y = -3.45, so this probe sits 0.15 inside
    // it.
    EXPECT_TRUE(Near(at({0.f, -3.3f}), blue)) << "the line itself, near the launcher";
    EXPECT_TRUE(Near(at({0.f, 0.7f}), blue, 0.2f)) << "and still nearly as strong at its far end";
    // At 80 pixels per unit this is 6 pixels from the line's centre, and the next probe is 24
    // pixels away, well clear of the band.
    EXPECT_TRUE(Near(at({0.075f, -1.f}), aimer->outlineColor, 0.15f)) << "the dark band beside it";
    EXPECT_TRUE(Near(at({0.3f, -1.f}), playfield)) << "and the playfield beyond";
    EXPECT_TRUE(Near(at(end), Color{1.f, 1.f, 1.f, 1.f})) << "a bright centre where it ends";
    EXPECT_TRUE(Near(at(end + Vec2{0.11f, 0.f}), blue)) << "in a ring of the horn's color";
    EXPECT_TRUE(Near(at(end + Vec2{0.155f, 0.f}), aimer->outlineColor, 0.15f)) << "on a dark rim";
}
