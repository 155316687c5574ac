#pragma once

#include <vector>

#include "play/balls/BallEase.h"
#include "play/balls/BallSettings.h"
#include "play/balls/HitResult.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "core/Enumerations.h"

namespace morvessa {

// Base of every ball. A ball is immune (`inmune`) while it grows, from the
// moment it starts to die, and whenever its template says so: an immune
// ball refuses hits, does not vanish and does not die.
class BallBaseController : public engine::Component {
public:
    float scale = 2.f;
    BallType type = BallType::NORMAL;
    bool inmune = false;
    // Seconds of the shrink before the ball's object goes away.
    float animationTime = 0.2f;

    // Any ball object created / destroyed (the registry and the horn queue follow these).
    static inline engine::Event<BallBaseController*> OnBallBorn;
    static inline engine::Event<BallBaseController*> OnBallDied;
    // A ball made new balls (a split, a multicolor burst).
    static inline engine::Event<BallBaseController*, std::vector<BallBaseController*>> OnGenerate;

    void Awake() override;
    void OnDestroy() override;

    virtual void SetUp(const BallSettings& settings, float scale);
    // The ball's verdict on a horn's touch; "not valid" while immune.
    virtual HitResult Interact(const HornHit& horn);
    // Removes the ball without reward (bounds, dark holes); nothing while immune.
    virtual void Vanish();
    // Applies `scale` to the transform.
    virtual void Refresh();
    // `positiveAction`: the player earned this break (the gift is released).
    virtual void Die(bool positiveAction);
    virtual void DestroyMe();

    // The same after `seconds` of game time (at once when seconds <= 0).
    void Die(bool positiveAction, float seconds);
    bool IsInmune() const { return inmune; }
    // Immune while the size goes from `from` to `to` over `time` seconds.
    void AnimateSize(float from, float to, float time, BallEaseFn easing);
    void FireOnGenerate(BallBaseController* originalBall, std::vector<BallBaseController*> newBalls);

protected:
    virtual HitResult OnInteract(const HornHit& horn);
    virtual void OnVanish();
    virtual void OnDie(bool positiveAction);

    // Scale tween that leaves `inmune` alone (for the death shrink).
    engine::RoutineHandle TweenScale(float from, float to, float time, BallEaseFn easing);
    void SetScaleNow(float value);

    engine::RoutineHandle sizeAnimation_;
};

}  // namespace morvessa
