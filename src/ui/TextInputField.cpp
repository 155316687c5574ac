/*
 * Lets the player edit one line of text through the engine's text input. A click on the box calls
 * Focus, after which Update collects typed characters, Backspace and Enter until Submit, Blur or
 * the end of text input clears focused_. Changes to value_ or focused_ reach the screen only
 * through Refresh, so code that alters either has to call it.
 */
#include "ui/TextInputField.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "ui/DialogKeys.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace ui = UiBuilder;
using engine::Color;

namespace {

const Color kIdle{1.f, 1.f, 1.f, 0.12f};
const Color kTyping{1.f, 1.f, 1.f, 0.25f};
const Color kValueColor{1.f, 1.f, 1.f, 1.f};
const Color kPlaceholderColor{1.f, 1.f, 1.f, 0.45f};

}  // namespace

TextInputField* TextInputField::Build(engine::GameObject* parent, std::string name, engine::Vec2 anchor,
                                      engine::Vec2 position, engine::Vec2 size, std::string placeholder) {
    engine::UIImage* box = ui::CreateImage(parent, std::move(name), anchor, position, size, kIdle);
    auto* field = box->gameObject()->AddComponent<TextInputField>();
    field->bg = box;
    field->placeholder = std::move(placeholder);
    field->text = ui::CreateText(box->gameObject(), "Text", "", size.y * 0.5f, ui::kCenter, {},
                                 {size.x - 30.f, size.y});
    field->text->wrap = false;
    field->text->richText = false;  // what the player types is shown as typed
    auto* button = box->gameObject()->AddComponent<engine::UIButton>();
    button->onClick.Add([field] { field->Focus(); }, field);
    field->Refresh();
    return field;
}

// Replaces the whole value, with the same filter and limit as typing. Refused characters take no
// room: with maxLength 4 and a filter that refuses '-', "ab-cde" becomes "abcd".
void TextInputField::SetValue(const std::string& value) {
    value_.clear();
    for (char c : value) {
        if (value_.size() >= maxLength) break;
        const char kept = accept ? accept(c) : c;
        if (kept != '\0') value_ += kept;
    }
    Refresh();
}

void TextInputField::Focus() {
    if (focused_) return;
    focused_ = true;
    if (auto* input = engine().GetSystem<engine::Input>()) input->StartTextInput();
    Refresh();
}

void TextInputField::Blur() {
    if (!focused_) return;
    focused_ = false;
    if (auto* input = engine().GetSystem<engine::Input>()) input->StopTextInput();
    Refresh();
}

void TextInputField::Submit() {
    // The keyboard is released before the handler runs, so a handler that focuses this or another
    // field is not undone by a later Blur.
    Blur();
    if (onSubmit) onSubmit(value_);
}

void TextInputField::Start() { Refresh(); }

void TextInputField::Update() {
    if (!focused_) return;
    // Another field took the keyboard.
    auto* keys = engine().GetSystem<engine::Input>();
    if (!keys) return;
    engine::Input& input = *keys;
    // Text input was stopped elsewhere, so only the flag and the look change here; there is
    // nothing left to stop.
    if (!input.textInputActive()) {
        focused_ = false;
        Refresh();
        return;
    }
    // A question over the screen has the keys.
    if (DialogKeys::Busy(engine())) return;
    bool changed = false;
    for (char c : input.typedText()) {
        // Only single-byte characters: the codes this box is for are plain ASCII.
        if (static_cast<unsigned char>(c) >= 0x80 || value_.size() >= maxLength) continue;
        const char kept = accept ? accept(c) : c;
        if (kept == '\0') continue;
        value_ += kept;
        changed = true;
    }
    // Handled after the typed characters, so both in one frame erase the newest one. Typed
    // characters are single bytes, so pop_back removes a whole one.
    if (input.KeyDown(SDLK_BACKSPACE) && !value_.empty()) {
        value_.pop_back();
        changed = true;
    }
    if (input.KeyDown(SDLK_RETURN) || input.KeyDown(SDLK_KP_ENTER)) {
        // Submit passes on what was typed in this same frame too, and its Blur already refreshes
        // the text, so returning here loses no update.
        Submit();
        return;
    }
    if (changed) Refresh();
}

void TextInputField::OnDisable() { Blur(); }

void TextInputField::Refresh() {
    if (bg) bg->color = focused_ ? kTyping : kIdle;
    if (!text) return;
    if (value_.empty() && !focused_) {
        text->text = placeholder;
        text->color = kPlaceholderColor;
    } else {
        // The underscore caret exists only in the shown text: while "AB" is being typed the box
        // reads "AB_" and value_ stays "AB".
        text->text = focused_ ? value_ + "_" : value_;
        text->color = kValueColor;
    }
}

}  // namespace morvessa
