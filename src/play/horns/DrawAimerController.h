#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/RaycastHit2D.h"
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
    AimGradient whiteGradient{{1.f, 1.f, 1.f, 0.9f}, {1.f, 1.f, 1.f, 0.f}};
    AimGradient yellowGradient{{1.f, 0.88f, 0.25f, 0.9f}, {1.f, 0.88f, 0.25f, 0.f}};
    AimGradient redGradient{{0.95f, 0.25f, 0.22f, 0.9f}, {0.95f, 0.25f, 0.22f, 0.f}};
    AimGradient pinkGradient{{1.f, 0.45f, 0.75f, 0.9f}, {1.f, 0.45f, 0.75f, 0.f}};
    AimGradient blueGradient{{0.3f, 0.55f, 1.f, 0.9f}, {0.3f, 0.55f, 1.f, 0.f}};
    AimGradient greenGradient{{0.35f, 0.85f, 0.35f, 0.9f}, {0.35f, 0.85f, 0.35f, 0.f}};
    float lineWidth = 0.07f;

    // ---- state ----
    engine::LineRenderer* line = nullptr;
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


}  // namespace morvessa
