#pragma once

// Small builders for the plain panels of the meta game (prize, record, daily
// gift, test store dialog) until the screens give them their final look.
// Positions are in canvas units of the parent's rectangle, y upwards.

#include <string>

#include "engine/Math.h"

namespace engine {
class Engine;
class GameObject;
class UIButton;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa::panelwidgets {

// The object tagged "Canvas" (or `preferredTag` first when given) of the
// engine's active scene, or null when there is none.
engine::GameObject* FindCanvas(engine::Engine& engine, const char* preferredTag = nullptr);

// A full-screen dimmed backdrop with a centred card of `cardSize`; returns the card.
engine::GameObject* MakeModal(engine::GameObject& parent, const std::string& name, engine::Vec2 cardSize,
                              engine::GameObject** root = nullptr);
engine::UIImage* MakeImage(engine::GameObject& parent, const std::string& name, engine::Vec2 centre,
                           engine::Vec2 size, engine::Color color = {1.f, 1.f, 1.f, 1.f});
engine::UIText* MakeText(engine::GameObject& parent, const std::string& name, engine::Vec2 centre,
                         engine::Vec2 size, const std::string& text, float fontSize = 48.f);
// A button with a label child "Text"; `label` receives that text when given.
engine::UIButton* MakeButton(engine::GameObject& parent, const std::string& name, engine::Vec2 centre,
                             engine::Vec2 size, const std::string& text, engine::UIText** label = nullptr);
// Moves `child` to position `index` among its parent's children (the later
// siblings are moved behind it). A negative index leaves it last.
void SetSiblingIndex(engine::GameObject& child, int index);

}  // namespace morvessa::panelwidgets
