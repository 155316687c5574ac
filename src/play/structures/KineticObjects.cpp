/*
 * Turns or slides structures in fixed steps. Start records the rest pose and sets started_,
 * without which FixedUpdate does nothing; each step then works out a new pose and hands it to
 * TurnTo or MoveTo, which drive the body if Awake found one and the transform otherwise. The stop
 * and resume events set the paused flag that both FixedUpdate methods check, so progress is kept
 * while time is stopped.
 */
#include "play/structures/KineticObjects.h"

#include <cmath>
#include <numbers>

#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "util/EaseUtil.h"

namespace morvessa {

// The match is exact and case-sensitive; an unknown name gives nullopt and leaves the choice to
// the caller.
std::optional<RotationAnimationType> ParseRotationAnimationType(std::string_view name) {
    if (name == "CONTINUOUS") return RotationAnimationType::CONTINUOUS;
    if (name == "PING_PONG_START") return RotationAnimationType::PING_PONG_START;
    if (name == "PING_PONG_CENTER") return RotationAnimationType::PING_PONG_CENTER;
    return std::nullopt;
}

std::optional<TranslationAnimationType> ParseTranslationAnimationType(std::string_view name) {
    if (name == "ONCE") return TranslationAnimationType::ONCE;
    if (name == "ONCE_PINGPONG") return TranslationAnimationType::ONCE_PINGPONG;
    if (name == "PINGPONG") return TranslationAnimationType::PINGPONG;
    return std::nullopt;
}

// The default covers CONTINUOUS and also any value outside the enum.
const char* ToString(RotationAnimationType type) {
    switch (type) {
        case RotationAnimationType::PING_PONG_START: return "PING_PONG_START";
        case RotationAnimationType::PING_PONG_CENTER: return "PING_PONG_CENTER";
        default: return "CONTINUOUS";
    }
}

const char* ToString(TranslationAnimationType type) {
    switch (type) {
        case TranslationAnimationType::ONCE: return "ONCE";
        case TranslationAnimationType::ONCE_PINGPONG: return "ONCE_PINGPONG";
        default: return "PINGPONG";
    }
}

// ---- KineticObject -----------------------------------------------------------

void KineticObject::Awake() { rb = gameObject()->GetComponent<engine::Rigidbody2D>(); }

void KineticObject::OnEnable() {
    // Without this flag, a second enable would register both listeners again.
    if (listening_) return;
    listening_ = true;
    EventManager::StartListening(engine(), EventManager::STOP_TIME, this, [this] { paused = true; });
    EventManager::StartListening(engine(), EventManager::RESUME_TIME, this, [this] { paused = false; });
}

void KineticObject::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    EventManager::StopListening(engine(), EventManager::STOP_TIME, this);
    EventManager::StopListening(engine(), EventManager::RESUME_TIME, this);
}

void KineticObject::TurnTo(float degrees) {
    if (rb) rb->MoveRotation(degrees);
    else transform().SetRotation(degrees);
}

void KineticObject::MoveTo(engine::Vec2 position) {
    if (rb) rb->MovePosition(position);
    else transform().SetPosition(position);
}

float KineticObject::CurrentRotation() const { return rb ? rb->rotation() : transform().rotation(); }

// ---- RotationPace ------------------------------------------------------------

void RotationPace::Start() {
    initialRotation = CurrentRotation();
    angle_ = initialRotation;
    started_ = true;
}

void RotationPace::FixedUpdate() {
    if (!started_ || paused) return;
    // The float member time hides the inherited time(), so the call must name the base class.
    const float step = engine::Component::time().fixedDeltaTime();
    if (animationType == RotationAnimationType::CONTINUOUS) {
        // Kept here rather than read back, so the turn never drifts.
        angle_ += pace * step;
        TurnTo(angle_);
        return;
    }
    // A period of zero would make fmod return NaN and spoil the angle for good.
    if (time <= 0.f) return;
    // The remainder is kept for an even rhythm: with time 2, a step of 0.02 from 1.99 gives 0.01,
    // not 0.
    timePassed = std::fmod(timePassed + step, time);
    const EaseMode curve =
        animationType == RotationAnimationType::PING_PONG_START ? EaseMode::IN_OUT_REVERSED : EaseMode::PING_PONG;
    // Here pace is the size of the swing in degrees, not a speed, and the angle is worked out
    // afresh from the rest angle.
    angle_ = initialRotation + pace * EaseUtil::Ease(timePassed / time, curve);
    TurnTo(angle_);
}

// ---- TranslationPace ---------------------------------------------------------

void TranslationPace::Start() {
    // FixedUpdate divides by loopDuration, so a zero is replaced before totalDuration is derived
    // from it.
    if (loopDuration == 0.f) {
        loopDuration = 0.1f;
        LogUtil::Error("Loop Duration cannot be 0");
    }
    const engine::Vec2 origin = transform().position();
    originX = origin.x;
    originY = origin.y;
    totalDuration = loopDuration + sleepDuration;
    if (delay > 0.f) {
        beingDelayed = true;
        Delay(delay, [this] { beingDelayed = false; });
    }
    started_ = true;
}

// Eased ONCE rises from 0 through 0.5 at p = 0.5 to 1. The other types go out and back: eased, p =
// 0.25 gives 0.5, p = 0.5 gives 1 and p = 1 gives 0; without easing, p = 0.75 gives 0.5.
float TranslationPace::Offset(float p) const {
    constexpr float pi = std::numbers::pi_v<float>;
    if (animationType == TranslationAnimationType::ONCE) return eased ? (std::sin(pi * p - pi / 2.f) + 1.f) / 2.f : p;
    if (eased) return (std::cos(2.f * pi * p + pi) + 1.f) / 2.f;
    return p <= 0.5f ? 2.f * p : 2.f * (1.f - p);
}

void TranslationPace::FixedUpdate() {
    if (!started_ || paused || beingDelayed || totalDuration <= 0.f) return;
    // This is the share of the whole cycle, rest included: with a loop of 1 s, a sleep of 1 s and
    // a step of 0.02 s it grows by 0.01.
    animationTotalPosition += engine::Component::time().fixedDeltaTime() / totalDuration;
    if (animationTotalPosition >= 1.f) {
        switch (animationType) {
            case TranslationAnimationType::PINGPONG: animationTotalPosition = 0.f; break;
            case TranslationAnimationType::ONCE:
                // Pausing stops the later steps, but the move below still runs this time and puts
                // the structure exactly at its end point.
                paused = true;
                animationTotalPosition = 1.f;
                break;
            case TranslationAnimationType::ONCE_PINGPONG:
                paused = true;
                animationTotalPosition = 0.f;
                break;
        }
    }
    // Converts the cycle share to a loop share. With a loop of 1 s and a sleep of 3 s, it reaches
    // 1 at a cycle share of 0.25, and the clamp holds it there for the rest.
    animationPercent = std::min(totalDuration * animationTotalPosition / loopDuration, 1.f);
    const float o = Offset(animationPercent);
    MoveTo(engine::Vec2{originX, originY} + engine::Vec2{translateX, translateY} * o);
}

}  // namespace morvessa
