#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "play/level/LevelPanels.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace morvessa {

class AnimateActionUI;

// The level's "leave the level?" question: a veil, the message and Yes/No.
// Built hidden by the level scene; the level controller opens it with the
// current exit message. Each answer runs once and closes the dialog.
class ExitDialog : public engine::Component, public ILevelExitDialog {
public:
    engine::UIText* messageText = nullptr;
    // The box's entrance and exit; unset, the dialog just appears and goes.
    AnimateActionUI* boxAnimation = nullptr;
    // Back answers "no" by itself; off where the screen's own back handling
    // answers it.
    bool answersBackKey = true;

    // Builds the dialog (inactive) under `canvas`.
    static ExitDialog* Build(engine::GameObject& canvas);

    void Open(const std::string& message, std::function<void()> onYes, std::function<void()> onNo) override;
    void Yes();
    void No();
    bool isOpen() const { return open_; }
    const std::string& message() const { return message_; }

private:
    void Close();

    std::function<void()> onYes_;
    std::function<void()> onNo_;
    std::string message_;
    bool open_ = false;
    engine::RoutineHandle backWatch_;
};

}  // namespace morvessa
