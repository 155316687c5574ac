/*
 * Burns a blinking fuse, then blows up the surroundings and removes the object. A touch by a ball
 * of the same color calls Ignite, whose routine ends in ShowExplosion and, 0.1 seconds later,
 * KillAround. The flags igniting_ and hasExploded are not cleared here, so the fuse burns once.
 * Die goes straight to the blast without killing.
 */
#include "play/balls/RoughBallController.h"

#include <memory>
#include <numeric>

#include "core/MyColors.h"
#include "core/MyTags.h"
#include "content/SpriteProvider.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "play/balls/BallController.h"
#include "play/balls/BallEffects.h"
#include "play/balls/BlastReach.h"
#include "play/balls/ColorProvider.h"

namespace morvessa {

void RoughBallGlowController::Awake() { sprite = gameObject()->GetComponent<engine::SpriteRenderer>(); }

void RoughBallGlowController::SetColor(BallColor color) {
    if (sprite) sprite->color = MyColors::GetColor(color);
}

void RoughBallGlowController::SetVisible(bool visible) {
    if (sprite) sprite->SetEnabled(visible);
}

bool RoughBallGlowController::IsVisible() const { return sprite && sprite->enabled(); }

void RoughBallController::Awake() {
    // Only empty pointers are looked up, so parts assigned beforehand are kept.
    if (!image) image = gameObject()->GetComponent<engine::SpriteRenderer>();
    if (!text) text = gameObject()->GetComponentInChildren<engine::TextMesh>(true);
    if (!glow) glow = gameObject()->GetComponentInChildren<RoughBallGlowController>(true);
}

void RoughBallController::Start() {
    if (text) text->text = "x" + std::to_string(multiplier);
    if (glow) {
        glow->SetColor(color);
        glow->SetVisible(false);
    }
    if (image) image->sprite = SpriteProvider::GetRoughBallSprite(color);
}

void RoughBallController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (hasExploded || igniting_ || !collision.gameObject || collision.otherTag != MyTags::BALL) return;
    auto* ball = collision.gameObject->GetComponent<BallController>();
    if (ball && ball->color == color) Ignite();
}

void RoughBallController::Ignite() {
    if (hasExploded || igniting_) return;
    igniting_ = true;
    // The steps are measured from the ignition, not chained one after the
    // other, so the fuse lasts one second whatever the frame length.
    const float total = std::accumulate(steps.begin(), steps.end(), 0.f);
    // The routine runs on after Ignite returns, and its lambda is not mutable, so its progress
    // lives in shared values.
    auto elapsed = std::make_shared<float>(0.f);
    auto step = std::make_shared<std::size_t>(0);
    auto deadline = std::make_shared<float>(0.f);
    if (glow) glow->SetVisible(true);
    *deadline = total > 0.f ? steps[0] / total : 0.f;
    // The default steps add up to 64, so the first deadline is 10 / 64 = 0.156 s, and a step of 5
    // adds 0.078 s.
    StartRoutine([this, total, elapsed, step, deadline](float dt) {
        *elapsed += dt;
        // A loop, because one long frame can pass several deadlines: 0.4 s passes 0.156 and 0.313
        // and leaves step at 2, with the glow on. If the steps add up to zero, all of them pass at
        // once.
        while (*step < steps.size() && *elapsed >= *deadline) {
            ++*step;
            if (*step < steps.size()) {
                if (glow) glow->SetVisible(*step % 2 == 0);
                *deadline += total > 0.f ? steps[*step] / total : 0.f;
            }
        }
        if (*step < steps.size()) return false;
        ShowExplosion();
        Delay(0.1f, [this] { KillAround(); });
        return true;
    });
}

// Hides the parts but keeps the object, whose position and color KillAround still needs.
void RoughBallController::ShowExplosion() {
    hasExploded = true;
    BallEffects::Spawn(*this, explosionEffect, transform().position(), {explosionRadius, explosionRadius},
                       ColorProvider::GetRGBColor(color));
    if (image) image->color = image->color.WithAlpha(0.f);
    if (glow) glow->SetVisible(false);
    if (text) text->SetEnabled(false);
}

void RoughBallController::KillAround() {
    const BlastReach reach = BlastReach::Find(engine(), transform().position(), explosionRadius, gameObject());
    std::int32_t count = 0;
    for (BallBaseController* ball : reach.balls) {
        auto* plain = dynamic_cast<BallController*>(ball);
        // Balls of other classes, and those this color may not kill, are left alone and not
        // counted.
        if (!plain || !plain->CanBeKilled(color)) continue;
        plain->Die(true);
        ++count;
    }
    reach.ExplodeBars();
    // Raised even when the count is 0; broken bars are not part of it.
    OnExploded.Raise(count);
    gameObject()->Destroy();
}

void RoughBallController::Die() {
    // A blast already shown is not spawned a second time.
    if (!hasExploded) ShowExplosion();
    gameObject()->Destroy();
}

}  // namespace morvessa
