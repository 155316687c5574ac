#include "engine/input/Input.h"

#include "engine/Engine.h"
#include "engine/Component.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/Renderer.h"

namespace engine {

Input::Input() {
    // Android: deliver the system back button as SDL_SCANCODE_AC_BACK instead
    // of letting the OS close the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

Input::~Input() {
    // The window goes with the renderer, before this: only the capture is global.
    confined_ = false;
    SetCapture(false);
    StopTextInput();
}

void Input::AddPointerHandler(IPointerHandler* handler) {
    if (!handler) return;
    if (std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end()) handlers_.push_back(handler);
}

void Input::RemovePointerHandler(IPointerHandler* handler) {
    handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
}

bool Input::KeyDown(SDL_Keycode key) const { return keysDown_.count(key) != 0; }
Uint16 Input::KeyModifiers(SDL_Keycode key) const {
    auto it = keysDown_.find(key);
    return it == keysDown_.end() ? Uint16{KMOD_NONE} : it->second;
}

void Input::InjectPointerDown(Vec2 screen) { queue_.push_back({Kind::PointerDown, screen}); }
void Input::InjectPointerMove(Vec2 screen) { queue_.push_back({Kind::PointerMove, screen}); }
void Input::InjectPointerUp(Vec2 screen) { queue_.push_back({Kind::PointerUp, screen}); }
void Input::InjectKey(SDL_Keycode key, Uint16 modifiers) { queue_.push_back({Kind::Key, {}, key, modifiers}); }
void Input::InjectBack() { InjectKey(SDLK_AC_BACK); }
void Input::InjectCancel() { queue_.push_back({Kind::Cancel, {}}); }

void Input::SetPauseOnFocusLoss(bool on) {
    pauseOnFocusLoss_ = on;
    UpdatePaused(engine_);
}

void Input::SetConfineWhileHeld(bool on) {
    confineWhileHeld_ = on;
    if (!on) SetConfined(false);
}

void Input::InjectText(std::string utf8) {
    InputEvent event{Kind::Text, {}};
    event.text = std::move(utf8);
    queue_.push_back(std::move(event));
}

void Input::StartTextInput() {
    if (textInput_) return;
    textInput_ = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void Input::StopTextInput() {
    if (!textInput_) return;
    textInput_ = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

void Input::InjectWheel(Vec2 screen, float notches) {
    InputEvent event{Kind::Wheel, screen};
    event.wheel = notches;
    queue_.push_back(event);
}

void Input::HandleSdlEvent(const SDL_Event& e, Engine* engine) {
    switch (e.type) {
        // A touch also arrives as mouse events marked SDL_TOUCH_MOUSEID (and a
        // mouse may arrive as touches marked SDL_MOUSE_TOUCHID): take each
        // device from its own stream only, or one drag would count twice.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            // The right button calls off the aim the left one holds.
            if (e.button.button == SDL_BUTTON_RIGHT && e.type == SDL_MOUSEBUTTONDOWN) {
                InjectCancel();
                return;
            }
            if (e.button.button != SDL_BUTTON_LEFT) return;
            queue_.push_back({e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp,
                              MouseToScreen(e.button.x, e.button.y)});
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            queue_.push_back({Kind::PointerMove, MouseToScreen(e.motion.x, e.motion.y)});
            return;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            // The wheel has no position of its own: it turns where the mouse hovers.
            float notches = static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            InputEvent event{Kind::Wheel, {}};
            event.wheel = notches;
            event.atPointer = true;
            queue_.push_back(event);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            const Kind kind = e.type == SDL_FINGERDOWN ? Kind::PointerDown
                              : e.type == SDL_FINGERUP ? Kind::PointerUp
                                                       : Kind::PointerMove;
            InputEvent event{kind, {e.tfinger.x * screenSize_.x, e.tfinger.y * screenSize_.y}};
            event.fromTouch = true;
            event.finger = e.tfinger.fingerId;
            queue_.push_back(event);
            return;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat && !(textInput_ && e.key.keysym.sym == SDLK_BACKSPACE)) return;
            queue_.push_back({Kind::Key, {},
                              e.key.keysym.scancode == SDL_SCANCODE_AC_BACK ? SDLK_AC_BACK : e.key.keysym.sym,
                              e.key.keysym.mod});
            return;
        case SDL_TEXTINPUT:
            InjectText(e.text.text);
            return;
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            if (engine) engine->Quit();
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            background_ = true;
            UpdatePaused(engine);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            UpdatePaused(engine);
            return;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e.window, engine);
            return;
        default:
            return;
    }
}

void Input::HandleWindowEvent(const SDL_WindowEvent& e, Engine* engine) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            unfocused_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            unfocused_ = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (engine) engine->Quit();
            return;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            DrawWhilePaused(engine);
            return;
        default:
            return;
    }
    UpdatePaused(engine);
}

