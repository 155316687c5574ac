#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class GameObject;
class UIButton;
}  // namespace engine

namespace morvessa {

// Stands in for the shop where a level opens it (not enough gold for a
// game-over offer) until the real shop exists: a veiled card saying the shop
// is not open yet, with a close button. Like the shop, it takes extra close
// actions; without any, closing just hides it.
class ShopPlaceholderPanel : public engine::Component {
public:
    engine::UIButton* closeButton = nullptr;

    // Builds the panel (active) under `parent`, usually the scene's canvas.
    static ShopPlaceholderPanel* Build(engine::GameObject& parent);

    void AddCloseAction(std::function<void()> action);
    // The close button's press.
    void Close();

    void OnDestroy() override;

private:
    engine::Event<> closeActions_;
};

}  // namespace morvessa
