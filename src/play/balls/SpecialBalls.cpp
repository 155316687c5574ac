#include "play/balls/SpecialBalls.h"

#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "content/SpriteProvider.h"

namespace morvessa {

// --- explosive ---------------------------------------------------------------

void ExplosiveBallController::Start() {
    ColoredBallController::Start();
    type = BallType::EXPLOSIVE;
}

void ExplosiveBallController::Refresh() {
    ColoredBallController::Refresh();
    if (image) image->sprite = SpriteProvider::GetBallSprite(color, vulnerable);
}

void ExplosiveBallController::Explode(bool positiveAction) {
    ColoredBallController::Explode(positiveAction);
    StartDestroyAnimation();
}

void ExplosiveBallController::InvalidHit() { OnDie(false); }

// --- clock -------------------------------------------------------------------

void ClockBallController::Start() {
    ColoredBallController::Start();
    type = BallType::TIME;
}

void ClockBallController::Refresh() {
    ColoredBallController::Refresh();
    if (image) image->sprite = SpriteProvider::GetBallSprite(color, vulnerable);
}

void ClockBallController::Explode(bool positiveAction) {
    ColoredBallController::Explode(positiveAction);
    StartDestroyAnimation();
}

void ClockBallController::InvalidHit() { OnDie(false); }

// --- multicolor ----------------------------------------------------------------

void MulticolorBallController::Start() {
    type = BallType::MULTICOLOR;
    Refresh();
}

HitResult MulticolorBallController::OnInteract(const HornHit& horn) {
    HitResult result;
    result.wasValid = true;
    if (horn.type != HornType::PHANTOM) {
        Die(true);
        result.hasCollided = true;
    }
    return result;
}

void MulticolorBallController::OnDie(bool positiveAction) {
    BallBaseController::OnDie(positiveAction);
    ShrinkAndDestroy();
}

void MulticolorBallController::OnVanish() {
    BallBaseController::OnVanish();
    ShrinkAndDestroy();
}

void MulticolorBallController::ShrinkAndDestroy() {
    TweenScale(scale, scale * 0.2f, animationTime, BallEase::InOutSine);
    Delay(animationTime, [this] { DestroyMe(); });
}

}  // namespace morvessa
