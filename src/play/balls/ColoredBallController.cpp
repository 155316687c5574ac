#include "play/balls/ColoredBallController.h"

#include <algorithm>

#include "play/balls/BallGlowController.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "core/GlobalState.h"

namespace morvessa {

void ColoredBallController::Awake() {
    image = gameObject()->GetComponent<engine::SpriteRenderer>();
    ballGlow = gameObject()->GetComponentInChildren<BallGlowController>(true);
    BallBaseController::Awake();
}

void ColoredBallController::Start() {
    if (ballGlow) ballGlow->SetUp(color);
    Refresh();
}

void ColoredBallController::SetUp(const BallSettings& settings, float newScale) {
    BallBaseController::SetUp(settings, newScale);
    color = settings.color;
}

HitResult ColoredBallController::OnInteract(const HornHit& horn) {
    HitResult result;
    result.wasValid = true;
    const bool same = horn.color == color || vulnerable;
    auto breakIt = [&] {
        result.wasUseful = true;
        result.ballsBroken += 1;
        Hit();
    };
    switch (horn.type) {
        case HornType::NORMAL:
        case HornType::MULTIPLE:
        case HornType::BOMB:
            if (same) {
                breakIt();
            } else {
                result.hasCollided = true;
                if (horn.ballsBroken <= 0) InvalidHit();
            }
            break;
        case HornType::PHANTOM:
            if (same) breakIt();
            else result.phantomAvoidance = true;
            break;
        case HornType::RAINBOW:
            result.wasUseful = true;
            result.ballsBroken = HitGroup();
            result.hasCollided = true;
            break;
        case HornType::BLACK:
            breakIt();
            break;
        case HornType::LIGHTNING:
        case HornType::LASER:
        case HornType::DEBACLE:
            break;
    }
    return result;
}

void ColoredBallController::OnDie(bool positiveAction) {
    BallBaseController::OnDie(positiveAction);
    Explode(positiveAction);
}

void ColoredBallController::OnVanish() {
    BallBaseController::OnVanish();
    StartDestroyAnimation();
}

void ColoredBallController::Explode(bool /*positiveAction*/) { hasExploded = true; }

void ColoredBallController::CreateDestroyExplosion() { OnBallBroken.Raise(this); }

void ColoredBallController::Hit() {
    OnBallHit.Raise(this);
    if (!inmune) Die(true);
}

int ColoredBallController::HitGroup() {
    OnBallHit.Raise(this);
    if (inmune) return 0;
    return NearByExplosion();
}

void ColoredBallController::InvalidHit() {}

bool ColoredBallController::CanBeKilled(BallColor hornColor) const {
    if (inmune || hasExploded) return false;
    return vulnerable || hornColor == color;
}

void ColoredBallController::MakeVulnerable(float seconds) {
    if (inmune) return;
    vulnerable = true;
    Refresh();
    if (ballGlow) ballGlow->MakeVulnerable();
    // A second call restarts the time rather than ending it at the first deadline.
    StopRoutine(undoVulnerable_);
    undoVulnerable_ = Delay(seconds, [this] { UndoVulnerable(); });
}

void ColoredBallController::UndoVulnerable() {
    if (inmune) return;
    vulnerable = false;
    Refresh();
    if (ballGlow) ballGlow->UndoVulnerable();
}

std::vector<ColoredBallController*>& ColoredBallController::GetContacts() {
    static std::vector<ColoredBallController*> none;
    if (!ballGlow) {
        none.clear();
        return none;
    }
    return ballGlow->GetContacts();
}

std::vector<ColoredBallController*> ColoredBallController::GetAllContacts() {
    std::vector<ColoredBallController*> group{this};
    FillGroup(this, group);
    return group;
}

void ColoredBallController::FillGroup(ColoredBallController* ball, std::vector<ColoredBallController*>& group) {
    auto inGroup = [&group](ColoredBallController* b) { return std::find(group.begin(), group.end(), b) != group.end(); };
    std::vector<ColoredBallController*>& glowList = ball->GetContacts();
    std::erase_if(glowList, inGroup);
    // The recursion edits other balls' lists, never this one, but walk a copy
    // so no edit can pull the list from under the loop.
    const std::vector<ColoredBallController*> remaining = glowList;
    for (ColoredBallController* next : remaining) {
        if (next == this || inGroup(next)) continue;
        group.push_back(next);
        FillGroup(next, group);
    }
}

int ColoredBallController::NearByExplosion() {
    std::vector<ColoredBallController*> group = GetAllContacts();
    const engine::Vec2 origin = transform().position();
    std::stable_sort(group.begin(), group.end(), [origin](ColoredBallController* a, ColoredBallController* b) {
        return (a->transform().position() - origin).SqrLength() < (b->transform().position() - origin).SqrLength();
    });
    for (std::size_t i = 0; i < group.size(); ++i)
        group[i]->Die(true, static_cast<float>(i) * GlobalState::simultaneousBallBreakElapsed);
    return static_cast<int>(group.size());
}

void ColoredBallController::FireOnBallBroken() { OnBallBroken.Raise(this); }

void ColoredBallController::StartDestroyAnimation() {
    if (destroying_) return;
    destroying_ = true;
    TweenScale(scale, scale * 0.2f, animationTime, BallEase::InOutSine);
    Delay(animationTime, [this] {
        CreateDestroyExplosion();
        DestroyMe();
    });
}

}  // namespace morvessa
