/*
 * Turns pointer events into aiming, shots, consumable placement and second taps for special horns.
 * Press starts a touch, FixedUpdate makes the aim or preview follow the last pointer position,
 * Lift hides them and Release carries out the action. Each step picks its branch in the same
 * order: a selected consumable comes first, and a special horn still in lastHorn goes before a new
 * shot in Press and Release. The horn events keep lastHorn current, and the mask rectangle and
 * pause flag can block input.
 */
#include "play/horns/ClickDetectorController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "play/horns/DrawAimerController.h"
#include "play/horns/HornController.h"
#include "play/horns/HornSpawnerController.h"

namespace morvessa {

void ClickDetectorController::OnEnable() {
    // Guards against subscribing twice, which would handle each horn event twice.
    if (listening_) return;
    listening_ = true;
    if (auto* input = engine().GetSystem<engine::Input>()) input->AddPointerHandler(this);
    // The handlers are registered under this object, which is the key OnDisable uses to remove
    // them.
    GenericHornController::OnHornSpawned.Add([this](GenericHornController* horn) { HornSpawned(horn); }, this);
    GenericHornController::OnHornUnlocked.Add([this](GenericHornController* horn) { HornUnlocked(horn); }, this);
    // A horn that never releases the launcher (a multiple horn's child) must
    // not be remembered past its life.
    GenericHornController::OnHornDestroyed.Add([this](GenericHornController* horn) { HornUnlocked(horn); }, this);
}

void ClickDetectorController::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    if (auto* input = engine().GetSystem<engine::Input>()) input->RemovePointerHandler(this);
    GenericHornController::OnHornSpawned.RemoveAll(this);
    GenericHornController::OnHornUnlocked.RemoveAll(this);
    GenericHornController::OnHornDestroyed.RemoveAll(this);
    // A horn destroyed with the scene must not be remembered.
    lastHorn = nullptr;
}

// The callers cast the horn to SpecialHornController without a check, so a horn that answers true
// here must be of that class.
bool ClickDetectorController::IsSpecial(GenericHornController* horn) const { return horn && horn->IsSpecial(); }

// ---- pointer events ---------------------------------------------------------

void ClickDetectorController::OnPointerDown(const engine::PointerEventData& event) { Press(event.worldPosition); }

void ClickDetectorController::OnPointerDrag(const engine::PointerEventData& event) {
    pointerWorld_ = event.worldPosition;
    // Only an aim that started above the launcher can be dragged back below it.
    if (cancelBelowLauncher && isTouching && !selectedConsumable && !paused && BelowLauncher(event.worldPosition) &&
        !BelowLauncher(event.pressWorldPosition))
        CancelAim();
}

void ClickDetectorController::OnPointerCancel(const engine::PointerEventData& event) {
    pointerWorld_ = event.worldPosition;
    CancelAim();
}

bool ClickDetectorController::BelowLauncher(engine::Vec2 world) const {
    // Without an aimer nothing counts as below, so a drag then never cancels the aim.
    return aimer && world.y < aimer->transform().position().y;
}

void ClickDetectorController::OnPointerUp(const engine::PointerEventData& event) {
    pointerWorld_ = event.worldPosition;
    Lift();
}

void ClickDetectorController::OnPointerClick(const engine::PointerEventData& event) { Release(event.worldPosition); }

// ---- the touch cycle ----------------------------------------------------------

void ClickDetectorController::Press(engine::Vec2 world) {
    pointerWorld_ = world;
    if (paused || !InBounds(world)) return;
    if (selectedConsumable) {
        isTouching = true;
        if (consumableSpawner) consumableSpawner->ShowPreview(*selectedConsumable, world);
        // The highlight goes off while the preview is shown; CancelAim turns it back on because
        // the consumable is still selected.
        if (illumination) illumination->SetActive(false);
    } else if (IsSpecial(lastHorn)) {
        // The touch flag is left alone here: this press belongs to the horn in flight and shows no
        // aim line.
        static_cast<SpecialHornController*>(lastHorn)->SecondClickPre(world);
    } else {
        isTouching = true;
        if (aimer) {
            aimer->Show();
            aimer->SetAim(world, hornSpawner && hornSpawner->CurrentIsBouncy());
        }
    }
}