void Input::UpdatePaused(Engine* engine) {
    const bool shouldPause = (unfocused_ && pauseOnFocusLoss_) || minimized_ || background_;
    if (shouldPause == pausedByUs_ || !engine) return;
    pausedByUs_ = shouldPause;
    engine->SetPaused(shouldPause);
    DrawWhilePaused(engine);
}

void Input::DrawWhilePaused(Engine* engine) {
    // A paused loop draws nothing: a window still in sight (focus elsewhere)
    // gets one picture of the pause, and a new one whenever it is uncovered.
    if (!engine || !pausedByUs_ || minimized_ || background_) return;
    if (Renderer* r = engine->renderer(); r && !r->headless()) r->Render(*engine);
}

void Input::ProcessEvents(Engine* engine) {
    engine_ = engine;
    if (!screenSizeFixed_ && engine) {
        if (Renderer* r = engine->renderer()) {
            screenSize_ = {static_cast<float>(r->screenWidth()), static_cast<float>(r->screenHeight())};
        }
    }
    pointerDown_ = false;
    pointerUp_ = false;
    backPressed_ = false;
    fullscreenPressed_ = false;
    wheelDelta_ = 0.f;
    keysDown_.clear();
    typed_.clear();

    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleSdlEvent(e, engine);
    }
    // Handlers may inject (the bot reacting to a press): those wait for the next frame.
    std::deque<InputEvent> batch;
    batch.swap(queue_);
    for (const auto& event : batch) Dispatch(event);
}

void Input::BeginFrame(Engine& engine) { ProcessEvents(&engine); }

void Input::OnObjectDestroyed(GameObject& object) {
    // The pressed UI target dies with its object; the press stays the UI's
    // (nothing else should receive its lift) but no call reaches the dead target.
    if (&object == pressTargetObject_) {
        pressTarget_ = nullptr;
        pressTargetObject_ = nullptr;
    }
}

void Input::Dispatch(const InputEvent& event) {
    switch (event.kind) {
        case Kind::PointerDown:
            // One finger plays: another press is ignored until the first lifts.
            if (pressed_) return;
            pressFromTouch_ = event.fromTouch;
            finger_ = event.finger;
            OnDown(event.position);
            break;
        case Kind::PointerMove:
            if (pressed_ && !IsPressingPointer(event)) return;
            // A finger that is not down has no position to hover with.
            if (!pressed_ && event.fromTouch) return;
            OnMove(event.position);
            break;
        case Kind::PointerUp:
            if (!pressed_ || !IsPressingPointer(event)) return;
            OnUp(event.position);
            break;
        case Kind::Cancel:
            OnCancel();
            break;
        case Kind::Key:
            OnKey(event.key, event.modifiers);
            break;
        case Kind::Text:
            // Typed before the field asked for it (or after it let go): not its text.
            if (textInput_) typed_ += event.text;
            break;
        case Kind::Wheel:
            wheelDelta_ += event.wheel;
            wheelPosition_ = event.atPointer ? pointerPosition_ : event.position;
            break;
    }
}

bool Input::IsPressingPointer(const InputEvent& event) const {
    return event.fromTouch == pressFromTouch_ && (!event.fromTouch || event.finger == finger_);
}

UIRaycastHit Input::HitTest(Vec2 screen) const {
    if (uiHitTest_) return uiHitTest_(screen);
    return engine_ ? UIRaycast::Raycast(*engine_, screen) : UIRaycastHit{};
}

Vec2 Input::ToWorld(Vec2 screen) const {
    if (screenToWorld_) return screenToWorld_(screen);
    if (engine_) {
        if (Renderer* r = engine_->renderer()) return r->ScreenToWorld(*engine_, screen);
    }
    return screen;
}

Vec2 Input::MouseToScreen(int x, int y) const {
    const Vec2 window{static_cast<float>(x), static_cast<float>(y)};
    if (windowToScreen_) return windowToScreen_(window);
    if (engine_) {
        if (Renderer* r = engine_->renderer()) return r->WindowToScreen(window);
    }
    return window;
}

PointerEventData Input::MakePlayfieldEvent(Vec2 screen) const {
    PointerEventData data;
    data.screenPosition = screen;
    data.worldPosition = ToWorld(screen);
    data.pressScreenPosition = pressPosition_;
    data.pressWorldPosition = ToWorld(pressPosition_);
    data.screenDelta = screen - lastPosition_;
    return data;
}

UIPointerEvent Input::MakeUIEvent(Vec2 screen) const {
    UIPointerEvent data;
    data.position = screen;
    data.pressPosition = pressPosition_;
    data.delta = screen - lastPosition_;
    return data;
}

template <class F>
void Input::ForEachHandler(const char* moment, F&& call) {
    // A handler may add or remove handlers while it runs: walk a copy, and
    // skip the ones removed meanwhile. One that throws is logged and the
    // others still hear the press.
    const auto snapshot = handlers_;
    for (IPointerHandler* h : snapshot) {
        if (std::find(handlers_.begin(), handlers_.end(), h) != handlers_.end())
            Component::Guarded(*h, moment, [&] { call(*h); });
    }
}

