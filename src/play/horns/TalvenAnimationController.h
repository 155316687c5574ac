#pragma once

#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routines.h"
#include "engine/input/PointerHandler.h"

namespace engine {
class GameObject;
class Scene;
class SpriteRenderer;
}  // namespace engine

namespace morvessa {

// The hero at the launcher: a little animator of its own (triggers "jump",
// "high_jump", "rise" and the boolean "walking"), played on the figure's
// body child so the hero object itself can be moved freely. A tap on the
// hero plays a fanfare.
class TalvenAnimationController : public engine::Component, public engine::IPointerHandler {
public:
    static constexpr const char* JUMP = "jump";
    static constexpr const char* HIGH_JUMP = "high_jump";
    static constexpr const char* RISE = "rise";
    static constexpr const char* WALKING = "walking";

    // The animated part (the figure's "Body" child; found at the first frame).
    engine::Transform* body = nullptr;
    // Half size of the tappable area around the hero, world units.
    engine::Vec2 tapHalfSize{0.55f, 0.6f};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerClick(const engine::PointerEventData& event) override;

    // r in [0, 15): below 5 "jump", below 10 "rise", else "high_jump".
    void MakeFanfare();
    // "walking" for `time` seconds of real time.
    void Walk(float time);
    // From `init` to `end` in a straight line over `time` (real time), exactly
    // at `end` afterwards.
    void Move(engine::Vec2 init, engine::Vec2 end, float time);

    void SetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // The last trigger set (empty before any).
    const std::string& lastTrigger() const { return lastTrigger_; }
    bool HitsTap(engine::Vec2 world) const;

    // The light hero drawn from its procedural sheet: a root with this
    // controller, a shadow and a "Body" child with the figure.
    static engine::GameObject* CreateHero(engine::Scene& scene, engine::GameObject* parent);

private:
    std::map<std::string, bool> bools_;
    std::string lastTrigger_;
    std::string playing_;
    float clipTime_ = 0.f;
    float walkPhase_ = 0.f;
    engine::RoutineHandle walkStop_;
    engine::RoutineHandle move_;
    bool listening_ = false;
};

}  // namespace morvessa
