/*
 * Builds the two by two grid of consumable buttons from a table of four slots. Each button gets a
 * controller whose references to its background, icon, count and marks are filled in here. The
 * controller on the parent panel is returned to the caller.
 */
#include "ui/ConsumablePanel.h"

#include <array>

#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "play/powers/ConsumablePanelController.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace {

namespace ui = UiBuilder;
using engine::Color;
using engine::Vec2;

// Button side and gap are the base of the layout: slot positions, panel size, icon and selection
// mark are all worked out from them.
constexpr float kButton = 92.f;
constexpr float kGap = 8.f;

struct Slot {
    ConsumableType consumable;
    const char* tag;
    Vec2 position;  // from the panel's bottom left
};

}  // namespace

ConsumablePanelController* BuildConsumablePanel(engine::GameObject& canvas) {
    // Two buttons and the gap between them: 2 * 92 + 8 = 192.
    const float side = 2.f * kButton + kGap;
    engine::GameObject* panel = ui::CreateRect(&canvas, "ConsumablesPanel", ui::kBottomRight, {-20.f, 12.f}, {side, side});
    panel->tag = MyTags::CONSUMABLES_PANEL;
    auto* controller = panel->AddComponent<ConsumablePanelController>();

    // One step is 92 + 8 = 100, measured upwards from the bottom left: time at (0, 100) and bomb
    // at (100, 100) form the top row, rainbow at (0, 0) and aim at (100, 0) the bottom one.
    const std::array<Slot, 4> slots{{
        {ConsumableType::STOP_TIME, MyTags::CONSUMABLE_TIME, {0.f, kButton + kGap}},
        {ConsumableType::BOMB, MyTags::CONSUMABLE_BOMB, {kButton + kGap, kButton + kGap}},
        {ConsumableType::RAINBOW, MyTags::CONSUMABLE_RAINBOW, {0.f, 0.f}},
        {ConsumableType::AIM, MyTags::CONSUMABLE_AIM, {kButton + kGap, 0.f}},
    }};
    for (const Slot& slot : slots) {
        // The tag is part of the name, so the four buttons have different names as long as their
        // tags differ.
        engine::UIButton* button = ui::CreateButton(panel, std::string("Consumable_") + slot.tag, "", ui::kBottomLeft,
                                                    slot.position, {kButton, kButton}, nullptr,
                                                    Color{0.12f, 0.16f, 0.32f, 0.92f});
        engine::GameObject* object = button->gameObject();
        object->tag = slot.tag;
        auto* item = object->AddComponent<ConsumableButtonController>();
        item->consumable = slot.consumable;
        item->bg = object->GetComponent<engine::UIImage>();
        // At 102 against the button's 92, the mark reaches 5 units past each edge. It takes no
        // touches, which would otherwise miss the button beneath it, and starts hidden.
        engine::UIImage* selected = ui::CreateImage(object, "Selected", ui::kCenter, {}, {kButton + 10.f, kButton + 10.f},
                                                    Color{1.f, 0.85f, 0.3f, 0.55f});
        selected->raycastTarget = false;
        selected->gameObject()->SetActive(false);
        item->selectedImg = selected->gameObject();
        // 0.62 of 92 makes an icon of about 57 units, raised by 6 from the centre.
        engine::UIImage* icon =
            ui::CreateImage(object, "Icon", ui::kCenter, {0.f, 6.f}, {kButton * 0.62f, kButton * 0.62f}, Color{1.f, 1.f, 1.f, 1.f});
        icon->raycastTarget = false;
        item->image = icon;
        engine::UIText* count = ui::CreateText(object, "Count", "0", 30.f, ui::kBottomRight, {-4.f, 2.f}, {44.f, 34.f},
                                               Color{1.f, 1.f, 1.f, 1.f}, engine::TextAlignment::MiddleRight);
        count->bold = true;
        item->text = count;
        // Occupies the same rectangle as the count, so the two must not be visible together; the
        // count starts active and this one hidden.
        engine::UIText* infinite = ui::CreateText(object, "Infinite", "oo", 30.f, ui::kBottomRight, {-4.f, 2.f},
                                                  {44.f, 34.f}, Color::FromBytes(255, 220, 90),
                                                  engine::TextAlignment::MiddleRight);
        infinite->gameObject()->SetActive(false);
        item->infinite = infinite->gameObject();
        // Hidden until the panel's first refresh says the player has it.
        object->SetActive(false);
    }
    return controller;
}

}  // namespace morvessa
