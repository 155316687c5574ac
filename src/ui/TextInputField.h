#pragma once

// A one-line text box typed with the keyboard: a click gives it the keyboard
// (a caret shows), Backspace erases, Enter hands the text on. Each typed
// character passes `accept` first, which may change it (to upper case) or
// refuse it; the box holds at most `maxLength` of them. It lets go of the
// keyboard on Enter and when it is hidden, so the game's keys work again.

#include <cstddef>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

class TextInputField : public engine::Component {
public:
    // The character to keep for a typed one, or '\0' to refuse it.
    using Accept = std::function<char(char)>;

    engine::UIText* text = nullptr;
    engine::UIImage* bg = nullptr;
    std::string placeholder;  // shown, dimmed, while empty and not typing
    std::size_t maxLength = 64;
    Accept accept;
    std::function<void(const std::string&)> onSubmit;

    static TextInputField* Build(engine::GameObject* parent, std::string name, engine::Vec2 anchor,
                                 engine::Vec2 position, engine::Vec2 size, std::string placeholder);

    const std::string& value() const { return value_; }
    void SetValue(const std::string& value);
    bool focused() const { return focused_; }
    void Focus();
    void Blur();
    void Submit();

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Refresh();

    std::string value_;
    bool focused_ = false;
};

}  // namespace morvessa