void Input::OnDown(Vec2 screen) {
    if (pressed_) return;
    pressed_ = true;
    pointerDown_ = true;
    pressPosition_ = screen;
    lastPosition_ = screen;
    pointerPosition_ = screen;
    SetCapture(!pressFromTouch_);

    const UIRaycastHit hit = HitTest(screen);
    pressOnUI_ = static_cast<bool>(hit);
    if (pressOnUI_) {
        // A blocking element without a target (panel background) swallows the press.
        pressTarget_ = hit.target;
        pressTargetObject_ = hit.targetObject;
        if (UIPointerTarget* target = pressTarget_) {
            const UIPointerEvent data = MakeUIEvent(screen);
            Component::Guarded(*target, "OnUIPointerDown", [&] { target->OnUIPointerDown(data); });
        }
        return;
    }
    pressTarget_ = nullptr;
    pressTargetObject_ = nullptr;
    // An aim drags toward the window's edge: the pointer must not slip out.
    if (!pressFromTouch_ && confineWhileHeld_) SetConfined(true);
    const PointerEventData data = MakePlayfieldEvent(screen);
    ForEachHandler("OnPointerDown", [&](IPointerHandler& h) { h.OnPointerDown(data); });
}

void Input::OnMove(Vec2 screen) {
    pointerPosition_ = screen;
    if (!pressed_) {
        lastPosition_ = screen;
        return;
    }
    if (pressOnUI_) {
        if (UIPointerTarget* target = pressTarget_) {
            const UIPointerEvent data = MakeUIEvent(screen);
            Component::Guarded(*target, "OnUIPointerDrag", [&] { target->OnUIPointerDrag(data); });
        }
    } else {
        const PointerEventData data = MakePlayfieldEvent(screen);
        ForEachHandler("OnPointerDrag", [&](IPointerHandler& h) { h.OnPointerDrag(data); });
    }
    lastPosition_ = screen;
}

void Input::OnUp(Vec2 screen) {
    if (!pressed_) return;
    pressed_ = false;
    pointerUp_ = true;
    pointerPosition_ = screen;
    SetCapture(false);
    SetConfined(false);

    const UIRaycastHit hit = HitTest(screen);
    if (pressOnUI_) {
        UIPointerTarget* target = pressTarget_;
        pressTarget_ = nullptr;
        pressTargetObject_ = nullptr;
        if (target) {
            const UIPointerEvent data = MakeUIEvent(screen);
            Component::Guarded(*target, "OnUIPointerUp", [&] { target->OnUIPointerUp(data); });
            // The tap completes only on the element it started on.
            if (hit.target == target)
                Component::Guarded(*target, "OnUIPointerClick", [&] { target->OnUIPointerClick(data); });
        }
    } else {
        const PointerEventData data = MakePlayfieldEvent(screen);
        ForEachHandler("OnPointerUp", [&](IPointerHandler& h) { h.OnPointerUp(data); });
        if (!hit) ForEachHandler("OnPointerClick", [&](IPointerHandler& h) { h.OnPointerClick(data); });
    }
    pressOnUI_ = false;
    lastPosition_ = screen;
}

void Input::OnCancel() {
    // Only the playfield's presses can be called off; a button press ends
    // on its lift as usual.
    if (!HoldingPlayfieldPress()) return;
    pressed_ = false;
    SetCapture(false);
    SetConfined(false);
    const PointerEventData data = MakePlayfieldEvent(pointerPosition_);
    ForEachHandler("OnPointerCancel", [&](IPointerHandler& h) { h.OnPointerCancel(data); });
    pressOnUI_ = false;
}

void Input::OnKey(SDL_Keycode key, Uint16 modifiers) {
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    if (key == SDLK_F11 || (enter && (modifiers & KMOD_ALT) != 0)) {
        fullscreenPressed_ = true;
        return;
    }
    // Escape during an aim calls the aim off; otherwise it is the desktop's back key.
    if (key == SDLK_ESCAPE && HoldingPlayfieldPress()) {
        OnCancel();
        return;
    }
    keysDown_[key] |= modifiers;
    if (key == SDLK_AC_BACK || key == SDLK_ESCAPE) backPressed_ = true;
}

SDL_Window* Input::Window() const {
    if (!engine_) return nullptr;
    Renderer* r = engine_->renderer();
    return r ? r->device().window() : nullptr;
}

void Input::SetConfined(bool on) {
    if (on == confined_) return;
    confined_ = on;
    WindowControl::ConfineMouse(Window(), on);
}

void Input::SetCapture(bool on) {
    // Keep receiving the lift when the mouse leaves the window mid-press.
    if (on == captured_) return;
    if (on && !SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetMouseFocus() != nullptr) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
    captured_ = on;
}

}  // namespace engine
