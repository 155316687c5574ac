#pragma once

#include <SDL2/SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/EngineSystem.h"
#include "engine/Math.h"
#include "engine/input/PointerHandler.h"
#include "engine/ui/UIRaycast.h"

namespace engine {

// The one-finger pointer, the back key and the developer keys.
//
// Every source of input ends up in the same queue of InputEvents: SDL events
// polled at the start of the frame, and events injected by tests or the bot.
// The queue is drained in BeginFrame (frame step 1), so "this frame" flags
// such as pointerDown() describe exactly what the frame's updates will see.
//
// Routing of a press: the UI hit test runs first; when an element blocks the
// point the press belongs to the UI (its target gets down/drag/up, and a click
// when the lift lands on the same target), otherwise it belongs to the
// playfield and every registered IPointerHandler gets down/drag/up, plus a
// click when the lift happens off any UI element. A press keeps its owner
// until the lift: dragging from the playfield over a button does not hand the
// press to the button.
class Input : public EngineSystem {
public:
    // Topmost UI element under a screen point. Unset, the input asks
    // UIRaycast on the engine it runs in (no engine: the whole screen is playfield).
    using UIHitTest = std::function<UIRaycastHit(Vec2 screenPoint)>;
    // Screen pixels to world units. Unset: the engine's Renderer (main
    // camera) when there is one, else identity.
    using ScreenToWorld = std::function<Vec2(Vec2 screenPoint)>;
    // SDL mouse coordinates (window points) to screen pixels. Unset: the
    // engine's Renderer when there is one, else identity.
    using WindowToScreen = std::function<Vec2(Vec2 windowPoint)>;

    Input();
    ~Input() override;

    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void SetUIHitTest(UIHitTest hitTest) { uiHitTest_ = std::move(hitTest); }
    void SetScreenToWorld(ScreenToWorld toWorld) { screenToWorld_ = std::move(toWorld); }
    void SetWindowToScreen(WindowToScreen toScreen) { windowToScreen_ = std::move(toScreen); }
    // Size of the screen in pixels: touch coordinates arrive normalized to the
    // window. Follows the engine's Renderer each frame unless set here.
    void SetScreenSize(Vec2 size) {
        screenSize_ = size;
        screenSizeFixed_ = true;
    }
    Vec2 screenSize() const { return screenSize_; }

    // Playfield listeners. A handler must remove itself before it dies
    // (components: in OnDisable). Adding the same handler twice is ignored.
    void AddPointerHandler(IPointerHandler* handler);
    void RemovePointerHandler(IPointerHandler* handler);

    // --- state of this frame ------------------------------------------------
    bool pointerDown() const { return pointerDown_; }  // a press started this frame
    bool pointerHeld() const { return pressed_; }      // a press is in progress
    bool pointerUp() const { return pointerUp_; }      // a press ended this frame
    Vec2 pointerPosition() const { return pointerPosition_; }  // screen pixels, y down
    Vec2 pointerWorldPosition() const { return ToWorld(pointerPosition_); }
    // True while the current press started on a UI element.
    bool pointerOverUI() const { return pressed_ && pressOnUI_; }
    // Esc is back, except while it calls off a playfield press.
    bool backPressed() const { return backPressed_; }
    // F11 or Alt+Enter this frame (the Enter then confirms nothing).
    bool fullscreenPressed() const { return fullscreenPressed_; }
    // Mouse-wheel notches turned this frame (positive: away from the player,
    // "scroll up") and where the pointer was when they came.
    float wheelDelta() const { return wheelDelta_; }
    Vec2 wheelPosition() const { return wheelPosition_; }
    // Key pressed this frame (auto-repeat ignored, except Backspace while
    // text input is on, so a held Backspace keeps erasing).
    bool KeyDown(SDL_Keycode key) const;
    // The modifiers (KMOD_CTRL, KMOD_SHIFT ...) held when `key` was pressed
    // this frame; KMOD_NONE when it was not pressed. Taken from the key's own
    // event, so an injected Ctrl+Z reads the same as a typed one.
    Uint16 KeyModifiers(SDL_Keycode key) const;

    // --- desktop conventions ---------------------------------------------------
    // Losing the focus pauses the engine (on by default). Minimized or in the
    // background it pauses whatever this says.
    void SetPauseOnFocusLoss(bool on);
    bool pauseOnFocusLoss() const { return pauseOnFocusLoss_; }
    // While a playfield press of the mouse is held the pointer stays inside
    // the window (on by default).
    void SetConfineWhileHeld(bool on);
    bool mouseConfined() const { return confined_; }