// Follows the stored position, so the aim is also updated while the finger rests and sends no drag
// events.
void ClickDetectorController::FixedUpdate() {
    if (paused || !isTouching) return;
    if (selectedConsumable) {
        if (consumableSpawner) consumableSpawner->MovePreview(pointerWorld_);
    } else if (aimer) {
        aimer->SetAim(pointerWorld_, hornSpawner && hornSpawner->CurrentIsBouncy());
    }
}

// Only hides the visuals; the touch flag stays set because Release needs it to allow a shot.
void ClickDetectorController::Lift() {
    if (paused) return;
    if (selectedConsumable) {
        if (consumableSpawner) consumableSpawner->HidePreview();
    } else if (aimer) {
        aimer->Hide();
    }
}

void ClickDetectorController::Release(engine::Vec2 world) {
    pointerWorld_ = world;
    if (paused) return;
    if (!InBounds(world)) {
        // Let go outside the allowed spot: no shot, and the touch is over
        // (left set, the aim line would follow a finger that is gone).
        isTouching = false;
        return;
    }
    if (selectedConsumable) {
        // A consumable lands at the real point and does not use up a fake click.
        if (consumableSpawner) consumableSpawner->SpawnConsumable(*selectedConsumable, world);
        // Tested before the touch flag, because a special horn's press does not set it.
        OnConsumableSpawned.Raise();
    } else if (IsSpecial(lastHorn)) {
        // A fake click replaces the release point once and is cleared before the horn acts on it.
        const engine::Vec2 target = fakeClick.value_or(world);
        fakeClick.reset();
        static_cast<SpecialHornController*>(lastHorn)->SecondClick(target);
    } else if (isTouching) {
        // Needs a press that began an aim, so a release on its own fires nothing.
        const engine::Vec2 target = fakeClick.value_or(world);
        fakeClick.reset();
        if (hornSpawner) hornSpawner->Spawn(target);
    }
    isTouching = false;
}

void ClickDetectorController::CancelAim() {
    // A special horn's press passes through here without effect, since it never set the flag.
    if (!isTouching || paused) return;
    isTouching = false;
    if (selectedConsumable) {
        if (consumableSpawner) consumableSpawner->HidePreview();
        if (illumination) illumination->SetActive(true);
    } else if (aimer) {
        aimer->Hide();
    }
}

// ---- level ------------------------------------------------------------------

void ClickDetectorController::Pause() {
    paused = true;
    if (aimer) aimer->Hide();
    if (consumableSpawner) consumableSpawner->HidePreview();
}

void ClickDetectorController::Resume() { paused = false; }

// ---- masks -------------------------------------------------------------------

void ClickDetectorController::Mask(engine::Vec2 center, engine::Vec2 size, bool setFakeClick) {
    // Converts a center and size to a corner: center (1, 2) with size (2, 4) gives the corner (0,
    // 0).
    clickBound = {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
    clickBoundActive = true;
    // Passing false leaves an earlier fake click in place.
    if (setFakeClick) fakeClick = center;
}

void ClickDetectorController::MaskAll() {
    Mask({0.f, 0.f}, {0.f, 0.f}, false);
}

// Lifts the rectangle only; a fake click still waiting is kept.
void ClickDetectorController::UnMask() { clickBoundActive = false; }

bool ClickDetectorController::InBounds(engine::Vec2 point) const {
    if (!clickBoundActive) return true;
    // A zero-sized rectangle holds nothing (MaskAll blocks every touch).
    if (clickBound.w <= 0.f || clickBound.h <= 0.f) return false;
    // The edges belong to the rectangle.
    return point.x >= clickBound.x && point.x <= clickBound.x + clickBound.w && point.y >= clickBound.y &&
           point.y <= clickBound.y + clickBound.h;
}

// ---- handlers ---------------------------------------------------------------

void ClickDetectorController::SelectedConsumable(ConsumableType type) {
    selectedConsumable = type;
    if (illumination) illumination->SetActive(true);
}

void ClickDetectorController::DeselectedConsumable() {
    selectedConsumable.reset();
    if (illumination) illumination->SetActive(false);
}

// The newest horn replaces the one before, even if that one has not been unlocked.
void ClickDetectorController::HornSpawned(GenericHornController* horn) { lastHorn = horn; }

void ClickDetectorController::HornUnlocked(GenericHornController* horn) {
    // The comparison matters: an older horn that unlocks or is destroyed late must not clear a
    // newer one.
    if (lastHorn == horn) lastHorn = nullptr;
}

}  // namespace morvessa
