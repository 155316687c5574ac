#pragma once

// The small shared dialogs: the one confirmation question (GenericPanel),
// the modal panel base (GenericPanelController), a hability's information
// (InfoPanel), the short message (Toast) and the busy overlay (LoaderPanel).
// Each is built in code under the scene's "Canvas" (or "Canvas2") object.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/SpriteSheets.h"
#include "ui/SingletonController.h"

namespace engine {
class GameObject;
class UIButton;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

class AnimateActionUI;
class TalvenHability;

// The one confirmation dialog: a message, an optional picture, Yes and No.
// Enter answers Yes; Esc answers No (Yes when only one button shows).
class GenericPanel : public SingletonController<GenericPanel> {
public:
    using Action = std::function<void()>;
    static constexpr const char* kResourcePath = "Prefabs/UI/Singleton/GenericPanel";
    static constexpr float kTimerSeconds = 1.f;  // game time

    engine::UIImage* veilImage = nullptr;
    engine::Color originalVeilColor{};
    engine::UIText* title = nullptr;
    engine::UIImage* image = nullptr;
    engine::GameObject* actionButtonsContainer = nullptr;
    engine::UIButton* positiveButton = nullptr;
    engine::UIButton* negativeButton = nullptr;
    AnimateActionUI* boxAnimation = nullptr;

    // Finds or builds the panel under `canvas` (the "Canvas" object when
    // null) and asks. Null when there is nowhere to put it.
    static GenericPanel* SetUp(engine::Engine& engine, const std::string& message, bool showVeil,
                               engine::SpriteRef imageSprite, bool singleButton, Action positiveAction,
                               Action negativeAction = nullptr, Action timerAction = nullptr,
                               engine::GameObject* canvas = nullptr);
    static GenericPanel* Build(engine::GameObject& parent);

    void Reset();
    void Close();
    // The buttons' presses: the caller's action after the panel closes.
    void Yes();
    void No();
    bool isOpen() const { return open_; }
    bool singleButton() const { return single_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Wire();
    Action positive_;
    Action negative_;
    bool open_ = false;
    bool single_ = false;
    bool wired_ = false;
    engine::RoutineHandle timer_;
};

// A modal panel that leaves with its animation and is then removed.
class GenericPanelController : public engine::Component {
public:
    static constexpr float kDestroyDelay = 1.f;  // real seconds
    AnimateActionUI* animate = nullptr;

    void Awake() override;
    virtual void Close();
};

// A hability's name, picture, description with this and the next level's
// value, price and level.
class InfoPanel : public SingletonController<InfoPanel> {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI/Singleton/InfoPanel";

    engine::UIText* description = nullptr;
    engine::UIText* title = nullptr;
    engine::UIImage* image = nullptr;
    engine::UIImage* priceImage = nullptr;
    engine::UIText* priceText = nullptr;
    engine::UIText* levelText = nullptr;
    const TalvenHability* hability = nullptr;

    static InfoPanel* SetUp(engine::Engine& engine, const TalvenHability& hability);
    static InfoPanel* Build(engine::GameObject& parent);
    // "description_hability_<id>" with {0} = this level's value and {1} the
    // next one's; only its first line once the hability cannot grow.
    static std::string Description(const TalvenHability& hability);
    void Close();

    void Update() override;
    void OnDisable() override;
    void OnEnable() override;
};

// A message for a few seconds of real time.
class Toast : public engine::Component {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI/Singleton/ToastPanel";
    static inline std::string msgKey;
    static inline float time = 2.f;

    // `message` is a localization key (shown as it is when it has no text).
    static Toast* Show(engine::Engine& engine, const std::string& message, float seconds);

    engine::UIText* text = nullptr;
    std::string key;
    float seconds = 2.f;

    void Start() override;
};

// Covers the screen while the store works.
class LoaderPanel : public engine::Component {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI/Singleton/LoaderPanel";
    static inline engine::GameObject* instance = nullptr;

    static void Show(engine::Engine& engine);
    static void Hide();
    void OnDestroy() override;
};

// "Canvas2", else "Canvas", of the active scene.
engine::GameObject* OverlayCanvas(engine::Engine& engine);

}  // namespace morvessa
