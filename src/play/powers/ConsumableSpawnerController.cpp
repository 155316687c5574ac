/*
 * Shows a preview of the selected consumable and leaves a bomb where it stood. The placer's own
 * transform is the shared position: Move clamps and sets it, the preview follows as its child, and
 * SpawnConsumable reads it back. The optional consumable marks that something is waiting to be
 * placed, and both placing and Cancel clear it.
 */
#include "play/powers/ConsumableSpawnerController.h"

#include <algorithm>

#include "content/SpriteProvider.h"
#include "core/LogUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/data/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "play/balls/Blasts.h"
#include "play/powers/HabilityStatsProvider.h"

namespace morvessa {

// ---- preview -------------------------------------------------------------------

void ConsumablePreviewController::Show(ConsumableType type) {
    // A renderer already on the object keeps its own color and order. One made here is slightly
    // see-through and sorted at 20.
    if (!spriteRenderer) spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    if (!spriteRenderer) {
        spriteRenderer = gameObject()->AddComponent<engine::SpriteRenderer>();
        spriteRenderer->sortingOrder = 20;
        spriteRenderer->color = {1.f, 1.f, 1.f, 0.8f};
    }
    // The sprite is fetched only on the first show or when the type changes, so repeated calls for
    // the same type cost little.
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
    // Twice the radius gives the diameter, and dividing by 0.9 cancels the parent's scale. For a
    // radius of 0.9 the local scale is 2 and the world scale 1.8. The radius is read once, when
    // the preview is built.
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
    // With the default bounds, a finger at (3.5, -4) puts the placer at (2.9, -3.4).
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
    // Moved first, so the preview does not appear at its former place.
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
    // With no template name, no Templates system or a failed instantiation, bomb stays null and a
    // bare object is made below, so a placement still yields a bomb.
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
    }
    // What the player placed stays in sight until it goes off.
    if (!bomb->GetComponentInChildren<engine::SpriteRenderer>(true)) {
        engine::GameObject* look = gameObject()->scene().CreateObject("Body", bomb);
        look->transform().localScale = {0.9f, 0.9f};
        look->AddComponent<engine::SpriteRenderer>(SpriteProvider::GetConsumableSprite(ConsumableType::BOMB))->sortingOrder = 6;
    }
    // Added only when the template did not bring one, so the bomb does not get a second blast.
    if (!bomb->GetComponent<Explosion>()) bomb->AddComponent<Explosion>();
    bomb->transform().SetRotation(0.f);
    // A second call without a new selection now logs an error and returns null.
    consumable.reset();
    HidePreview();
    return bomb;
}

}  // namespace morvessa
