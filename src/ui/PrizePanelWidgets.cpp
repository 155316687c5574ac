/*
 * Builds simple UI panels in code out of images, texts and buttons. MakeImage and MakeText follow
 * one pattern: create a child object in the parent's scene, add the component, then position it
 * through Place. MakeModal and MakeButton stack these pieces into a dimmed card and a captioned
 * button. Nothing is kept between calls; callers hold on to the returned pointers for the parts
 * they want to change later.
 */
#include "ui/PrizePanelWidgets.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace morvessa::panelwidgets {

namespace {

// Anchors and pivot all sit at the centre, so `centre` is an offset from the middle of the parent
// and `size` is the full size: {0, 380} lies 380 units above the middle. A RectTransform the
// object already has is reused instead of adding a second one.
void Place(engine::GameObject& obj, engine::Vec2 centre, engine::Vec2 size) {
    auto* rt = obj.GetComponent<engine::RectTransform>();
    if (rt == nullptr) rt = obj.AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = centre;
    rt->sizeDelta = size;
}

}  // namespace

// A preferred tag that matches nothing is no error: the search falls through to "Canvas".
engine::GameObject* FindCanvas(engine::Engine& engine, const char* preferredTag) {
    engine::Scene& scene = engine.scenes().activeScene();
    if (preferredTag != nullptr) {
        if (engine::GameObject* c = scene.FindWithTag(preferredTag)) return c;
    }
    return scene.FindWithTag("Canvas");
}

engine::GameObject* MakeModal(engine::GameObject& parent, const std::string& name, engine::Vec2 cardSize,
                              engine::GameObject** root) {
    engine::GameObject* panel = parent.scene().CreateObject(name, &parent);
    auto* backdrop = panel->AddComponent<engine::UIImage>();
    backdrop->color = {0.f, 0.f, 0.f, 0.6f};  // also keeps taps off what lies below
    panel->GetComponent<engine::RectTransform>()->Stretch();
    engine::UIImage* card = MakeImage(*panel, "Card", {0.f, 0.f}, cardSize, {0.15f, 0.22f, 0.35f, 1.f});
    // The root is what a caller switches on and off to show the whole modal; the returned card is
    // where content goes.
    if (root != nullptr) *root = panel;
    return card->gameObject();
}

engine::UIImage* MakeImage(engine::GameObject& parent, const std::string& name, engine::Vec2 centre,
                           engine::Vec2 size, engine::Color color) {
    engine::GameObject* obj = parent.scene().CreateObject(name, &parent);
    auto* image = obj->AddComponent<engine::UIImage>();
    image->color = color;
    Place(*obj, centre, size);
    return image;
}

engine::UIText* MakeText(engine::GameObject& parent, const std::string& name, engine::Vec2 centre,
                         engine::Vec2 size, const std::string& text, float fontSize) {
    engine::GameObject* obj = parent.scene().CreateObject(name, &parent);
    auto* label = obj->AddComponent<engine::UIText>();
    label->text = text;
    label->fontSize = fontSize;
    label->bestFit = true;
    Place(*obj, centre, size);
    return label;
}

engine::UIButton* MakeButton(engine::GameObject& parent, const std::string& name, engine::Vec2 centre,
                             engine::Vec2 size, const std::string& text, engine::UIText** label) {
    engine::UIImage* image = MakeImage(parent, name, centre, size, {0.36f, 0.62f, 0.2f, 1.f});
    auto* button = image->gameObject()->AddComponent<engine::UIButton>();
    engine::UIText* caption = MakeText(*image->gameObject(), "Text", {0.f, 0.f}, size, text, 44.f);
    // Stretching replaces the fixed placement from MakeText, so the caption follows the button's
    // rectangle.
    caption->gameObject()->GetComponent<engine::RectTransform>()->Stretch();
    if (label != nullptr) *label = caption;
    return button;
}

// Example: in A B C D, moving D to index 1 collects B and C, then sends D, B and C to the end in
// turn, which gives A D B C. An index past the last sibling collects nothing, so `child` simply
// ends up last.
void SetSiblingIndex(engine::GameObject& child, int index) {
    engine::Transform* parent = child.transform().parent();
    if (parent == nullptr || index < 0) return;
    // Re-parenting appends (re-parenting to the same parent changes nothing,
    // hence the detour through the root); moving every later sibling behind
    // `child` puts it at `index`.
    std::vector<engine::Transform*> after;
    int position = 0;
    for (engine::Transform* t : parent->children()) {
        // `child` is left out of the count, so `index` means its final place, not a place in the
        // old order.
        if (t == &child.transform()) continue;
        if (position++ >= index) after.push_back(t);
    }
    auto moveLast = [parent](engine::Transform& t) {
        t.SetParent(nullptr, false);
        t.SetParent(parent, false);
    };
    moveLast(child.transform());
    for (engine::Transform* t : after) moveLast(*t);
}

}  // namespace morvessa::panelwidgets
