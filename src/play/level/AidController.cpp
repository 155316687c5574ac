/*
 * Drives the in-level hints: a base that aims the veil, the hand and the shot input at one spot,
 * opens dialogs and locks buttons, and three aids that decide when to speak. The visible parts
 * come through hooks, each of which may be unset, so mask, pointer and clickController are tested
 * for null before use. FirstFrame, called from Start, fetches them, and the aids' overrides call
 * the base version before touching mask. The aids subscribe to static game events in OnEnable,
 * remove themselves by owner in OnDisable, and delay their dialogs through WhilePlaying.
 */
#include "play/level/AidController.h"

#include <algorithm>

#include "content/LocalizationManager.h"
#include "core/LogUtil.h"
#include "core/MyTags.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Installed.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "meta/InventoryModel.h"
#include "meta/TalvenHability.h"
#include "play/horns/ClickDetectorController.h"
#include "play/horns/HornController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/horns/NumHornsController.h"
#include "play/level/GameController.h"
#include "play/powers/ConsumablePanelController.h"
#include "play/powers/TurboController.h"

namespace morvessa {

std::optional<HelpAlign> ParseHelpAlign(std::string_view text) { return ParseEnum<HelpAlign>(text); }

AidController::Hooks& AidController::hooks() { return engine::Installed<Hooks>::Get(); }

// ---- base -----------------------------------------------------------------------

void AidController::Start() { FirstFrame(); }

void AidController::FirstFrame() {
    // The hook is given this aid and isUI, so the veil can match the units that FocusPointOf
    // returns for the same flag.
    if (hooks().createVeil) mask = hooks().createVeil(*this, isUI);
    clickController = gameObject()->scene().FindObjectOfType<ClickDetectorController>();
    if (hooks().createPointer) pointer = hooks().createPointer(*this, isUI);
    if (pointer) pointer->Hide();
}

// Veil and shot input get the same center and size, so the clear spot and the place that takes
// touches agree. Without showPointer the hand is left as it is, not hidden; a caller that wants it
// gone calls HideFocus first.
void AidController::ShowFocus(engine::Vec2 center, engine::Vec2 size, float angle, bool showPointer, bool fakeClick) {
    if (mask) {
        mask->Mask(center, size, angle);
        mask->Show(true);
    }
    if (clickController) clickController->Mask(center, size, fakeClick);
    if (showPointer && pointer) pointer->ShowAt(center);
}

void AidController::HideFocus(bool animated) {
    // A veil that is not shown is left alone, so no fade-out is started on it; the shot input is
    // unmasked in either case.
    if (mask && mask->IsShown()) mask->Hide(animated);
    if (clickController) clickController->UnMask();
    if (pointer) pointer->Hide();
}

// The base only logs. Overrides do the real work, such as clearing the focus or moving a script to
// its next step.
void AidController::CloseDialogAction() { LogUtil::Log("Close dialog"); }

void AidController::ShowDialog(const std::string& text, bool showVeil, bool showButton, HelpAlign align,
                               const std::string& clip, const std::string& animationObject, const std::string& strArg,
                               float okDelay) {
    AidDialog dialog;
    dialog.text = LocalizationManager::GetLocalizedValue(text);
    if (!strArg.empty()) {
        // Only the first "{0}" is filled, and 3 is its length: "Wait {0} s" with "5" becomes "Wait
        // 5 s". A text without the mark stays as it is, and an empty strArg leaves the mark
        // standing.
        if (auto at = dialog.text.find("{0}"); at != std::string::npos) dialog.text.replace(at, 3, strArg);
    }
    dialog.showVeil = showVeil;
    dialog.showButton = showButton;
    dialog.align = align;
    dialog.videoClip = clip;
    dialog.animationObject = animationObject;
    dialog.okDelay = okDelay;
    // The call is virtual, so the button runs the override of the aid that opened the dialog.
    // Without a button no action is set, and the aid has to move on by other means.
    if (showButton) dialog.positiveAction = [this] { CloseDialogAction(); };
    if (hooks().showDialog) hooks().showDialog(engine(), dialog);
}

void AidController::CloseDialog(bool animated) {
    if (hooks().closeDialog) hooks().closeDialog(engine(), animated);
}

// Can be called repeatedly: a button is recorded once, but switched off on each call, so one that
// was unlocked in between is locked again.
void AidController::DisableButtons(const std::vector<std::string>& excludedTags) {
    for (engine::UIButton* button : gameObject()->scene().FindObjectsOfType<engine::UIButton>(true)) {
        const std::string& tag = button->gameObject()->tag;
        if (std::find(excludedTags.begin(), excludedTags.end(), tag) != excludedTags.end()) continue;
        if (std::find(disabledButtons.begin(), disabledButtons.end(), button) == disabledButtons.end()) {
            disabledButtons.push_back(button);
            // Read before the line below switches the button off, and only the first time. On a
            // later call the button would look off because of this aid, and EnableButtons would
            // then keep it off for good.
            if (!button->interactable) offBefore_.push_back(button);
        }
        button->interactable = false;
    }
}

// Both lists go together: offBefore_ only has meaning for buttons still in disabledButtons.
void AidController::ForgetDisabledButtons() {
    disabledButtons.clear();
    offBefore_.clear();
}

void AidController::EnableButtons(const std::string& exception) {
    for (engine::UIButton* button : disabledButtons) {
        // The exception keeps whatever state it has now. The lists are not cleared here, so a
        // later DisableButtons still knows which buttons were off at first.
        if (button->gameObject()->name == exception) continue;
        const bool ownReason = std::find(offBefore_.begin(), offBefore_.end(), button) != offBefore_.end();
        button->interactable = !ownReason;
    }
}

void AidController::RefreshConsumablePanel(std::optional<ConsumableType> infiniteConsumable) {
    engine::GameObject* panelObject = gameObject()->scene().FindWithTag(MyTags::CONSUMABLES_PANEL);
    // A missing object and an object without the panel component both end in null, and the call
    // then does nothing.
    auto* panel = panelObject ? panelObject->GetComponentInChildren<ConsumablePanelController>(true) : nullptr;
    if (!panel) return;
    // Added before Refresh, so that the refresh already finds the new consumable.
    if (infiniteConsumable) panel->AddInfiniteConsumable(*infiniteConsumable);
    panel->Refresh();
}

void AidController::GiveHability(HabilityType type) {
    TalvenHability* hability = InventoryModel::GetHability(type);
    // A hability the player already has is not obtained a second time.
    if (hability && !hability->IsObtained()) hability->ObtainIt();
}

engine::Vec2 AidController::FocusPointOf(const engine::GameObject& object) const {
    auto* rect = object.GetComponent<engine::RectTransform>();
    if (!rect) return object.transform().position();
    // Laid out now: a headless run draws (and so lays out) no frame, and a
    // panel opened this frame has not been laid out yet.
    if (auto* canvas = object.GetComponentInParent<engine::Canvas>()) canvas->UpdateLayout();
    // The centre is in screen pixels: x = 100 and w = 40 give 120. It still has to be turned into
    // the units of the veil, canvas for a UI aid and world otherwise.
    const engine::Rect screen = rect->screenRect();
    const engine::Vec2 center{screen.x + screen.w * 0.5f, screen.y + screen.h * 0.5f};
    if (isUI) {
        auto* canvas = object.GetComponentInParent<engine::Canvas>();
        return canvas ? canvas->ScreenToCanvas(center) : center;
    }
    engine::Camera* camera = engine::Camera::main(engine());
    // Without a camera, as without a canvas above, the raw screen point is returned.
    return camera ? camera->ScreenToWorld(center) : center;
}

bool AidController::IsLevelPlaying() const { return GameController::GetGameState(engine()) == GameState::PLAYING; }

void AidController::WhilePlaying(float seconds, std::function<void()> action) {
    Delay(seconds, [this, action = std::move(action)] {
        // Tested when the delay ends, not when it starts. If the level is not being played at that
        // moment the action is dropped, not postponed.
        if (IsLevelPlaying()) action();
    });
}

// ---- few horns --------------------------------------------------------------------

void FewHornsAidController::FirstFrame() {
    AidController::FirstFrame();
    if (mask) mask->Hide(false);
    // A counter assigned beforehand is kept; the search only fills an empty one.
    if (!hornCounter)
        if (auto* counter = gameObject()->scene().FindObjectOfType<NumHornsController>(true))
            hornCounter = counter->gameObject();
}

void FewHornsAidController::OnEnable() {
    HornSpawnerController::OnSpawnedHorn.Add([this](const HornSpawnerController::HornPtr&) { SpawnedHorn(); }, this);
}

void FewHornsAidController::OnDisable() { HornSpawnerController::OnSpawnedHorn.RemoveAll(this); }

void FewHornsAidController::CloseDialogAction() {
    AidController::CloseDialogAction();
    HideFocus(true);
}

void FewHornsAidController::SpawnedHorn() {
    // With minHorns at 10, a spawn that leaves 11 horns passes by and one that leaves 10 raises
    // the alert.
    if (hasShownAlert || HornSpawnerController::AvailableHorns() > minHorns) return;
    // Set before the delay, so horns spawned during that second do not queue the dialog again. It
    // also means that an alert dropped by WhilePlaying is not tried again.
    hasShownAlert = true;
    WhilePlaying(1.f, [this] {
        ShowDialog("help_few_horns", false, true, HelpAlign::BOTTOM_HALF);
        if (hornCounter) ShowFocus(FocusPointOf(*hornCounter), {1.f, 1.f}, 0.f, false, false);
    });
}

// ---- unused turbo -----------------------------------------------------------------

void TurboAidController::FirstFrame() {
    AidController::FirstFrame();
    if (mask) mask->Hide(false);
    if (!turboButton) turboButton = gameObject()->scene().FindWithTag(MyTags::TURBO_BUTTON);
}

void TurboAidController::OnEnable() {
    TurboController::OnTurboFilled.Add([this] { TurboFilled(); }, this);
    TurboController::OnTurboSelected.Add([this] { TurboSelected(); }, this);
    HornSpawnerController::OnSpawnedHorn.Add([this](const HornSpawnerController::HornPtr&) { SpawnedHorn(); }, this);
}

void TurboAidController::OnDisable() {
    TurboController::OnTurboFilled.RemoveAll(this);
    TurboController::OnTurboSelected.RemoveAll(this);
    HornSpawnerController::OnSpawnedHorn.RemoveAll(this);
}

void TurboAidController::TurboFilled() { turboLoaded = true; }

void TurboAidController::SpawnedHorn() {
    // Horns count only while a full turbo is waiting, so spawns before the bar fills do not bring
    // the hint nearer.
    if (!turboLoaded) return;
    // Equality makes this fire once: with hornsToWait at 3 the third horn passes and the fourth
    // does not. Nothing here sets waitedHorns back, so horns from an earlier full bar still count.
    if (++waitedHorns != hornsToWait) return;
    showingAlert = true;
    WhilePlaying(1.f, [this] {
        ShowDialog("help_turbo", false, true, HelpAlign::MIDDLE);
        if (turboButton) ShowFocus(FocusPointOf(*turboButton), {1.3f, 1.3f}, 0.f, true, false);
    });
}

void TurboAidController::TurboSelected() {
    turboLoaded = false;
    // Without an alert of its own this aid must not close a dialog or clear a focus that another
    // one may have opened.
    if (!showingAlert) return;
    CloseDialog(false);
    HideFocus(true);
    showingAlert = false;
}

void TurboAidController::CloseDialogAction() {
    AidController::CloseDialogAction();
    CloseDialog(false);
    HideFocus(true);
    showingAlert = false;
}

// ---- missed horns -----------------------------------------------------------------

void HornsMissedAidController::FirstFrame() {
    AidController::FirstFrame();
    if (mask) mask->Hide(false);
}

void HornsMissedAidController::OnEnable() {
    // A null horn counts as 0 balls broken, which is a miss.
    GenericHornController::OnHornDestroyed.Add(
        [this](GenericHornController* horn) { HornDestroyed(horn ? horn->GetBallsBroken() : 0); }, this);
}

void HornsMissedAidController::OnDisable() { GenericHornController::OnHornDestroyed.RemoveAll(this); }

void HornsMissedAidController::HornDestroyed(std::int32_t ballsBroken) {
    validShotsList.push_back(ballsBroken > 0);
    // A sliding window: once it holds more than maxHornsReviewed shots the oldest one drops out.
    if (static_cast<std::int32_t>(validShotsList.size()) > maxHornsReviewed) validShotsList.erase(validShotsList.begin());
    if (static_cast<std::int32_t>(validShotsList.size()) < threshold) return;
    const auto misses = std::count(validShotsList.begin(), validShotsList.end(), false);
    // With the defaults, miss, miss, hit gives 2/3 and speaks; hit, hit, miss, miss gives 0.5 and
    // waits, and a further miss makes 3/5, which is enough because only a smaller share returns.
    if (static_cast<float>(misses) / static_cast<float>(validShotsList.size()) < missPercent) return;
    // Starting afresh means that at least threshold new shots are needed before the reminder can
    // come again.
    validShotsList.clear();
    WhilePlaying(0.2f, [this] { ShowDialog("help_right_colors", true, true, HelpAlign::MIDDLE); });
}

}  // namespace morvessa
