/*
 * Runs a level's opening help from stopped time to the player's last tap. FirstFrame sends
 * STOP_TIME, sets up the masks and schedules the dialog; closing the dialog sends RESUME_TIME.
 * Without a mandatory click the focus is hidden at that point. With one, and with a button found,
 * the focus stays until ButtonTapped hides it. The button found in FirstFrame is shared by the
 * spot, the pointer and the tap listener.
 */
#include "play/level/LevelAlertController.h"

#include "content/LocalizationManager.h"
#include "core/EventManager.h"
#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/data/FieldList.h"
#include "engine/ui/UIButton.h"
#include "play/horns/ClickDetectorController.h"

namespace morvessa {

void LevelAlertController::DeclareFields(engine::FieldList<LevelAlertController>& f) {
    f.Add("position", &LevelAlertController::position, ParseHelpAlign);
    f.Add("textKey", &LevelAlertController::textKey);
    f.Add("delay", &LevelAlertController::delay).Min(0.f);
    f.Add("videoClip", &LevelAlertController::videoClip);
    f.Add("animationObject", &LevelAlertController::animationObject);
    f.Add("showMask", &LevelAlertController::showMask);
    f.Add("maskPosition", &LevelAlertController::maskPosition);
    f.Add("maskSize", &LevelAlertController::maskSize);
    f.Add("showSecondaryMask", &LevelAlertController::showSecondaryMask);
    f.Add("secondaryMaskPosition", &LevelAlertController::secondaryMaskPosition);
    f.Add("secondaryMaskSize", &LevelAlertController::secondaryMaskSize);
    f.Add("giveHability", &LevelAlertController::giveHability);
    f.Add("hability", &LevelAlertController::hability, ParseHabilityType);
    f.Add("giveConsumable", &LevelAlertController::giveConsumable);
    f.Add("consumable", &LevelAlertController::consumable, ParseConsumableType);
    f.Add("overrideSecondaryMask", &LevelAlertController::overrideSecondaryMask);
    f.Add("mandatoryClick", &LevelAlertController::mandatoryClick);
}

const char* LevelAlertController::ButtonTag(ConsumableType type) {
    switch (type) {
        case ConsumableType::STOP_TIME: return MyTags::CONSUMABLE_TIME;
        case ConsumableType::BOMB: return MyTags::CONSUMABLE_BOMB;
        case ConsumableType::RAINBOW: return MyTags::CONSUMABLE_RAINBOW;
        // AIM has no case of its own and lands here, as does any type not listed above.
        default: return MyTags::CONSUMABLE_AIM;
    }
}

void LevelAlertController::Awake() {
    if (giveHability) GiveHability(hability);
}

void LevelAlertController::FirstFrame() {
    AidController::FirstFrame();
    text = LocalizationManager::GetLocalizedValue(textKey);
    if (giveConsumable) RefreshConsumablePanel(consumable);
    // Looked up even when no consumable is given, because the spot and the mandatory click need
    // the button as well. The result may be null, which later steps check.
    consumableButton = gameObject()->scene().FindWithTag(ButtonTag(consumable));
    EventManager::TriggerEvent(engine(), EventManager::STOP_TIME);
    if (showMask) {
        if (clickController) clickController->MaskAll();
        if (mask) {
            mask->Mask(maskPosition, maskSize, 0.f);
            mask->Show(true);
        }
        // The override wins over showSecondaryMask: the spot is then placed on the button itself
        // instead of at the template's coordinates.
        if (overrideSecondaryMask) {
            Delay(kSecondaryMaskDelay, [this] { ConsumableSpot(); }, engine::TimeDomain::Real);
        } else if (showSecondaryMask && mask) {
            mask->SecondaryMask(secondaryMaskPosition, secondaryMaskSize, 0.f);
        }
    } else if (mask) {
        mask->Hide(false);
    }
    // The settings are read when the delay ends, not when it is scheduled. The wait counts real
    // time, so it does not depend on the game clock.
    Delay(delay, [this] {
        AidDialog dialog;
        dialog.text = text;
        dialog.align = position;
        // The dialog brings its own veil only when the mask is not in use, so the two are not
        // asked for together.
        dialog.showVeil = !showMask;
        dialog.showButton = true;
        dialog.videoClip = videoClip;
        dialog.animationObject = animationObject;
        dialog.positiveAction = [this] { CloseDialogAction(); };
        if (hooks().showDialog) hooks().showDialog(engine(), dialog);
    }, engine::TimeDomain::Real);
}

void LevelAlertController::ConsumableSpot() {
    if (!consumableButton || !mask) return;
    mask->SecondaryMask(FocusPointOf(*consumableButton), kButtonSpot, 0.f);
    if (!mandatoryClick) return;
    auto* button = consumableButton->GetComponentInChildren<engine::UIButton>(true);
    if (!button) return;
    button->interactable = true;
    listened_ = button;
    // Registered under this object as owner, so that ButtonTapped can remove this listener and
    // leave the button's others in place.
    button->onClick.Add([this] { ButtonTapped(); }, this);
}

void LevelAlertController::ButtonTapped() {
    // Removed on the first tap; otherwise each later use of the consumable would hide the focus
    // again.
    if (listened_) listened_->onClick.RemoveAll(this);
    listened_ = nullptr;
    HideFocus(true);
}

void LevelAlertController::CloseDialogAction() {
    AidController::CloseDialogAction();
    if (clickController) clickController->UnMask();
    EventManager::TriggerEvent(engine(), EventManager::RESUME_TIME);
    if (mandatoryClick && consumableButton) {
        if (pointer) pointer->ShowAt(FocusPointOf(*consumableButton));
        // Returns with the focus still showing, because hiding it is now left to ButtonTapped.
        // Time has already been resumed by then.
        return;
    }
    HideFocus(true);
}

}  // namespace morvessa