    // --- typed text ---------------------------------------------------------
    // While on, the text the keyboard types is collected (SDL's text input:
    // layout, Shift and IME applied, so Shift+a arrives as "A"); while off,
    // typed text is dropped. Starting it also brings up the on-screen
    // keyboard where the device has one. One text field at a time owns it.
    void StartTextInput();
    void StopTextInput();
    bool textInputActive() const { return textInput_; }
    // The UTF-8 text typed this frame; empty while text input is off.
    const std::string& typedText() const { return typed_; }

    // --- injection (tests, bot) ---------------------------------------------
    // Queued like SDL events and handled at the start of the next frame (or
    // by ProcessEvents) through the same routing code.
    void InjectPointerDown(Vec2 screen);
    void InjectPointerMove(Vec2 screen);
    void InjectPointerUp(Vec2 screen);
    void InjectKey(SDL_Keycode key, Uint16 modifiers = KMOD_NONE);
    void InjectBack();
    // What the right mouse button does: calls off a playfield press.
    void InjectCancel();
    // Text as the keyboard would type it (kept only while text input is on).
    void InjectText(std::string utf8);
    // Wheel notches at a screen point (the mouse hovering there).
    void InjectWheel(Vec2 screen, float notches);

    // Hand a raw SDL event to the input (what BeginFrame does for each
    // polled event). Window/app events need the engine and are dropped here
    // when `engine` is null.
    void HandleSdlEvent(const SDL_Event& event, Engine* engine);

    // Clears this frame's flags, polls SDL when its video part is running,
    // then drains the queue. BeginFrame calls it; tests without an engine may too.
    void ProcessEvents(Engine* engine);

    // EngineSystem
    void BeginFrame(Engine& engine) override;
    void OnObjectDestroyed(GameObject& object) override;

private:
    enum class Kind { PointerDown, PointerMove, PointerUp, Cancel, Key, Text, Wheel };
    struct InputEvent {
        Kind kind;
        Vec2 position;
        SDL_Keycode key = SDLK_UNKNOWN;
        Uint16 modifiers = KMOD_NONE;
        bool fromTouch = false;  // injected presses count as the mouse
        SDL_FingerID finger = 0;
        std::string text{};  // Kind::Text
        float wheel = 0.f;
        bool atPointer = false;  // a wheel turned wherever the mouse is then
    };

    bool IsPressingPointer(const InputEvent& event) const;

    void Dispatch(const InputEvent& event);
    void OnDown(Vec2 screen);
    void OnMove(Vec2 screen);
    void OnUp(Vec2 screen);
    void OnCancel();
    void OnKey(SDL_Keycode key, Uint16 modifiers);
    bool HoldingPlayfieldPress() const { return pressed_ && !pressOnUI_; }
    void HandleWindowEvent(const SDL_WindowEvent& event, Engine* engine);
    void UpdatePaused(Engine* engine);
    void DrawWhilePaused(Engine* engine);
    UIRaycastHit HitTest(Vec2 screen) const;
    Vec2 ToWorld(Vec2 screen) const;
    Vec2 MouseToScreen(int x, int y) const;
    PointerEventData MakePlayfieldEvent(Vec2 screen) const;
    UIPointerEvent MakeUIEvent(Vec2 screen) const;
    template <class F>
    void ForEachHandler(const char* moment, F&& call);
    void SetCapture(bool on);
    void SetConfined(bool on);
    SDL_Window* Window() const;

    UIHitTest uiHitTest_;
    ScreenToWorld screenToWorld_;
    WindowToScreen windowToScreen_;
    Vec2 screenSize_{540.f, 960.f};
    bool screenSizeFixed_ = false;
    Engine* engine_ = nullptr;  // the engine of the frame being processed

    std::vector<IPointerHandler*> handlers_;
    std::deque<InputEvent> queue_;

    // The one finger: a touch id, or the mouse.
    bool pressed_ = false;
    bool pressOnUI_ = false;
    bool pressFromTouch_ = false;
    SDL_FingerID finger_ = 0;
    UIPointerTarget* pressTarget_ = nullptr;
    GameObject* pressTargetObject_ = nullptr;
    Vec2 pressPosition_;
    Vec2 lastPosition_;
    Vec2 pointerPosition_;

    bool pointerDown_ = false;
    bool pointerUp_ = false;
    bool backPressed_ = false;
    bool fullscreenPressed_ = false;
    float wheelDelta_ = 0.f;
    Vec2 wheelPosition_;
    std::unordered_map<SDL_Keycode, Uint16> keysDown_;
    bool textInput_ = false;
    std::string typed_;

    // App lifecycle: the engine is paused while any of these holds.
    bool unfocused_ = false;
    bool minimized_ = false;
    bool background_ = false;
    bool pausedByUs_ = false;
    bool captured_ = false;
    bool pauseOnFocusLoss_ = true;
    bool confineWhileHeld_ = true;
    bool confined_ = false;
};

}  // namespace engine
