/*
 * Runs the plain ball, which can carry a gift and can split in two. Awake finds the gift child,
 * Refresh brings the sprite and the gift in line with the fields, and Explode lets an earned gift
 * go before the ball's destroy animation. InvalidHit makes a second ball from a template and
 * announces it through OnGenerate.
 */
#include "play/balls/BallController.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "play/balls/BallEffects.h"
#include "play/balls/ColorProvider.h"
#include "play/balls/GiftController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/data/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "content/SpriteProvider.h"
#include "persistence/LocalStorage.h"

namespace morvessa {

void BallController::Awake() {
    giftController = gameObject()->GetComponentInChildren<GiftController>(true);
    ColoredBallController::Awake();
}

void BallController::Start() {
    ColoredBallController::Start();
    // Set after the base Start, so a "ballType" from the template does not last.
    type = BallType::NORMAL;
}

void BallController::SetUp(const BallSettings& settings, float newScale) {
    ColoredBallController::SetUp(settings, newScale);
    if (hasGift && gift.has_value()) gift = settings.gift;
}

void BallController::Refresh() {
    ColoredBallController::Refresh();
    // A vulnerable ball takes the ordinary sprite even with the color-blindness setting on.
    if (image) {
        // Colour-blind players tell the colors apart by the shape each one carries.
        image->sprite = !vulnerable && LocalStorage::GetSetting(SettingType::COLOR_BLINDNESS)
                            ? SpriteProvider::GetColorblindBallSprite(color)
                            : SpriteProvider::GetBallSprite(color, vulnerable);
    }
    if (!giftController) return;
    if (hasGift && gift) {
        giftController->gameObject()->SetActive(true);
        giftController->SetUp(*gift);
    } else {
        giftController->gameObject()->SetActive(false);
    }
}

void BallController::Explode(bool positiveAction) {
    ColoredBallController::Explode(positiveAction);
    // Without a positive action the gift stays attached and goes down with the ball.
    if (positiveAction && hasGift && gift && giftController && !giftController->isDetached) {
        GiftController* released = giftController;
        // The gift leaves the ball: it must not go down with it.
        giftController = nullptr;
        // The pointer is already cleared, so a later Refresh or RemoveGift cannot switch off the
        // released gift.
        released->Detach();
    }
    StartDestroyAnimation();
}

void BallController::CreateDestroyExplosion() {
    ColoredBallController::CreateDestroyExplosion();
    const float effectScale = scale * 0.5f;
    BallEffects::Spawn(*this, explosionEffect, transform().position(), {effectScale, effectScale},
                       ColorProvider::GetRGBColor(color));
}

// Splits the ball. Everything that can fail comes before this ball is changed, so a failed split
// leaves it as it was and raises no event.
void BallController::InvalidHit() {
    if (inmune) return;
    auto* templates = engine().GetSystem<engine::Templates>();
    if (!templates) {
        spdlog::error("a ball cannot split without the template system");
        return;
    }
    const int angle = engine().random().Range(0, 360);
    const float radians = static_cast<float>(angle) * engine::kDegToRad;
    const engine::Vec2 direction{std::cos(radians), std::sin(radians)};
    // A small push in a random direction keeps the two from sharing one center: at scale 2 and 90
    // degrees the copy sits 0.12 higher.
    const engine::Vec2 at = transform().position() + direction * scale * 0.06f;

    engine::GameObject* parentObject = transform().parent() ? &transform().parent()->gameObject() : nullptr;
    auto made = templates->Instantiate(copyTemplate, at, parentObject, gameObject()->scene());
    if (!made) {
        spdlog::error("ball split: {}", made.ErrorText());
        return;
    }
    engine::GameObject* copyObject = made.value();
    copyObject->transform().SetRotation(0.f);
    auto* copy = copyObject->GetComponent<BallController>();
    if (!copy) {
        spdlog::error("ball split: template \"{}\" holds no plain ball", copyTemplate);
        copyObject->Destroy();
        return;
    }
    copy->SetUp(BallSettings(BallType::NORMAL, color, std::nullopt), scale);
    // Clears a gift that the template may have brought, so splitting cannot multiply gifts.
    copy->RemoveGift();

    // Both balls regrow from half size, at scale 2 from 1 to 2. They are immune for those 0.3
    // seconds, so another call meanwhile does not split them again.
    AnimateSize(scale * 0.5f, scale, 0.3f, BallEase::OutCubic);
    copy->AnimateSize(scale * 0.5f, scale, 0.3f, BallEase::OutCubic);
    FireOnGenerate(this, {copy});
}

void BallController::RemoveGift() {
    hasGift = false;
    gift.reset();
    if (giftController) giftController->gameObject()->SetActive(false);
}

}  // namespace morvessa
