/*
 * Gives three horn types their second-tap behavior. A press slows the black horn and shows an aim
 * line that Update keeps on the pointer; the release sends it off at full speed. The bomb turns
 * both a tap and a death into DestroyMe, where the explosion happens. The multiple horn makes its
 * children first and then destroys itself.
 */
#include "play/horns/HornSpecialControllers.h"

#include <algorithm>
#include <spdlog/spdlog.h>

#include "play/balls/ColoredBallController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/data/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "core/MyTags.h"
#include "util/Vector2Utils.h"

namespace morvessa {

namespace {

// Lengths up to 1e-5 give the zero vector, which avoids dividing by almost nothing and leaves a
// body at rest still at rest when its speed is rescaled.
engine::Vec2 Unit(engine::Vec2 v) {
    const float length = v.Length();
    return length <= 1e-5f ? engine::Vec2{0.f, 0.f} : v * (1.f / length);
}

}  // namespace

// ---- black -----------------------------------------------------------------

void BlackHornController::Start() {
    HornController::Start();
    // A line assigned beforehand is kept with its own look; only its visibility is reset below.
    if (!line) {
        engine::GameObject* child = gameObject()->scene().CreateObject("AimLine", gameObject());
        line = child->AddComponent<engine::LineRenderer>();
        line->SetWidth(0.05f);
        line->SetColors({1.f, 1.f, 1.f, 0.8f}, {1.f, 1.f, 1.f, 0.2f});
        line->sortingOrder = 2;
    }
    line->SetEnabled(false);
}

void BlackHornController::Update() {
    HornController::Update();
    if (!slow || !line) return;
    engine::Vec2 pointer;
    if (pointerWorldPosition) {
        pointer = pointerWorldPosition();
    } else if (auto* input = engine().GetSystem<engine::Input>()) {
        pointer = input->pointerWorldPosition();
    } else {
        // With neither a hook nor an input system, both ends fall on the horn and the line has no
        // length.
        pointer = transform().position();
    }
    line->SetPositions({transform().position(), pointer});
}

void BlackHornController::OnSecondClickPre(engine::Vec2 /*targetPosition*/) {
    slow = true;
    if (line) {
        line->SetEnabled(true);
        // Both ends start on the horn so that the end point of an earlier press does not show
        // before the next Update.
        line->SetPositions({transform().position(), transform().position()});
    }
    // Only the speed changes, not the heading: a velocity of (3, 4) becomes (1.2, 1.6) at an
    // aimVelocity of 2.
    if (rb) rb->SetVelocity(Unit(rb->velocity()) * aimVelocity);
}

void BlackHornController::OnSecondClick(engine::Vec2 targetPosition) {
    slow = false;
    if (line) line->SetEnabled(false);
    // The new heading runs from the body to the release point; the slowed velocity plays no part
    // in it.
    if (rb) rb->SetVelocity(Unit(targetPosition - rb->position()) * GetVelocity(HornType::BLACK));
}

// ---- bomb ------------------------------------------------------------------

void BombHornController::Die() { DestroyMe(); }

void BombHornController::OnSecondClick(engine::Vec2 /*targetPosition*/) { DestroyMe(); }

// The tap and Die both end here, so the check on destroying_ stops a horn already being destroyed
// from exploding again. Explode still reads the transform after the base call, so that call must
// leave the object usable.
void BombHornController::DestroyMe() {
    if (destroying_) return;
    HornController::DestroyMe();
    Explode();
}

void BombHornController::Explode() {
    const engine::Vec2 here = transform().position();
    std::vector<engine::Collider2D*> found = engine::Physics2D::OverlapCircleAll(engine(), here, radius);
    // Nearest first, so balls break outward from the bomb; equal distances keep the order of the
    // query.
    std::stable_sort(found.begin(), found.end(), [&](engine::Collider2D* a, engine::Collider2D* b) {
        return engine::Vec2::Distance(a->transform().position(), here) <
               engine::Vec2::Distance(b->transform().position(), here);
    });
    std::vector<engine::GameObject*> handled;
    for (engine::Collider2D* collider : found) {
        engine::GameObject* object = collider->gameObject();
        if (!object || object->IsDestroyed() || object == gameObject()) continue;
        if (auto* ball = object->GetComponentInParent<ColoredBallController>()) {
            // A ball has more than one collider (its body, its glow).
            if (std::find(handled.begin(), handled.end(), ball->gameObject()) != handled.end()) continue;
            // Recorded before the kill test, so a ball that refuses is not asked again through its
            // second collider.
            handled.push_back(ball->gameObject());
            if (!MyTags::IsColoredBall(ball->gameObject()->tag) || !ball->CanBeKilled(color)) continue;
            ball->Die(true);
            ++ballsBroken;
            ++sameColorInteractions;
        } else if (MyTags::IsExplodableBar(object->tag)) {
            if (std::find(handled.begin(), handled.end(), object) != handled.end()) continue;
            handled.push_back(object);
            if (hooks().explodeBar) hooks().explodeBar(*object);
        }
    }
    CreateBurst(particlePosition ? particlePosition->position() : here, radius);
    CreateSound();
}

// ---- multiple --------------------------------------------------------------

void MultipleHornController::OnSecondClick(engine::Vec2 /*targetPosition*/) {
    if (destroying_) return;
    const engine::Vec2 v = rb ? rb->velocity() : engine::Vec2{0.f, 1.f} * GetVelocity(type);
    const float speed = v.Length();
    auto* templates = engine().GetSystem<engine::Templates>();
    for (const engine::Vec2& d : directions) {
        // Normalizing before scaling gives every child the parent's speed. The side directions
        // have length 1.41 and would otherwise fly faster: for a horn going straight up at 5, the
        // left child gets about (-3.54, 3.54).
        const engine::Vec2 direction = Unit(Vector2Utils::Rotate(d, v)) * speed;
        engine::GameObject* child = nullptr;
        if (templates) {
            auto made = templates->Instantiate(instanceTemplate, transform().position(), nullptr, gameObject()->scene());
            if (made) child = made.value();
            else spdlog::warn("Multiple horn child: {}", made.ErrorText());
        }
        // A child that could not be made is skipped; the others still fly.
        if (!child) continue;
        child->transform().localRotation = 0.f;
        auto* horn = child->GetComponent<HornController>();
        if (horn) horn->SetUp(std::make_shared<HornSettings>(HornType::NORMAL, color), true);
        if (auto* body = child->GetComponent<engine::Rigidbody2D>()) body->SetVelocity(direction);
    }
    // Comes last because the loop reads this horn's position, scene and color.
    DestroyMe();
}

}  // namespace morvessa
