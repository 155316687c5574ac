#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "core/Enumerations.h"
#include "play/horns/ClickDetectorController.h"

namespace engine {
class SpriteRenderer;
}

namespace morvessa {

// Shows the consumable being placed under the finger.
class ConsumablePreviewController : public engine::Component {
public:
    bool loaded = false;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    std::optional<ConsumableType> consumable;

    void Show(ConsumableType type);
};

// The placing hand of the bomb: its preview follows the finger over the
// playfield (kept inside the clamp bounds) and the released tap leaves the
// bomb there.
class ConsumableSpawnerController : public engine::Component, public IConsumablePlacer {
public:
    // Child with a ConsumablePreviewController; made at the first use when null.
    ConsumablePreviewController* preview = nullptr;
    // The bomb: an object with the bomb blast (Explosion).
    std::string bombTemplate = "Prefabs/Explosion";
    bool showPreview = false;
    std::optional<ConsumableType> consumable;
    float minClampX = -2.9f;
    float maxClampX = 2.9f;
    float minClampY = -3.4f;
    float maxClampY = 5.2f;

    void ShowConsumable(ConsumableType type);
    void Move(engine::Vec2 position);
    // The bomb at the placer's position; null when nothing was selected.
    engine::GameObject* SpawnConsumable();
    void HidePreview() override;
    void Cancel();

    // ---- what the shot input calls ----
    void ShowPreview(ConsumableType type, engine::Vec2 worldPosition) override;
    void MovePreview(engine::Vec2 worldPosition) override { Move(worldPosition); }
    void SpawnConsumable(ConsumableType type, engine::Vec2 worldPosition) override;

private:
    ConsumablePreviewController* Preview();
};

}  // namespace morvessa
