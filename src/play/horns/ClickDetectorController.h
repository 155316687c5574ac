#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/input/PointerHandler.h"
#include "core/Enumerations.h"
#include "play/level/ILevelInput.h"

namespace engine {
class GameObject;
}

namespace morvessa {

class DrawAimerController;
class GenericHornController;
class HornSpawnerController;

// The consumable placer as the shot input sees it: a preview that follows
// the finger and the placement on release.
class IConsumablePlacer {
public:
    virtual ~IConsumablePlacer() = default;
    virtual void ShowPreview(ConsumableType type, engine::Vec2 worldPosition) = 0;
    virtual void MovePreview(engine::Vec2 worldPosition) = 0;
    virtual void HidePreview() = 0;
    virtual void SpawnConsumable(ConsumableType type, engine::Vec2 worldPosition) = 0;
};

// The playfield's touches: a press aims (or places a consumable, or is a
// special horn's second-tap press), the completed tap fires (or places, or
// is the second tap). Tutorials and aids restrict touches to a rectangle
// and may replace the release point once.
class ClickDetectorController : public engine::Component, public engine::IPointerHandler, public ILevelInput {
public:
    // A consumable was placed.
    static inline engine::Event<> OnConsumableSpawned;

    // ---- settings ----
    HornSpawnerController* hornSpawner = nullptr;
    DrawAimerController* aimer = nullptr;
    IConsumablePlacer* consumableSpawner = nullptr;
    engine::GameObject* illumination = nullptr;

    // ---- state ----
    bool isTouching = false;
    std::optional<ConsumableType> selectedConsumable;
    GenericHornController* lastHorn = nullptr;
    engine::Rect clickBound{};
    bool clickBoundActive = false;
    std::optional<engine::Vec2> fakeClick;
    bool paused = false;
    // Dragging an aim back below the launcher calls it off (the desktop's
    // way out of a shot the player no longer wants).
    bool cancelBelowLauncher = true;

    // ---- moments ----
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    // ---- pointer (screen and world positions come with the event) ----
    void OnPointerDown(const engine::PointerEventData& event) override;
    void OnPointerDrag(const engine::PointerEventData& event) override;
    void OnPointerUp(const engine::PointerEventData& event) override;
    void OnPointerClick(const engine::PointerEventData& event) override;
    void OnPointerCancel(const engine::PointerEventData& event) override;
    // The same three moments by world position (what the events end in).
    void Press(engine::Vec2 world);
    void Lift();
    void Release(engine::Vec2 world);
    // The press ends without a shot or a placement.
    void CancelAim();

    // ---- ILevelInput ----
    void Pause() override;
    void Resume() override;

    // ---- masks ----
    void Mask(engine::Vec2 center, engine::Vec2 size, bool setFakeClick);
    void MaskAll();
    void UnMask();
    bool InBounds(engine::Vec2 point) const;
    void SetFakeClick(engine::Vec2 position) { fakeClick = position; }
    void CancelFakeClick() { fakeClick.reset(); }

    // ---- handlers ----
    void SelectedConsumable(ConsumableType type);
    void DeselectedConsumable();
    void HornSpawned(GenericHornController* horn);
    void HornUnlocked(GenericHornController* horn);

    // The finger's world position as last seen.
    engine::Vec2 pointerWorld() const { return pointerWorld_; }

private:
    bool IsSpecial(GenericHornController* horn) const;
    bool BelowLauncher(engine::Vec2 world) const;
    engine::Vec2 pointerWorld_{};
    bool listening_ = false;
};

}  // namespace morvessa
