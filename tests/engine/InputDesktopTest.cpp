// The desktop's conventions in the input: calling off a playfield press,
// the full-screen shortcut, the mouse kept in the window during a press,
// and focus loss pausing only when asked to.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"

namespace {

using engine::Vec2;
using Log = std::vector<std::string>;

// Logs bare event names, so a whole gesture can be compared as one list. Drags are not overridden
// here, so pointer moves leave no entry in the log.
class Recorder : public engine::IPointerHandler {
public:
    Log log;
    void OnPointerDown(const engine::PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(const engine::PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(const engine::PointerEventData&) override { log.push_back("click"); }
    void OnPointerCancel(const engine::PointerEventData&) override { log.push_back("cancel"); }
};

// The zeroed event leaves the mouse id at 0, which marks a real mouse and not SDL's copy of a
// touch. SDL_PushEvent copies the event into its queue, so the local may go out of scope at once.
void PushMouse(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// The repeat field stays 0, so the input sees a fresh press and not the auto-repeat of a held key.
void PushKey(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

class InputDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        input = engine.AddSystem(std::make_unique<engine::Input>());
        // Screen y grows downwards: a press at y 50 lands on the panel, one at y 500 on the
        // playfield. The fixture's own address serves as a non-null mark for "blocked"; no target
        // is set, so nobody reacts to the press.
        input->SetUIHitTest([this](Vec2 p) {
            engine::UIRaycastHit hit;
            // The top 100 pixels are a panel that swallows presses.
            if (p.y < 100.f) hit.element = reinterpret_cast<engine::UIElement*>(this);
            return hit;
        });
        input->AddPointerHandler(&field);
    }
    void TearDown() override {
        // Members die in reverse order, so the recorder goes before the engine that owns the
        // input. Taking it off the list here keeps the input from holding a pointer to a dead
        // handler.
        input->RemovePointerHandler(&field);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    void Frame() { engine.RunFrame(); }

    engine::Engine engine;
    engine::Input* input = nullptr;
    Recorder field;
};

TEST_F(InputDesktop, ARightClickOrEscCallsOffAPlayfieldPressAndItsLiftIsNoTap) {
    struct Case {
        const char* how;
        std::function<void()> cancel;
    };
    // Both ways of calling off run through the same steps and must give the same log.
    const Case cases[] = {
        {"right button", [] { PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 200, 500); }},
        {"Esc", [] { PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        field.log.clear();
        PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 500);
        Frame();
        EXPECT_TRUE(input->mouseConfined()) << "held in the window while aiming";
        c.cancel();
        Frame();
        EXPECT_FALSE(input->backPressed()) << "the Esc was the aim's, not a back";
        EXPECT_FALSE(input->pointerHeld());
        EXPECT_FALSE(input->mouseConfined());
        // The left button is still physically down after the cancel, so its lift does arrive. It
        // falls on the playfield too, yet the log must gain neither an up nor a click.
        PushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 210, 300);
        Frame();
        EXPECT_EQ(field.log, (Log{"down", "cancel"}));
    }
    // Without a press Esc is back again, and a right click does nothing.
    field.log.clear();
    PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    // With no press to call off, the right button must add nothing to the log, not even a cancel.
    PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 200, 500);
    Frame();
    EXPECT_TRUE(input->backPressed());
    EXPECT_TRUE(field.log.empty());
}

TEST_F(InputDesktop, APressOnTheUIIsNeitherCalledOffNorConfined) {
    // y 50 is inside the 100 pixel panel, so the press belongs to the UI: it counts as held, but
    // the playfield hears nothing of it.
    PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 50);
    Frame();
    EXPECT_TRUE(input->pointerHeld());
    EXPECT_FALSE(input->mouseConfined());
    PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    Frame();
    EXPECT_TRUE(input->backPressed()) << "Esc stays the back key over a panel";
    EXPECT_TRUE(input->pointerHeld());
    EXPECT_TRUE(field.log.empty());
}

TEST_F(InputDesktop, TheMouseIsConfinedOnlyWhenTheSettingAllowsAndOnlyForTheMouse) {
    input->SetConfineWhileHeld(false);
    PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 500);
    Frame();
    EXPECT_FALSE(input->mouseConfined());
    // The press is lifted before the touch starts, because a second press during a held one would
    // be ignored.
    PushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 200, 500);
    Frame();
    input->SetConfineWhileHeld(true);
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.touchId = 3;
    touch.tfinger.fingerId = 1;
    touch.tfinger.x = 0.5f;
    touch.tfinger.y = 0.5f;
    SDL_PushEvent(&touch);
    Frame();
    EXPECT_TRUE(input->pointerHeld());
    EXPECT_FALSE(input->mouseConfined()) << "a finger cannot leave the window";
}

TEST_F(InputDesktop, F11AndAltEnterAskForFullScreenAndEnterAloneConfirms) {
    struct Case {
        const char* how;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Uint16 mod;
        bool fullscreen;
        bool enter;
    };
    // The last two columns exclude each other: an Enter that asks for full screen must not also
    // confirm something in the same frame. Shift does not turn Enter into the shortcut, while
    // either Alt key does, on both Enter keys.
    const Case cases[] = {
        {"F11", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, true, false},
        {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, true, false},
        {"right Alt+keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT, true, false},
        {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, false, true},
        {"Shift+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LSHIFT, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PushKey(c.sym, c.scancode, c.mod);
        Frame();
        EXPECT_EQ(input->fullscreenPressed(), c.fullscreen);
        EXPECT_EQ(input->KeyDown(SDLK_RETURN) || input->KeyDown(SDLK_KP_ENTER), c.enter);
        // A frame without new events has to clear the request, otherwise the window would be
        // toggled again.
        Frame();
        EXPECT_FALSE(input->fullscreenPressed()) << "one frame only";
    }
}

TEST_F(InputDesktop, FocusLossPausesOnlyWhenAskedWhileMinimizingAlwaysDoes) {
    auto push = [](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        SDL_PushEvent(&e);
    };
    input->SetPauseOnFocusLoss(false);
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_FALSE(engine.paused());
    // Turned on while away: the pause starts at once.
    input->SetPauseOnFocusLoss(true);
    // No frame runs between the setter and this check, so the input must remember the earlier
    // focus loss and apply the pause inside the setter itself.
    EXPECT_TRUE(engine.paused());
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_FALSE(engine.paused());
    input->SetPauseOnFocusLoss(false);
    // The focus setting is off again here, so this pause can come from the minimizing alone.
    push(SDL_WINDOWEVENT_MINIMIZED);
    Frame();
    EXPECT_TRUE(engine.paused());
}

}  // namespace
