#pragma once

#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Rigidbody2D;
}

namespace morvessa {

// A structure that holds still while time is stopped ("onStop" until
// "onResume" on the level's bus).
class KineticObject : public engine::Component {
public:
    engine::Rigidbody2D* rb = nullptr;
    bool paused = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Turns or moves the structure's body (pushing balls), or its transform
    // when it has no body.
    void TurnTo(float degrees);
    void MoveTo(engine::Vec2 position);
    float CurrentRotation() const;

private:
    bool listening_ = false;
};

enum class RotationAnimationType { CONTINUOUS = 0, PING_PONG_START = 1, PING_PONG_CENTER = 2 };
enum class TranslationAnimationType { ONCE = 0, ONCE_PINGPONG = 1, PINGPONG = 2 };
std::optional<RotationAnimationType> ParseRotationAnimationType(std::string_view name);
std::optional<TranslationAnimationType> ParseTranslationAnimationType(std::string_view name);
const char* ToString(RotationAnimationType type);
const char* ToString(TranslationAnimationType type);

// A swinging wall or a mill. CONTINUOUS turns `pace` degrees per second;
// the ping-pong types swing `pace` degrees away and back every `time`
// seconds, eased (starting from the rest angle, or swinging about it).
class RotationPace : public KineticObject {
public:
    RotationAnimationType animationType = RotationAnimationType::CONTINUOUS;
    float pace = 1.f;
    float time = 1.f;

    float timePassed = 0.f;
    float initialRotation = 0.f;

    void Start() override;
    void FixedUpdate() override;

private:
    float angle_ = 0.f;
    bool started_ = false;
};

// A sliding wall: moves by (translateX, translateY) over `loopDuration`
// seconds, then rests `sleepDuration` seconds, once or back and forth.
class TranslationPace : public KineticObject {
public:
    TranslationAnimationType animationType = TranslationAnimationType::PINGPONG;
    bool eased = true;
    float loopDuration = 1.f;
    float delay = 0.f;
    float sleepDuration = 0.f;
    float translateX = 0.f;
    float translateY = 0.f;

    float originX = 0.f;
    float originY = 0.f;
    float totalDuration = 0.f;
    float animationPercent = 0.f;
    float animationTotalPosition = 0.f;
    bool beingDelayed = false;

    void Start() override;
    void FixedUpdate() override;

    // Share of the translation at `percent` of the loop.
    float Offset(float percent) const;

private:
    bool started_ = false;
};

}  // namespace morvessa
