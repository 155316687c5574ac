#include "play/balls/GiftController.h"

#include "play/balls/MoveTowards.h"
#include "play/balls/SpecialBalls.h"
#include "play/level/TimerController.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "core/MyTags.h"
#include "content/SpriteProvider.h"

namespace morvessa {

void GiftController::Awake() {
    spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    circleCollider = gameObject()->GetComponent<engine::CircleCollider2D>();
}

void GiftController::SetUp(const GiftData& newGift) {
    gift = newGift;
    if (spriteRenderer) {
        spriteRenderer->sprite = SpriteProvider::GetGiftSprite(newGift.type, newGift.color, newGift.power, newGift.currency);
        spriteRenderer->SetEnabled(true);
    }
}

void GiftController::Detach() {
    if (isDetached) return;
    isDetached = true;
    gameObject()->SetActive(true);
    transform().SetParent(nullptr, true);

    // A body of its own, so the capture zone (a static trigger) sees it: a
    // trigger pair needs a dynamic body on one side.
    auto* body = gameObject()->GetComponent<engine::Rigidbody2D>();
    if (!body) body = gameObject()->AddComponent<engine::Rigidbody2D>();
    body->bodyType = engine::BodyType::Dynamic;
    body->gravityScale = 0.f;
    body->fixedRotation = true;
    if (circleCollider) {
        circleCollider->isTrigger = true;
        circleCollider->SetEnabled(true);
    }

    if (gift && gift->type == GiftType::POWER) {
        if (gift->power != PowerType::MORE_TIME) return;  // other powers stay where they are
        TimerController* timer = TimerController::Instance(engine());
        if (!timer) {
            gameObject()->Destroy();
            return;
        }
        // The endless trial counts up: the gift takes time off the elapsed
        // count. A count-down gets the seconds as the gift reaches it.
        if (timer->countUp) timer->AddTime(kMoreTimeSeconds);
        else timer->AddTime(static_cast<std::int32_t>(kMoreTimeSeconds));
        if (spriteRenderer) spriteRenderer->sortingOrder = kFlyingSortingOrder;
        gameObject()->AddComponent<MoveTowards>()->Follow(ClockBallController::kTimerPoint, kTimerFlightTime,
                                                          EaseMode::IN_OUT);
        return;
    }
    engine::GameObject* panel = gameObject()->scene().FindWithTag(MyTags::SCORE_PANEL);
    if (panel) {
        if (spriteRenderer) spriteRenderer->sortingOrder = kFlyingSortingOrder;
        const engine::Vec2 target = panel->transform().position();
        const float distance = engine::Vec2::Distance(transform().position(), target);
        gameObject()->AddComponent<MoveTowards>()->Follow(target, distance * kSecondsPerUnit, EaseMode::IN);
    } else {
        body->gravityScale = -1.f;
    }
}

}  // namespace morvessa
