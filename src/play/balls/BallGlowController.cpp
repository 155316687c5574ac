/*
 * Tracks which balls of the same color touch this one and lights the ring while there are some.
 * Trigger enters and exits edit the list step by step, while a full rebuild from a physics overlap
 * follows a color change or the end of vulnerability. Links are kept on both sides, so some
 * methods here also edit the neighbour's glow. The list holds raw pointers, which is why the ball
 * death event must reach it too.
 */
#include "play/balls/BallGlowController.h"

#include <algorithm>

#include "play/balls/ColoredBallController.h"
#include "play/balls/GameLayers.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "core/MyColors.h"
#include "core/MyTags.h"

namespace morvessa {

void BallGlowController::Awake() {
    engine::Transform* up = transform().parent();
    parent = up ? up->gameObject().GetComponentInParent<ColoredBallController>() : nullptr;
    sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
    circleCollider = gameObject()->GetComponent<engine::CircleCollider2D>();
    // A ball that goes while this glow is switched off sends no exit; drop it
    // anyway so the list never holds a dead ball.
    BallBaseController::OnBallDied.Add([this](BallBaseController* ball) { Forget(ball); }, this);
    UpdateDisplay();
}

void BallGlowController::OnDestroy() { BallBaseController::OnBallDied.RemoveAll(this); }

ColoredBallController* BallGlowController::BallOf(engine::Collider2D& collider) {
    engine::GameObject* object = collider.gameObject();
    if (!object || !MyTags::IsColoredBall(object->tag)) return nullptr;
    return object->GetComponent<ColoredBallController>();
}

// The last test keeps the list free of duplicates, so a ball found both by a trigger and by a
// rebuild is stored once.
bool BallGlowController::CountsAsContact(const ColoredBallController* ball) const {
    if (!ball || !color) return false;
    if (ball->HasExploded() || ball->IsVulnerable()) return false;
    if (ball->color != *color || ball == parent) return false;
    return std::find(contacts.begin(), contacts.end(), ball) == contacts.end();
}

void BallGlowController::OnTriggerEnter2D(engine::Collider2D& other) {
    // Enters and exits are ignored while vulnerable, so the list may not match reality afterwards;
    // UndoVulnerable rebuilds it for that reason.
    if (!color || vulnerable) return;
    ColoredBallController* ball = BallOf(other);
    if (!ball) return;
    if (CountsAsContact(ball)) contacts.push_back(ball);
    UpdateDisplay();
}

void BallGlowController::OnTriggerExit2D(engine::Collider2D& other) {
    if (!color || vulnerable) return;
    ColoredBallController* ball = BallOf(other);
    if (!ball) return;
    if (ball->color == *color) std::erase(contacts, ball);
    UpdateDisplay();
}

void BallGlowController::SetUp(BallColor newColor) {
    color = newColor;
    // Fetched again so that ApplyColor has its sprite even if Awake has not run yet.
    sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
    ApplyColor();
    if (gameObject()->activeInHierarchy()) RecalcNextFrame();
}

void BallGlowController::MakeVulnerable() {
    vulnerable = true;
    // Contacts are mutual: the neighbours drop this ball too, so a vulnerable
    // ball is in nobody's group.
    for (ColoredBallController* neighbour : contacts) {
        if (neighbour && neighbour->ballGlow) {
            std::erase(neighbour->ballGlow->contacts, parent);
            neighbour->ballGlow->UpdateDisplay();
        }
    }
    // Cleared only after the loop, which needs the list to find the neighbours to unlink.
    contacts.clear();
    ApplyColor();
    UpdateDisplay();
}

void BallGlowController::UndoVulnerable() {
    vulnerable = false;
    ApplyColor();
    // The flag must already be false here, since neighbours reject a vulnerable ball when the
    // rebuild offers them the link.
    RecalcNextFrame();
}

void BallGlowController::RecalcNextFrame() {
    StartRoutine([this](float) {
        // Returning true ends the routine, so each request rebuilds the list once.
        RecalcContacts();
        return true;
    });
}

void BallGlowController::RecalcContacts() {
    // Emptied first, because CountsAsContact would otherwise reject the balls already listed.
    contacts.clear();
    if (circleCollider && color) {
        const float parentScale = parent ? parent->transform().localScale.x : 1.f;
        // The overlap query takes a world radius, so both scales are applied: collider radius 0.5,
        // parent scale 2 and own scale 1.5 give 1.5.
        const float radius = circleCollider->radius * parentScale * transform().localScale.x;
        const std::uint32_t mask = engine::PhysicsLayers::LayerBit(GameLayers::kBall);
        for (engine::Collider2D* collider : engine::Physics2D::OverlapCircleAll(engine(), transform().position(), radius, mask)) {
            ColoredBallController* ball = BallOf(*collider);
            if (!CountsAsContact(ball)) continue;
            contacts.push_back(ball);
            // The neighbour sees no new enter for a ball that was already
            // touching it (after vulnerability ends): give the link back.
            if (parent && ball->ballGlow && !ball->ballGlow->vulnerable && ball->ballGlow->CountsAsContact(parent)) {
                ball->ballGlow->contacts.push_back(parent);
                ball->ballGlow->UpdateDisplay();
            }
        }
    }
    UpdateDisplay();
}

void BallGlowController::UpdateDisplay() {
    illuminated = !contacts.empty();
    if (sprite) sprite->SetEnabled(illuminated);
}

void BallGlowController::ApplyColor() {
    if (!color || !sprite) return;
    sprite->color = vulnerable ? MyColors::WHITE : MyColors::GetColor(*color);
}

void BallGlowController::Forget(const BallBaseController* ball) {
    auto before = contacts.size();
    // Only addresses are compared; the dying ball is not read. The cast brings both pointers to
    // the same base type.
    std::erase_if(contacts, [ball](ColoredBallController* c) { return static_cast<const BallBaseController*>(c) == ball; });
    if (contacts.size() != before) UpdateDisplay();
}

}  // namespace morvessa
