#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routines.h"
#include "play/horns/HornSettings.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace morvessa {

// Draws one place of the launcher's queue. When the queue advances, the
// places behind the first slide toward the next place and snap back showing
// their new horn; the last place fades its horn in; the first shows the new
// current horn once the slide is over.
class HornPreviewController : public engine::Component {
public:
    using HornPtr = std::shared_ptr<HornSettings>;

    // ---- settings ----
    // Queue place shown; 0 is the current horn.
    std::int32_t offset = 0;
    // Where this preview slides when the queue advances (the next place).
    engine::Transform* moveTo = nullptr;
    bool isLast = false;
    // Shown on the current horn for the turbo horns.
    engine::GameObject* lightningParticle = nullptr;
    engine::GameObject* laserParticle = nullptr;
    engine::GameObject* debacleParticle = nullptr;
    float animationTime = 0.3f;

    // ---- state ----
    engine::SpriteRenderer* image = nullptr;
    engine::Vec2 initialPos{};
    engine::Vec2 initialScale{1.f, 1.f};
    engine::Vec2 targetPos{};
    engine::Vec2 targetScale{1.f, 1.f};
    bool isFirst = false;
    HornPtr horn;
    bool initiated = false;
    engine::RoutineHandle lastTimedAction;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // The queue advanced (OnChangedHorn).
    void Change(const std::vector<HornPtr>& horns);
    // The queue changed in place (OnReplacedHorn): show it at once.
    void ForceRefresh(const std::vector<HornPtr>& horns);
    // The current horn left (OnSpawnedHorn; first place only).
    void Hide(const HornPtr& horn);
    // Swap carousel: from `endPosition` around `rotationCenter` back to this
    // preview's own place, scaling from `endScale` to its own.
    void AnimateSwitch(engine::Vec2 rotationCenter, engine::Vec2 endPosition, float endScale);
    void Refresh();
    // Takes the resting place and the slide target once (first frame, or the
    // first call that needs them, whichever comes first).
    void ReadPlaces();

private:
    void ResetPlace();

    bool placesRead_ = false;
    bool listening_ = false;
    engine::RoutineHandle switchAnimation_;
};

}  // namespace morvessa
