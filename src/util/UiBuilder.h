#pragma once

// Small helpers for building screen-space UI in code: a canvas, panels, labels,
// images and buttons placed by anchor. Screens and HUDs use them so that every
// widget is set up the same way (rect transform first, then the element).

#include <functional>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/render/Fonts.h"

namespace engine {
class Canvas;
class GameObject;
class Scene;
class UIButton;
class UIImage;
class UIText;
class RectTransform;
}  // namespace engine

namespace morvessa::UiBuilder {

// Anchor points of a parent rectangle (x, y in 0..1, y up).
inline constexpr engine::Vec2 kTopLeft{0.f, 1.f};
inline constexpr engine::Vec2 kTop{0.5f, 1.f};
inline constexpr engine::Vec2 kTopRight{1.f, 1.f};
inline constexpr engine::Vec2 kCenter{0.5f, 0.5f};
inline constexpr engine::Vec2 kBottom{0.5f, 0.f};
inline constexpr engine::Vec2 kBottomLeft{0.f, 0.f};
inline constexpr engine::Vec2 kBottomRight{1.f, 0.f};

// A root canvas (1080 x 1920 reference) filling the game viewport.
engine::GameObject* CreateCanvas(engine::Scene& scene, std::string name, int sortingOrder = 0);

// An empty rect placed at `anchor` of `parent`, pivot at the same point.
engine::GameObject* CreateRect(engine::GameObject* parent, std::string name, engine::Vec2 anchor,
                               engine::Vec2 position, engine::Vec2 size);

// A solid or sprite image. Empty sheet: a plain colored rectangle.
engine::UIImage* CreateImage(engine::GameObject* parent, std::string name, engine::Vec2 anchor,
                             engine::Vec2 position, engine::Vec2 size, engine::Color color,
                             std::string_view sheet = {}, std::string_view sprite = {});

engine::UIText* CreateText(engine::GameObject* parent, std::string name, std::string text,
                           float fontSize, engine::Vec2 anchor, engine::Vec2 position,
                           engine::Vec2 size, engine::Color color = {1.f, 1.f, 1.f, 1.f},
                           engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter);

// A rounded-looking button: background image, centred label, click callback.
engine::UIButton* CreateButton(engine::GameObject* parent, std::string name, std::string label,
                               engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                               std::function<void()> onClick,
                               engine::Color background = {0.2f, 0.55f, 0.9f, 1.f});

// A full-screen dimming veil that swallows touches (under dialogs).
engine::UIImage* CreateVeil(engine::GameObject* parent, std::string name, float alpha = 0.6f);

}  // namespace morvessa::UiBuilder
