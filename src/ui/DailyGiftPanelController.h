#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "meta/EggContent.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

// The daily gift's modal panel: the gift's picture and count, one button.
class DailyGiftPanelController : public engine::Component {
public:
    using Action = std::function<void()>;

    // ---- settings ----
    engine::UIImage* image = nullptr;
    engine::UIText* countText = nullptr;

    // ---- state ----
    Action onCloseAction;
    static inline bool showing = false;

    // Opens the panel under the canvas of the engine's scene. Does nothing
    // (null) while a gift panel is already showing or when the scene has no canvas.
    static DailyGiftPanelController* Show(engine::Engine& engine, const EggContent& content, Action closeAction);
    static DailyGiftPanelController* Build(engine::GameObject& parent);
    // "30m", "2h" (minutes that are whole hours) for infinite lives; "x3" otherwise.
    static std::string CountText(const EggContent& content);

    void Fill(const EggContent& content, Action closeAction);
    // The panel's button.
    void Accept();
    // Closes the panel, runs the close action, clears `showing`.
    void Close();

    void OnDestroy() override;

private:
    bool closed_ = false;
    bool mine_ = false;  // this panel set `showing`
};

}  // namespace morvessa
