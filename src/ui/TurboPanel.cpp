#include "ui/TurboPanel.h"

#include <string>

#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "play/powers/TurboController.h"
#include "play/powers/TurboParticleGuideController.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace {

namespace ui = UiBuilder;
using engine::Color;
using engine::Vec2;

// Canvas units per bar unit: three sections make a bar of 25 units.
constexpr float kUnit = 9.f;
constexpr float kBarUnits = 25.f;
constexpr float kButtonSize = 68.f;
// Where the bar is seen in the world (the particles' goal).
constexpr Vec2 kGuideWorld{2.57f, 4.15f};

engine::RectTransform* RectOf(engine::GameObject* object) { return object->GetComponent<engine::RectTransform>(); }

// A rect that starts at its parent's left edge and grows to the right.
void FromLeft(engine::GameObject* object) {
    engine::RectTransform* rect = RectOf(object);
    rect->anchorMin = rect->anchorMax = {0.f, 0.5f};
    rect->pivot = {0.f, 0.5f};
    rect->anchoredPosition = {0.f, 0.f};
}

}  // namespace

TurboController* BuildTurboPanel(engine::GameObject& canvas) {
    // Under the goal strip, on the right: the bottom of the screen belongs to
    // the hero, the launcher and the consumables.
    engine::GameObject* panel = ui::CreateRect(&canvas, "TurboPanel", ui::kTopRight, {-16.f, -194.f},
                                               {kBarUnits * kUnit, 116.f});
    panel->tag = MyTags::TURBO_PANEL;
    auto* turbo = panel->AddComponent<TurboController>();
    turbo->unitWidth = kUnit;

    // The bar: a dark groove, the lit backdrop, the fill.
    engine::GameObject* barArea = ui::CreateRect(panel, "Bar", ui::kBottomLeft, {0.f, 6.f}, {kBarUnits * kUnit, 26.f});
    engine::UIImage* groove = ui::CreateImage(barArea, "FillAreaBackground", ui::kCenter, {}, {kBarUnits * kUnit, 26.f},
                                              Color{0.05f, 0.05f, 0.12f, 0.8f});
    FromLeft(groove->gameObject());
    engine::UIImage* light = ui::CreateImage(barArea, "FillAreaLightBackground", ui::kCenter, {},
                                             {(kBarUnits - 0.4f) * kUnit, 18.f}, Color{0.35f, 0.3f, 0.6f, 0.45f});
    FromLeft(light->gameObject());
    RectOf(light->gameObject())->anchoredPosition = {0.2f * kUnit, 0.f};
    engine::UIImage* fill = ui::CreateImage(groove->gameObject(), "Fill", ui::kCenter, {}, {0.f, 0.f},
                                            Color::FromBytes(255, 200, 60));
    engine::RectTransform* fillRect = RectOf(fill->gameObject());
    fillRect->anchorMin = {0.f, 0.f};
    fillRect->anchorMax = {1.f, 1.f};
    fillRect->pivot = {0.f, 0.5f};
    fillRect->sizeDelta = {0.f, 0.f};
    auto* slider = groove->gameObject()->AddComponent<engine::UISlider>();
    slider->interactable = false;
    slider->fillRect = fillRect;
    slider->SetValue(0.f, false);
    turbo->slider = slider;
    turbo->fillAreaBackground = groove;
    turbo->fillAreaLightBackground = light;

    // One button per section, each above the end of its section.
    engine::GameObject* buttons =
        ui::CreateRect(panel, "HorizontalLayout", ui::kBottomLeft, {0.f, 42.f}, {kBarUnits * kUnit, kButtonSize + 8.f});
    turbo->turboBtnContainer = buttons;
    for (int i = 0; i < TurboController::kButtons; ++i) {
        const float right = (8.6f * static_cast<float>(i) + 8.f) * kUnit;
        const std::string name = "Turbo" + std::to_string(i + 1) + "_Icon";
        engine::UIButton* button =
            ui::CreateButton(buttons, name, "", ui::kBottomLeft, {right - kButtonSize, 4.f}, {kButtonSize, kButtonSize},
                             [turbo, i] { turbo->ExecTurbo(i); }, Color{0.25f, 0.2f, 0.5f, 0.95f});
        button->gameObject()->tag = MyTags::TURBO_BUTTON;
        button->disabledColor = {0.45f, 0.45f, 0.55f, 0.55f};
        engine::UIImage* icon = ui::CreateImage(button->gameObject(), "Icon", ui::kCenter, {},
                                                {kButtonSize * 0.4f, kButtonSize * 0.85f}, Color{1.f, 1.f, 1.f, 1.f});
        icon->raycastTarget = false;
        turbo->turboButtons[static_cast<std::size_t>(i)] = button;
        turbo->turboIcons[static_cast<std::size_t>(i)] = icon;
    }

    // Pinned by its right end, the panel's (the screen's) edge: the pop-in
    // grows the text inwards, never past the screen.
    engine::UIText* combo = ui::CreateText(panel, "ComboText", "", 30.f, ui::kBottomRight, {0.f, -50.f},
                                           {kBarUnits * kUnit, 48.f}, Color::FromBytes(255, 220, 90),
                                           engine::TextAlignment::MiddleRight);
    combo->bold = true;
    turbo->text = combo;

    engine::GameObject* guide = canvas.scene().CreateObject("TurboParticleGuide");
    guide->transform().SetPosition(kGuideWorld);
    guide->AddComponent<TurboParticleGuideController>();
    return turbo;
}

}  // namespace morvessa
