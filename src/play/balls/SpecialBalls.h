#pragma once

// The special balls as plain bodies: they take part in the field, the
// registry and the glow groups; their blasts, time labels and bursts come
// with their own behaviour later.

#include "play/balls/BallBaseController.h"
#include "play/balls/ColoredBallController.h"

namespace morvessa {

class ExplosiveBallController : public ColoredBallController {
public:
    static constexpr const char* kTemplate = "Prefabs/ExplodableBall";

    void Start() override;
    void Refresh() override;
    void Explode(bool positiveAction) override;
    // Removed without a blast.
    void InvalidHit() override;
};

class ClockBallController : public ColoredBallController {
public:
    static constexpr const char* kTemplate = "Prefabs/ClockBall";
    int seconds = 5;

    void Start() override;
    void Refresh() override;
    void Explode(bool positiveAction) override;
    void InvalidHit() override;
};

// Not colored: every horn but a phantom one breaks it and stops.
class MulticolorBallController : public BallBaseController {
public:
    static constexpr const char* kTemplate = "Prefabs/MulticolorBall";

    void Start() override;

protected:
    HitResult OnInteract(const HornHit& horn) override;
    void OnDie(bool positiveAction) override;
    void OnVanish() override;

private:
    void ShrinkAndDestroy();
};

}  // namespace morvessa
