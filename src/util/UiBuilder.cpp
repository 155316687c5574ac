/*
 * Builds UI widgets as game objects in a scene and returns raw pointers to the new object or its
 * main element, keeping none of them. CreateImage and CreateText both start from CreateRect, and
 * CreateButton combines an image, a button and a child label. CreateCanvas and CreateVeil stretch
 * their rect instead of placing it by anchor.
 */
#include "util/UiBuilder.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace morvessa::UiBuilder {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

GameObject* CreateCanvas(engine::Scene& scene, std::string name, int sortingOrder) {
    GameObject* obj = scene.CreateObject(std::move(name));
    obj->AddComponent<engine::RectTransform>()->Stretch();
    auto* canvas = obj->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return obj;
}

GameObject* CreateRect(GameObject* parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
    // The scene is taken from `parent`, which therefore must not be null; CreateCanvas is the way
    // to make a root.
    GameObject* obj = parent->scene().CreateObject(std::move(name), parent);
    obj->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    return obj;
}

engine::UIImage* CreateImage(GameObject* parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                             Color color, std::string_view sheet, std::string_view sprite) {
    GameObject* obj = CreateRect(parent, std::move(name), anchor, position, size);
    auto* image = obj->AddComponent<engine::UIImage>();
    image->color = color;
    // Without a sheet, `sprite` is ignored and preserveAspect keeps its default; the color applies
    // either way.
    if (!sheet.empty()) {
        image->SetSprite(sheet, sprite);
        image->preserveAspect = true;
    }
    return image;
}

engine::UIText* CreateText(GameObject* parent, std::string name, std::string text, float fontSize, Vec2 anchor,
                           Vec2 position, Vec2 size, Color color, engine::TextAlignment alignment) {
    GameObject* obj = CreateRect(parent, std::move(name), anchor, position, size);
    auto* label = obj->AddComponent<engine::UIText>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    return label;
}

engine::UIButton* CreateButton(GameObject* parent, std::string name, std::string label, Vec2 anchor,
                               Vec2 position, Vec2 size, std::function<void()> onClick, Color background) {
    // `name` is copied rather than moved, because the label's name is built from it below: "Play"
    // gives "PlayLabel".
    engine::UIImage* image = CreateImage(parent, name, anchor, position, size, background);
    GameObject* obj = image->gameObject();
    auto* button = obj->AddComponent<engine::UIButton>();
    button->targetGraphic = image;
    // An empty callback is not registered, since invoking an empty std::function throws.
    if (onClick) button->onClick.Add(std::move(onClick));
    // The label is a child with the button's own size, and its font follows the height: a button
    // 100 high gets size 45.
    engine::UIText* text =
        CreateText(obj, name + "Label", std::move(label), size.y * 0.45f, kCenter, {}, size);
    text->bold = true;
    return button;
}

engine::UIImage* CreateVeil(GameObject* parent, std::string name, float alpha) {
    GameObject* obj = parent->scene().CreateObject(std::move(name), parent);
    obj->AddComponent<engine::RectTransform>()->Stretch();
    auto* image = obj->AddComponent<engine::UIImage>();
    image->color = Color{0.f, 0.f, 0.f, alpha};
    return image;
}

}  // namespace morvessa::UiBuilder
