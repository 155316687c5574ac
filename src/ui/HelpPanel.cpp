/*
 * Shows a help message in a box that can sit at several heights, with an optional picture,
 * animation and delayed OK button. SetUp reuses or builds the panel, resets it, fills it, aligns
 * the box and then starts the entrance, in that order, because each step relies on the one before.
 * Entrance and exit share the handle enter_, so starting one stops the other. A press of the
 * button goes through ClickClose, which starts the exit and then runs the caller's action.
 */
#include "ui/HelpPanel.h"

#include "content/LocalizationManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/data/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "ui/anim/AnimateAction.h"
#include "util/BehaviourExtensions.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace ui = UiBuilder;
using engine::Color;
using engine::Vec2;

namespace {

// Used by Build for the first size and by Align, which sets the size again for each message.
constexpr Vec2 kBoxSize{960.f, 380.f};

engine::GameObject* SceneCanvas(engine::Engine& engine) {
    return engine.scenes().activeScene().FindWithTag("Canvas");
}

}  // namespace

HelpPanel* HelpPanel::Build(engine::GameObject& canvas) {
    engine::GameObject* root = ui::CreateRect(&canvas, "HelpPanel", ui::kCenter, {}, {1080.f, 1920.f});
    root->GetComponent<engine::RectTransform>()->Stretch();
    auto* panel = root->AddComponent<HelpPanel>();
    panel->cGroup = root->AddComponent<engine::CanvasGroup>();

    engine::GameObject* dialog = ui::CreateRect(root, "DialogPanel", ui::kCenter, {}, {1080.f, 1920.f});
    dialog->GetComponent<engine::RectTransform>()->Stretch();
    panel->veilImage = ui::CreateVeil(dialog, "Veil", 0.6f);

    engine::UIImage* box =
        ui::CreateImage(dialog, "Content", ui::kCenter, {}, kBoxSize, Color::FromBytes(30, 40, 86, 240));
    engine::GameObject* content = box->gameObject();
    panel->content = content->GetComponent<engine::RectTransform>();
    panel->title = ui::CreateText(content, "Title", "", 50.f, ui::kTop, {0.f, -30.f}, {880.f, 220.f});
    panel->image = ui::CreateImage(content, "Image", ui::kTop, {0.f, -30.f}, {160.f, 160.f}, Color{});
    panel->image->gameObject()->SetActive(false);
    panel->rawImage = ui::CreateRect(content, "RawImage", ui::kCenter, {}, {400.f, 240.f});
    panel->rawImage->SetActive(false);
    panel->animationPanel = ui::CreateRect(content, "PanelAnimation", ui::kCenter, {}, {400.f, 240.f});
    panel->animationPanel->SetActive(false);
    panel->actionButtonsContainer = ui::CreateRect(content, "ButtonContainer", ui::kBottom, {0.f, 30.f}, {880.f, 110.f});
    engine::GameObject* yesObject = ui::CreateRect(panel->actionButtonsContainer, "Yes", ui::kCenter, {}, {320.f, 110.f});
    yesObject->SetActive(false);  // the show animation is set up before it wakes
    yesObject->AddComponent<AnimateAction>()->playOnStart = false;
    yesObject->SetActive(true);
    panel->positiveButton = ui::CreateButton(yesObject, "Button", LocalizationManager::GetLocalizedValue("ok"),
                                             ui::kCenter, {}, {320.f, 110.f}, nullptr, Color::FromBytes(149, 207, 36));
    // Registered with the panel as owner, which is what lets this handler survive the
    // RemoveAll(nullptr) in Reset.
    panel->positiveButton->onClick.Add([panel] { panel->ClickClose(true); }, panel);
    ui::CreateRect(dialog, "VideoPlayer", ui::kCenter, {}, {1.f, 1.f})->SetActive(false);
    root->SetActive(false);
    return panel;
}

HelpPanel* HelpPanel::SetUp(engine::Engine& engine, const AidDialog& dialog) {
    // An AidDialog carries no picture, so an empty sprite is passed and the image stays hidden.
    return SetUp(engine, dialog.text, dialog.align, dialog.showVeil, dialog.showButton, {}, dialog.positiveAction,
                 dialog.videoClip, dialog.animationObject, dialog.okDelay);
}

