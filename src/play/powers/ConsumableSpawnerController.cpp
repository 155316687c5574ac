#include "play/powers/ConsumableSpawnerController.h"

#include <algorithm>
#include <vector>

#include "content/SpriteProvider.h"
#include "core/GlobalState.h"
#include "core/LogUtil.h"
#include "core/MyTags.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/data/Templates.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "play/balls/BallBaseController.h"
#include "play/balls/BallBurstEffect.h"
#include "play/horns/HornController.h"
#include "play/powers/HabilityStatsProvider.h"

namespace morvessa {

// ---- preview -------------------------------------------------------------------

void ConsumablePreviewController::Show(ConsumableType type) {
    if (!spriteRenderer) spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    if (!spriteRenderer) {
        spriteRenderer = gameObject()->AddComponent<engine::SpriteRenderer>();
        spriteRenderer->sortingOrder = 20;
        spriteRenderer->color = {1.f, 1.f, 1.f, 0.8f};
    }
    if (!loaded || consumable != type) spriteRenderer->sprite = SpriteProvider::GetConsumableSprite(type);
    consumable = type;
    loaded = true;
}

// ---- placer --------------------------------------------------------------------

ConsumablePreviewController* ConsumableSpawnerController::Preview() {
    if (preview) return preview;
    engine::GameObject* object = gameObject()->scene().CreateObject("ConsumablePreview", gameObject());
    object->transform().localScale = {0.9f, 0.9f};
    // The reach of the blast, drawn under the bomb.
    engine::GameObject* ring = gameObject()->scene().CreateObject("BlastReach", object);
    const float reach = 2.f * HabilityStatsProvider::GetBombRadius() / 0.9f;
    ring->transform().localScale = {reach, reach};
    auto* disc = ring->AddComponent<engine::SpriteRenderer>(engine::SpriteSheets::Get("player_sprites", "ball_white"));
    disc->color = {1.f, 0.45f, 0.3f, 0.22f};
    disc->sortingOrder = 19;
    preview = object->AddComponent<ConsumablePreviewController>();
    object->SetActive(false);
    return preview;
}

void ConsumableSpawnerController::ShowConsumable(ConsumableType type) {
    consumable = type;
    showPreview = true;
    ConsumablePreviewController* shown = Preview();
    shown->gameObject()->SetActive(true);
    shown->Show(type);
}

void ConsumableSpawnerController::Move(engine::Vec2 position) {
    transform().SetPosition({std::clamp(position.x, minClampX, maxClampX), std::clamp(position.y, minClampY, maxClampY)});
}

void ConsumableSpawnerController::HidePreview() {
    showPreview = false;
    if (preview) preview->gameObject()->SetActive(false);
}

void ConsumableSpawnerController::Cancel() {
    consumable.reset();
    HidePreview();
}

void ConsumableSpawnerController::ShowPreview(ConsumableType type, engine::Vec2 worldPosition) {
    Move(worldPosition);
    ShowConsumable(type);
}

void ConsumableSpawnerController::SpawnConsumable(ConsumableType type, engine::Vec2 /*worldPosition*/) {
    // The bomb goes where the preview was last seen, not where the finger
    // lifted: what the player saw is what they get.
    if (!consumable) consumable = type;
    SpawnConsumable();
}

engine::GameObject* ConsumableSpawnerController::SpawnConsumable() {
    if (!consumable) {
        LogUtil::Error("Not consumable selected");
        return nullptr;
    }
    const engine::Vec2 at = transform().position();
    engine::GameObject* bomb = nullptr;
    if (!bombTemplate.empty()) {
        if (auto* templates = engine().GetSystem<engine::Templates>()) {
            auto made = templates->Instantiate(bombTemplate, at, nullptr, gameObject()->scene());
            if (made) bomb = made.value();
            else LogUtil::Error("Bomb: " + made.ErrorText());
        }
    }
    if (!bomb) {
        bomb = gameObject()->scene().CreateObject("Bomb");
        bomb->transform().SetPosition(at);
        auto* body = bomb->AddComponent<engine::SpriteRenderer>(SpriteProvider::GetConsumableSprite(ConsumableType::BOMB));
        body->sortingOrder = 6;
        bomb->AddComponent<ConsumableBombController>();
    }
    bomb->transform().SetRotation(0.f);
    consumable.reset();
    HidePreview();
    return bomb;
}

// ---- bomb ------------------------------------------------------------------------

BombBlast& ConsumableBombBlast() {
    static BombBlast blast = [](engine::Engine& engine, engine::Vec2 here, float radius) {
        std::vector<engine::Collider2D*> found = engine::Physics2D::OverlapCircleAll(engine, here, radius);
        std::stable_sort(found.begin(), found.end(), [&](engine::Collider2D* a, engine::Collider2D* b) {
            return engine::Vec2::Distance(a->transform().position(), here) <
                   engine::Vec2::Distance(b->transform().position(), here);
        });
        std::vector<engine::GameObject*> handled;
        std::int32_t k = 0;
        for (engine::Collider2D* collider : found) {
            engine::GameObject* object = collider->gameObject();
            if (!object || object->IsDestroyed()) continue;
            if (MyTags::IsBall(object->tag)) {
                auto* ball = object->GetComponentInParent<BallBaseController>();
                if (!ball || std::find(handled.begin(), handled.end(), ball->gameObject()) != handled.end()) continue;
                handled.push_back(ball->gameObject());
                ball->Die(true, GlobalState::simultaneousBallBreakElapsed * static_cast<float>(k));
                ++k;
            } else if (MyTags::IsExplodableBar(object->tag)) {
                if (std::find(handled.begin(), handled.end(), object) != handled.end()) continue;
                handled.push_back(object);
                if (GenericHornController::hooks().explodeBar) GenericHornController::hooks().explodeBar(*object);
            }
        }
        return k;
    };
    return blast;
}

void ConsumableBombController::Start() { Delay(delay, [this] { Explode(); }); }

void ConsumableBombController::Explode() {
    const float radius = HabilityStatsProvider::GetBombRadius();
    transform().localScale = transform().localScale * radius;
    if (ConsumableBombBlast()) count = ConsumableBombBlast()(engine(), transform().position(), radius);
    BallBurstEffect::Create(engine(), transform().position(), radius * 1.5f, {1.f, 0.55f, 0.3f, 1.f});
    gameObject()->Destroy();
}

}  // namespace morvessa
