#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/SpriteSheets.h"
#include "play/level/AidController.h"
#include "ui/SingletonController.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class UIButton;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

// The speech panel of the aids and tutorials: a text in a box placed at the
// top, middle or bottom, an optional veil, picture, animation and OK button.
// Built in code under the scene's "Canvas" object; one per scene.
class HelpPanel : public SingletonController<HelpPanel> {
public:
    using Action = std::function<void()>;
    static constexpr const char* kResourcePath = "Prefabs/UI/Singleton/HelpPanel";
    static constexpr float kEnterSeconds = 0.2f;  // real time
    static constexpr float kEnterDrop = 30.f;     // canvas units below rest at the start

    engine::CanvasGroup* cGroup = nullptr;
    engine::UIImage* veilImage = nullptr;
    engine::UIText* title = nullptr;
    engine::GameObject* actionButtonsContainer = nullptr;
    engine::UIImage* image = nullptr;
    engine::GameObject* rawImage = nullptr;
    engine::GameObject* animationPanel = nullptr;
    engine::UIButton* positiveButton = nullptr;
    engine::RectTransform* content = nullptr;
    engine::Vec2 position{};
    Action positiveAction;
    float okDelay = 0.f;

    // Finds or builds the panel under the scene's "Canvas" and opens it.
    static HelpPanel* SetUp(engine::Engine& engine, const std::string& message, HelpAlign alignPosition, bool showVeil,
                            bool showButton, engine::SpriteRef imageSprite, Action positiveAction,
                            const std::string& videoClip = {}, const std::string& animationObject = {},
                            float okDelay = 0.f);
    static HelpPanel* SetUp(engine::Engine& engine, const AidDialog& dialog);
    // Closes the scene's panel, if there is one, without a callback.
    static void ClosePanel(engine::Engine& engine, bool animated);
    static HelpPanel* Build(engine::GameObject& canvas);

    bool isOpen() const;
    // The Yes button: close, then the positive action.
    void ClickClose(bool animated);
    void Close(bool animated, Action cb = nullptr);
    void Align(HelpAlign align);

private:
    void Reset();
    engine::RoutineHandle enter_;
    engine::RoutineHandle okShow_;
};

}  // namespace morvessa