HelpPanel* HelpPanel::SetUp(engine::Engine& engine, const std::string& message, HelpAlign alignPosition,
                            bool showVeil, bool showButton, engine::SpriteRef imageSprite, Action action,
                            const std::string& videoClip, const std::string& animationObject, float delay) {
    HelpPanel* panel = SearchMe(engine);
    if (!panel) {
        engine::GameObject* canvas = SceneCanvas(engine);
        // With no canvas nothing is shown and the action is dropped, so callers must expect null.
        if (!canvas) return nullptr;
        panel = Build(*canvas);
    }
    panel->gameObject()->SetActive(true);
    panel->Reset();
    panel->title->text = message;
    panel->veilImage->gameObject()->SetActive(showVeil);
    panel->image->gameObject()->SetActive(imageSprite.valid());
    if (imageSprite.valid()) panel->image->sprite = imageSprite;
    panel->actionButtonsContainer->SetActive(showButton);
    panel->positiveAction = std::move(action);
    panel->Align(alignPosition);

    // No video player on the desktop: a clip shows its surface empty.
    panel->rawImage->SetActive(!videoClip.empty());
    // The panel is reused, so the animation of an earlier message is removed before a new one is
    // added.
    for (engine::Transform* child : panel->animationPanel->transform().children()) child->gameObject().Destroy();
    // A video clip takes precedence: when both are given, the animation is not created.
    const bool animated = videoClip.empty() && !animationObject.empty();
    panel->animationPanel->SetActive(animated);
    if (animated) {
        // An unknown template name is tolerated; the animation area then stays empty and the
        // message still shows.
        if (auto* templates = engine.GetSystem<engine::Templates>(); templates && templates->Exists(animationObject))
            (void)templates->Instantiate(animationObject, panel->animationPanel, panel->gameObject()->scene());
    }

    // Read after Align, which has just put the box at its resting place. The entrance below starts
    // kEnterDrop under it and rises: at v = 0 the offset is the full drop, at v = 1 it is zero.
    panel->position = panel->content->anchoredPosition;
    panel->okDelay = delay;
    // The button's parent is the "Yes" object made in Build. It carries the AnimateAction, so that
    // object is hidden and shown, not the button.
    engine::GameObject* yes = &panel->positiveButton->gameObject()->transform().parent()->gameObject();
    if (delay > 0.f) {
        yes->SetActive(false);
        panel->okShow_ = BehaviourExtensions::DelayRealtime(*panel, delay, [yes] {
            if (auto* show = yes->GetComponent<AnimateAction>()) show->Show(true);
            else yes->SetActive(true);
        });
    } else {
        yes->SetActive(true);
    }
    panel->enter_ = BehaviourExtensions::AnimateRealtime(*panel, 0.f, 1.f, kEnterSeconds, EaseMode::OUT, [panel](float v) {
        panel->cGroup->alpha = v;
        panel->content->anchoredPosition = {panel->position.x, panel->position.y - kEnterDrop * (1.f - v)};
    });
    return panel;
}

void HelpPanel::Reset() {
    // An exit fade also runs under enter_ and ends by deactivating the panel. Stopping it first
    // keeps that ending from hiding the new message, and keeps the old fade from overwriting the
    // alpha set below.
    StopRoutine(enter_);
    StopRoutine(okShow_);
    cGroup->alpha = 1.f;
    image->gameObject()->SetActive(true);
    actionButtonsContainer->SetActive(true);
    // An animated Close switches the button off, so it has to be usable again for the next
    // message.
    positiveButton->interactable = true;
    // Only the panel's own close stays on the button.
    positiveButton->onClick.RemoveAll(nullptr);
}

void HelpPanel::Align(HelpAlign align) {
    // Each case gives both anchors the same height, so the box keeps a fixed height and the pivot
    // decides which way it extends. On a parent 1920 high, TOP_HALF puts the top edge at 0.8 *
    // 1920 = 1536 and the box hangs down to 1156; BOTTOM_HALF starts at 384 and reaches up to 764.
    switch (align) {
        case HelpAlign::TOP: content->anchorMin = {0.f, 1.f}, content->anchorMax = {1.f, 1.f}, content->pivot = {0.5f, 1.f}; break;
        case HelpAlign::TOP_HALF: content->anchorMin = {0.f, 0.8f}, content->anchorMax = {1.f, 0.8f}, content->pivot = {0.5f, 1.f}; break;
        // The box keeps its height in the middle of the screen.
        case HelpAlign::MIDDLE: content->anchorMin = {0.f, 0.5f}, content->anchorMax = {1.f, 0.5f}, content->pivot = {0.5f, 0.5f}; break;
        case HelpAlign::BOTTOM: content->anchorMin = {0.f, 0.f}, content->anchorMax = {1.f, 0.f}, content->pivot = {0.5f, 0.f}; break;
        case HelpAlign::BOTTOM_HALF: content->anchorMin = {0.f, 0.2f}, content->anchorMax = {1.f, 0.2f}, content->pivot = {0.5f, 0.f}; break;
    }
    // Stretched across with a margin; away from the edge it hangs from.
    content->sizeDelta = {kBoxSize.x - 1080.f, kBoxSize.y};
    const bool atEdge = align == HelpAlign::TOP || align == HelpAlign::BOTTOM;
    content->anchoredPosition = {0.f, atEdge ? (align == HelpAlign::TOP ? -220.f : 260.f) : 0.f};
}

// Stays true during an animated exit, since the object is deactivated only when the fade ends.
bool HelpPanel::isOpen() const { return gameObject()->activeSelf(); }

void HelpPanel::ClickClose(bool animated) {
    Action action = positiveAction;
    // The action runs right after the exit has started, without waiting for the fade. If it calls
    // SetUp for a next message, Reset stops that fade and the same panel carries on.
    Close(animated, nullptr);
    if (action) action();
}

void HelpPanel::Close(bool animated, Action cb) {
    StopRoutine(enter_);
    // Otherwise a delayed OK button could still appear while the panel is leaving.
    StopRoutine(okShow_);
    // A panel under an inactive parent is closed at once instead of by a fade. In both branches
    // the callback runs before the object is deactivated.
    if (!animated || !gameObject()->activeInHierarchy()) {
        if (cb) cb();
        gameObject()->SetActive(false);
        return;
    }
    // A second press during the fade would run the caller's action twice.
    positiveButton->interactable = false;
    enter_ = BehaviourExtensions::AnimateRealtime(
        *this, 1.f, 0.f, kEnterSeconds, EaseMode::LINEAR, [this](float v) { cGroup->alpha = v; },
        [this, cb = std::move(cb)](float) {
            if (cb) cb();
            gameObject()->SetActive(false);
        });
}

void HelpPanel::ClosePanel(engine::Engine& engine, bool animated) {
    // Does nothing when no panel is found or it is already hidden, so it can be called without
    // checking first.
    if (HelpPanel* panel = SearchMe(engine); panel && panel->isOpen()) panel->Close(animated);
}

}  // namespace morvessa
