#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/render/Renderable.h"
#include "play/horns/HornSettings.h"

namespace engine {
class Collider2D;
class LineRenderer;
}  // namespace engine

namespace morvessa {

// Two colors along the aim line, from the launcher to its end.
struct AimGradient {
    engine::Color start;
    engine::Color end;
};

// The predicted path of the next horn: a small circle swept from the
// launcher against the scenery layers, reflected off what it meets, as many
// segments and as long as the hero's habilities allow.
class DrawAimerController : public engine::Component {
public:
    static constexpr float kSweepRadius = 0.09f;
    static constexpr float kSweepDistance = 12.f;
    // Hits whose centroids are closer than this to the group's first are one
    // contact (two walls meeting in a corner).
    static constexpr float kGroupDistance = 0.008f;
    // The line starts this far from the launcher (clear of the hero).
    static constexpr float kStartOffset = 0.55f;

    // One pick of the sweep.
    struct HitResult {
        engine::RaycastHit2D hit;
        bool multiple = false;
        // A destroyer: the line ends here.
        bool finalHit = false;
    };

    // ---- settings ----
    // Nearly opaque all the way: the line ends where the horn's reach ends,
    // and its far end must read as clearly as its start.
    AimGradient whiteGradient{{1.f, 1.f, 1.f, 1.f}, {1.f, 1.f, 1.f, 0.75f}};
    AimGradient yellowGradient{{1.f, 0.9f, 0.3f, 1.f}, {1.f, 0.9f, 0.3f, 0.75f}};
    AimGradient redGradient{{1.f, 0.35f, 0.3f, 1.f}, {1.f, 0.35f, 0.3f, 0.75f}};
    AimGradient pinkGradient{{1.f, 0.5f, 0.8f, 1.f}, {1.f, 0.5f, 0.8f, 0.75f}};
    AimGradient blueGradient{{0.4f, 0.68f, 1.f, 1.f}, {0.4f, 0.68f, 1.f, 0.75f}};
    AimGradient greenGradient{{0.4f, 0.92f, 0.4f, 1.f}, {0.4f, 0.92f, 0.4f, 0.75f}};
    float lineWidth = 0.1f;
    // The dark band under the colored line that sets it off from any
    // world's playfield, and how much wider than the line it is.
    engine::Color outlineColor{0.03f, 0.03f, 0.08f, 0.85f};
    float outlineWidth = 0.2f;

    // ---- state ----
    engine::LineRenderer* line = nullptr;
    // Draws the same points as `line`, wider and dark, beneath it.
    engine::LineRenderer* outline = nullptr;
    float extraLength = 0.f;
    std::int32_t extraLines = 0;
    std::uint32_t layerMask = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Show();
    void Hide();
    bool shown() const;
    void SetAim(engine::Vec2 aimPoint, bool oneLine);
    // The aim consumable.
    void AddExtraAim(std::int32_t extraLines, float extraLength);
    void OnNewHorn(const std::vector<std::shared_ptr<HornSettings>>& horns);

    // ---- the geometry (public for the demonstration line and tests) ----
    std::vector<engine::Vec2> GetCollisionPoints(engine::Vec2 direction, engine::Vec2 start, std::int32_t segments);
    static HitResult GetHitPoint(const std::vector<engine::RaycastHit2D>& hits,
                                 std::vector<engine::Collider2D*>& excluded);
    static engine::RaycastHit2D CalcAverageHit(const std::vector<engine::RaycastHit2D>& group);
    static std::vector<engine::Vec2> LimitLength(const std::vector<engine::Vec2>& points, float maxDistance);

private:
    void CollisionPoints(engine::Vec2 direction, engine::Vec2 start, std::int32_t segments,
                         std::vector<engine::Vec2>& points, std::vector<engine::Collider2D*>& excluded);
    void ApplyGradient(const AimGradient& gradient);
    bool listening_ = false;
};

// The marks over the aim line: a ring where the line ends (the horn's reach,
// or the wall that stops it) and a dot at each bounce, in the line's color
// on a dark rim. Drawn only while the aimer's line is shown.
class AimLineMarks : public engine::Renderable {
public:
    static constexpr float kEndRadius = 0.17f;
    static constexpr float kBounceRadius = 0.075f;

    const DrawAimerController* aimer = nullptr;

    void Draw(engine::RenderDevice& device, const engine::ViewTransform& view) override;
};


}  // namespace morvessa
