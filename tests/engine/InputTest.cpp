
/*
 * Tests how input turns queued pointer, key, text and window events into per-frame state and into
 * calls on listeners. Events come in through the Inject calls or the SDL queue and take effect
 * when ProcessEvents or an engine frame runs. A press is hit-tested against the UI first and goes
 * to the playfield handlers if nothing blocks it; whoever takes it owns it until the lift. The
 * fakes write into one shared log, so the tests compare both who heard an event and in what order.
 * The later tests run the input inside an engine, with pausing, real buttons and throwing
 * listeners.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/LogCapture.h"
namespace {

using engine::Vec2;

// A UI target that writes what it hears into a shared log.
class FakeTarget : public engine::UIPointerTarget {
public:
    // The log is held by reference and shared with other recorders, so it must outlive this
    // target.
    FakeTarget(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void OnUIPointerDown(const engine::UIPointerEvent&) override { log_.push_back(name_ + ":down"); }
    void OnUIPointerDrag(const engine::UIPointerEvent&) override { log_.push_back(name_ + ":drag"); }
    void OnUIPointerUp(const engine::UIPointerEvent&) override { log_.push_back(name_ + ":up"); }
    void OnUIPointerClick(const engine::UIPointerEvent&) override { log_.push_back(name_ + ":click"); }
    bool AcceptsPointer() const override { return accepts; }
    // Read through AcceptsPointer at every hit test, so a test can switch the target off between
    // press and lift.
    bool accepts = true;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// A playfield listener recording events and their positions.
class RecordingHandler : public engine::IPointerHandler {
public:
    // Shares the log with other recorders for the overall order, while events holds just what this
    // handler received.
    RecordingHandler(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void OnPointerDown(const engine::PointerEventData& e) override { Record("down", e); }
    void OnPointerDrag(const engine::PointerEventData& e) override { Record("drag", e); }
    void OnPointerUp(const engine::PointerEventData& e) override { Record("up", e); }
    void OnPointerClick(const engine::PointerEventData& e) override { Record("click", e); }
    std::vector<engine::PointerEventData> events;

private:
    // Adds to both lists, so with a single recorder on the log events[i] holds the data behind
    // log[i].
    void Record(const char* what, const engine::PointerEventData& e) {
        log_.push_back(name_ + ":" + what);
        events.push_back(e);
    }
    std::string name_;
    std::vector<std::string>& log_;
};

// Screen-space rectangles standing in for UI elements; later ones are on top.
// An element without a target blocks the pointer but reacts to nothing.
struct FakeUI {
    struct Element {
        engine::Rect rect;
        FakeTarget* target;
    };
    std::vector<Element> elements;

    // Walks from the last element to the first, so the topmost one containing the point decides
    // and nothing below it is asked. The point (270, 900) lies in the fixture's panel, which spans
    // y 800 to 960: the hit gets an element but no target, so it blocks without reacting.
    engine::UIRaycastHit Hit(Vec2 p) const {
        engine::UIRaycastHit hit;
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            if (!it->rect.Contains(p)) continue;
            // Any non-null element pointer marks "blocked"; the address is never used.
            hit.element = reinterpret_cast<engine::UIElement*>(const_cast<Element*>(&*it));
            // A target that does not accept the pointer is left out of the hit, but the element
            // stays set. The press is then swallowed and does not fall through to the playfield.
            if (it->target && it->target->AcceptsPointer()) hit.target = it->target;
            return hit;
        }
        return hit;
    }
};

}  // namespace

namespace {

using Log = std::vector<std::string>;

// Screen pixels to world units: 100 px per unit, y up, origin at the bottom-left
// of a 540 x 960 screen.
Vec2 ToWorld(Vec2 s) { return {s.x / 100.f, (960.f - s.y) / 100.f}; }

// Drives an Input on its own, without an engine or SDL events: presses are injected and Frame
// processes them. Two buttons sit at the top, a panel covers the bottom 160 pixels, and the rest
// is playfield.
class InputRouting : public ::testing::Test {
protected:
    InputRouting() : button("button", log), other("other", log), field("field", log) {
        ui.elements.push_back({{0, 0, 100, 100}, &button});
        ui.elements.push_back({{200, 0, 100, 100}, &other});
        ui.elements.push_back({{0, 800, 540, 160}, nullptr});  // a panel background
        input.SetUIHitTest([this](Vec2 p) { return ui.Hit(p); });
        input.SetScreenToWorld(&ToWorld);
        input.AddPointerHandler(&field);
    }
    void Frame() { input.ProcessEvents(nullptr); }
    // Press and lift are handled in the same frame, with no move between them, so a tap has no
    // drag in the log.
    void Tap(Vec2 down, Vec2 up) {
        input.InjectPointerDown(down);
        input.InjectPointerUp(up);
        Frame();
    }

    // Declared before the recorders because they keep references to it: it is built first and
    // destroyed last.
    Log log;
    FakeTarget button;
    FakeTarget other;
    RecordingHandler field;
    FakeUI ui;
    engine::Input input;
};

TEST_F(InputRouting, PlayfieldGetsPressDragLiftAndTapInScreenAndWorld) {
    input.InjectPointerDown({270, 500});
    Frame();
    EXPECT_TRUE(input.pointerDown());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_FALSE(input.pointerUp());

    // The second frame carries a move but no new press, so pointerDown has to drop while
    // pointerHeld stays.
    input.InjectPointerMove({300, 400});
    Frame();
    EXPECT_FALSE(input.pointerDown());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), Vec2(300, 400));
    // ToWorld divides by 100 and flips y: 300 / 100 = 3 and (960 - 400) / 100 = 5.6.
    EXPECT_EQ(input.pointerWorldPosition(), Vec2(3.f, 5.6f));

    input.InjectPointerUp({310, 380});
    Frame();
    EXPECT_TRUE(input.pointerUp());
    EXPECT_FALSE(input.pointerHeld());

    // The lift comes at a new position without a move before it, and that must not produce a
    // second drag.
    EXPECT_EQ(log, (Log{"field:down", "field:drag", "field:up", "field:click"}));
    ASSERT_EQ(field.events.size(), 4u);
    const auto& drag = field.events[1];
    EXPECT_EQ(drag.screenPosition, Vec2(300, 400));
    EXPECT_EQ(drag.worldPosition, Vec2(3.f, 5.6f));
    EXPECT_EQ(drag.pressScreenPosition, Vec2(270, 500));
    EXPECT_EQ(drag.pressWorldPosition, Vec2(2.7f, 4.6f));
    // The delta runs from the previous pointer position: 300 - 270 = 30 and 400 - 500 = -100.
    EXPECT_EQ(drag.screenDelta, Vec2(30, -100));
    EXPECT_EQ(field.events[3].screenPosition, Vec2(310, 380));
    // Measured from the last drag point (300, 400) and not from the press: 310 - 300 = 10 and 380
    // - 400 = -20. The click carries the same step as the lift.
    EXPECT_EQ(field.events[3].screenDelta, Vec2(10, -20));

    Frame();
    EXPECT_FALSE(input.pointerUp());
}

TEST_F(InputRouting, UIElementTakesThePressBeforeThePlayfield) {
    // All three events sit in one frame's queue and must be handled one by one in order, not
    // merged into a final state.
    input.InjectPointerDown({50, 50});
    input.InjectPointerMove({60, 60});
    input.InjectPointerUp({55, 55});
    Frame();
    EXPECT_EQ(log, (Log{"button:down", "button:drag", "button:up", "button:click"}));
    EXPECT_TRUE(field.events.empty());
}

// Where the finger lifts decides whether the tap completes.
TEST_F(InputRouting, TapCompletesOnlyWhenPressAndLiftHitTheSameTarget) {
    struct Case {
        const char* name;
        Vec2 down, up;
        Log expected;
    };
    // The lift point is hit-tested again and the click needs the same result as the press. A lift
    // elsewhere still sends the up, so the owner can let go of its pressed state. In the last row
    // the press was swallowed by the panel, so lifting over the playfield sends nothing to anyone.
    const Case cases[] = {
        {"same button", {10, 10}, {90, 90}, {"button:down", "button:up", "button:click"}},
        {"dragged off to the playfield", {10, 10}, {150, 300}, {"button:down", "button:up"}},
        {"dragged onto another button", {10, 10}, {250, 50}, {"button:down", "button:up"}},
        {"playfield tap", {270, 500}, {280, 520}, {"field:down", "field:up", "field:click"}},
        {"playfield dragged onto a button", {270, 500}, {50, 50}, {"field:down", "field:up"}},
        {"playfield dragged onto a panel", {270, 500}, {270, 900}, {"field:down", "field:up"}},
        {"panel background swallows", {270, 900}, {270, 500}, {}},
    };
    for (const auto& c : cases) {
        log.clear();
        Tap(c.down, c.up);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

// Ownership is settled at the press, so the button under the later moves hears nothing. The lift
// over it ends the field's press without a click.
TEST_F(InputRouting, PressKeepsItsOwnerWhileDragging) {
    input.InjectPointerDown({270, 500});
    input.InjectPointerMove({50, 50});  // over the button
    input.InjectPointerMove({60, 50});
    input.InjectPointerUp({60, 50});
    Frame();
    EXPECT_EQ(log, (Log{"field:down", "field:drag", "field:drag", "field:up"}));
}

// The playfield lies behind this button, so an empty log shows both that the button stayed silent
// and that the press did not pass through.
TEST_F(InputRouting, DisabledButtonBlocksButDoesNotReact) {
    button.accepts = false;
    Tap({50, 50}, {50, 50});
    EXPECT_TRUE(log.empty());
}

TEST_F(InputRouting, ButtonSwitchedOffMidPressGetsNoClick) {
    input.InjectPointerDown({50, 50});
    Frame();
    // From here the hit test still finds the element but no target. The owner gets its up all the
    // same, and the click fails because press and lift no longer match.
    button.accepts = false;
    input.InjectPointerUp({50, 50});
    Frame();
    EXPECT_EQ(log, (Log{"button:down", "button:up"}));
}

// The second down is dropped, so the first up ends the only press there is. It lifts where that
// press began and completes a tap; the second up then finds nothing to end.
TEST_F(InputRouting, SecondPressWhileHeldIsIgnored) {
    input.InjectPointerDown({270, 500});
    input.InjectPointerDown({50, 50});
    input.InjectPointerUp({270, 500});
    input.InjectPointerUp({50, 50});
    Frame();
    EXPECT_EQ(log, (Log{"field:down", "field:up", "field:click"}));
}

TEST_F(InputRouting, HoverWithoutPressMovesThePointerOnly) {
    input.InjectPointerMove({123, 456});
    Frame();
    EXPECT_EQ(input.pointerPosition(), Vec2(123, 456));
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_TRUE(log.empty());
}

// Injecting just queues the event. Neither the state nor the listeners may change before the frame
// processes it.
TEST_F(InputRouting, EventsWaitForTheNextFrame) {
    input.InjectPointerDown({270, 500});
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_TRUE(log.empty());
    Frame();
    EXPECT_TRUE(input.pointerHeld());
}

TEST_F(InputRouting, HandlerRemovedDuringAnEventIsSkipped) {
    struct Remover : engine::IPointerHandler {
        engine::Input* input;
        engine::IPointerHandler* victim;
        void OnPointerDown(const engine::PointerEventData&) override { input->RemovePointerHandler(victim); }
    } remover;
    remover.input = &input;
    remover.victim = &field;
    // The field is taken off and added again so that it comes after the remover. It is then still
    // waiting for its turn when the remover drops it in the middle of the down call.
    input.RemovePointerHandler(&field);
    input.AddPointerHandler(&remover);
    input.AddPointerHandler(&field);
    input.AddPointerHandler(&field);  // a second registration is ignored
    Tap({270, 500}, {270, 500});
    // The field misses the very down during which it was removed, and the up and click after it.
    // This also shows that the repeated registration left no second entry behind.
    EXPECT_TRUE(log.empty());
}

TEST_F(InputRouting, ListenersHearInRegistrationOrder) {
    RecordingHandler second("second", log);
    input.AddPointerHandler(&second);
    Tap({270, 500}, {270, 500});
    EXPECT_EQ(log, (Log{"field:down", "second:down", "field:up", "second:up", "field:click", "second:click"}));
}

TEST(InputKeys, EscapeAndBackAreTheBackKeyForOneFrame) {
    engine::Input input;
    input.InjectKey(SDLK_ESCAPE);
    input.ProcessEvents(nullptr);
    EXPECT_TRUE(input.backPressed());
    EXPECT_TRUE(input.KeyDown(SDLK_ESCAPE));
    // A frame without events clears both the back flag and the key, so one press cannot trigger
    // two back steps.
    input.ProcessEvents(nullptr);
    EXPECT_FALSE(input.backPressed());
    EXPECT_FALSE(input.KeyDown(SDLK_ESCAPE));

    input.InjectBack();
    input.ProcessEvents(nullptr);
    EXPECT_TRUE(input.backPressed());

    // Another key is reported through KeyDown without being taken for back.
    input.InjectKey(SDLK_F5);
    input.ProcessEvents(nullptr);
    EXPECT_FALSE(input.backPressed());
    EXPECT_TRUE(input.KeyDown(SDLK_F5));
    EXPECT_FALSE(input.KeyDown(SDLK_F6));
}

// Real SDL events through the dummy video driver.
class InputSdlEvents : public ::testing::Test {
protected:
    // The driver hint must be set before the video subsystem starts, because SDL picks its driver
    // then. The event queue is shared by the whole process, so it is emptied to keep leftovers of
    // earlier tests out.
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Finger events carry positions from 0 to 1, and this size turns them into pixels: (0.5,
        // 0.25) becomes (270, 240).
        input.SetScreenSize({540, 960});
        input.AddPointerHandler(&field);
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The which argument tells the sources apart: 0 is a real mouse here, SDL_TOUCH_MOUSEID the
    // copy SDL makes of a touch.
    static void PushMouseButton(Uint32 type, int x, int y, Uint32 which) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void PushMouseMotion(int x, int y, Uint32 which) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    // The finger id separates several fingers on the same touch device; the default suits tests
    // that use a single one.
    static void PushFinger(Uint32 type, float x, float y, SDL_FingerID finger = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // Each touch as SDL delivers it by default: its mouse copy first, then the
    // finger event. The copy is put a few pixels off here so the test can tell
    // which stream the input followed.
    static void PushTouch(Uint32 fingerType, Uint32 mouseType, float nx, float ny) {
        // For (0.5, 0.5) the copy lands at (277, 487) while the finger is at (270, 480), so the
        // recorded position shows its source.
        const int x = static_cast<int>(nx * 540) + 7, y = static_cast<int>(ny * 960) + 7;
        if (mouseType == SDL_MOUSEMOTION) {
            PushMouseMotion(x, y, SDL_TOUCH_MOUSEID);
        } else {
            PushMouseButton(mouseType, x, y, SDL_TOUCH_MOUSEID);
        }
        PushFinger(fingerType, nx, ny);
    }

    Log log;
    RecordingHandler field{"field", log};
    engine::Input input;
};

// Six SDL events go in and one gesture must come out. Positions without the 7 pixel offset prove
// that the finger stream was followed and the mouse copy dropped.
TEST_F(InputSdlEvents, TouchAndItsMouseCopyCountOnce) {
    PushTouch(SDL_FINGERDOWN, SDL_MOUSEBUTTONDOWN, 0.5f, 0.5f);
    PushTouch(SDL_FINGERMOTION, SDL_MOUSEMOTION, 0.5f, 0.25f);
    PushTouch(SDL_FINGERUP, SDL_MOUSEBUTTONUP, 0.5f, 0.25f);
    input.ProcessEvents(nullptr);
    EXPECT_EQ(log, (Log{"field:down", "field:drag", "field:up", "field:click"}));
    ASSERT_EQ(field.events.size(), 4u);
    EXPECT_EQ(field.events[0].screenPosition, Vec2(270, 480));
    EXPECT_EQ(field.events[1].screenPosition, Vec2(270, 240));
    EXPECT_EQ(field.events[1].screenDelta, Vec2(0, -240));
}

TEST_F(InputSdlEvents, RealMouseClickIsATap) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, 0);
    PushMouseMotion(110, 210, 0);
    PushMouseButton(SDL_MOUSEBUTTONUP, 110, 210, 0);
    input.ProcessEvents(nullptr);
    EXPECT_EQ(log, (Log{"field:down", "field:drag", "field:up", "field:click"}));
    // Both edges happened within this one frame, so both flags are set although nothing is held
    // any more.
    EXPECT_TRUE(input.pointerDown());
    EXPECT_TRUE(input.pointerUp());
}

// The first finger owns the press. A second finger's down, move and lift, and the lift of a real
// mouse button, must neither move nor end it.
TEST_F(InputSdlEvents, SecondFingerAndMouseDuringATouchAreIgnored) {
    PushFinger(SDL_FINGERDOWN, 0.5f, 0.5f, 1);
    PushFinger(SDL_FINGERDOWN, 0.1f, 0.1f, 2);
    PushFinger(SDL_FINGERMOTION, 0.2f, 0.2f, 2);
    PushMouseButton(SDL_MOUSEBUTTONUP, 10, 10, 0);
    PushFinger(SDL_FINGERUP, 0.1f, 0.1f, 2);
    input.ProcessEvents(nullptr);
    EXPECT_EQ(log, (Log{"field:down"}));
    EXPECT_TRUE(input.pointerHeld());
    // The lift of the finger that started the press ends it, and as it did not move, the tap
    // completes.
    PushFinger(SDL_FINGERUP, 0.5f, 0.5f, 1);
    input.ProcessEvents(nullptr);
    EXPECT_EQ(log, (Log{"field:down", "field:up", "field:click"}));
}

TEST_F(InputSdlEvents, OtherMouseButtonsDoNotPress) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&e);
    input.ProcessEvents(nullptr);
    EXPECT_FALSE(input.pointerDown());
}

TEST_F(InputSdlEvents, EscapeKeyIsBack) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Uint8 repeat;
        bool back;
    };
    // Back comes from Escape or Android's back key on a fresh press. The repeat row must give
    // neither back nor KeyDown, and the space row gives KeyDown alone.
    const Case cases[] = {
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, true},
        {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, 0, true},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 1, false},  // auto-repeat of a held key
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 0, false},
    };
    for (const auto& c : cases) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = c.repeat;
        e.key.keysym.sym = c.sym;
        e.key.keysym.scancode = c.scancode;
        SDL_PushEvent(&e);
        input.ProcessEvents(nullptr);
        EXPECT_EQ(input.backPressed(), c.back) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(input.KeyDown(c.sym), c.repeat == 0) << SDL_GetKeyName(c.sym);
    }
}

TEST(InputText, TypedTextIsKeptForOneFrameAndOnlyWhileTextInputIsOn) {
    engine::Input input;
    input.InjectText("ab");  // no field asked for it
    input.ProcessEvents(nullptr);
    // Text that arrives while text input is off is dropped, not kept for later: it does not turn
    // up in the text checked below.
    EXPECT_EQ(input.typedText(), "");

    input.StartTextInput();
    EXPECT_TRUE(input.textInputActive());
    input.InjectText("c");
    input.InjectKey(SDLK_BACKSPACE);
    // The two escaped bytes are one UTF-8 character. The pieces before and after the backspace are
    // joined into one string, and the key itself is reported apart from the text.
    input.InjectText("d\xc3\xa9");
    input.ProcessEvents(nullptr);
    EXPECT_EQ(input.typedText(), "cd\xc3\xa9");
    EXPECT_TRUE(input.KeyDown(SDLK_BACKSPACE));
    input.ProcessEvents(nullptr);
    EXPECT_EQ(input.typedText(), "");

    input.InjectText("e");
    // Stopping before the frame is processed discards text that was queued while input was still
    // on.
    input.StopTextInput();
    input.ProcessEvents(nullptr);
    EXPECT_FALSE(input.textInputActive());
    EXPECT_EQ(input.typedText(), "");
}

TEST_F(InputSdlEvents, SdlTextInputArrivesAndAHeldBackspaceKeepsErasing) {
    // Unlike the PushKey kind of helper, the repeat value is passed in, so this can imitate a key
    // that is being held down.
    auto pushKey = [](SDL_Keycode sym, SDL_Scancode scancode, Uint8 repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    };
    auto pushText = [](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        SDL_PushEvent(&e);
    };
    struct Case {
        bool textInput;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        bool repeatCounts;
    };
    // Auto-repeat counts as a key press just for backspace while text is being typed. A repeated
    // letter does not count, and without text input a repeated backspace does not either.
    const Case cases[] = {
        {true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true},
        {true, SDLK_a, SDL_SCANCODE_A, false},
        {false, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        if (c.textInput) input.StartTextInput();
        else input.StopTextInput();
        pushText("Q7");
        pushKey(c.sym, c.scancode, 1);
        input.ProcessEvents(nullptr);
        EXPECT_EQ(input.typedText(), c.textInput ? "Q7" : "");
        EXPECT_EQ(input.KeyDown(c.sym), c.repeatCounts);
    }
}

// The input as an engine system: SDL events of the app's life.
class InputOnEngine : public InputSdlEvents {
protected:
    // The engine owns this input and feeds it in RunFrame. The input inherited from the base
    // fixture stays idle in these tests, since nobody calls its ProcessEvents, and so it takes no
    // events from the shared SDL queue.
    InputOnEngine() { engineInput = engine.AddSystem(std::make_unique<engine::Input>()); }
    static void PushWindow(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        SDL_PushEvent(&e);
    }
    static void Push(SDL_EventType type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }

    engine::Engine engine;
    engine::Input* engineInput = nullptr;
};

TEST_F(InputOnEngine, QuitRequestEndsTheRun) {
    Push(SDL_QUIT);
    engine.RunFrame();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(InputOnEngine, FocusMinimizeAndBackgroundPauseUntilAllAreOver) {
    struct Step {
        const char* what;
        std::function<void()> push;
        bool paused;
    };
    // The steps build on each other, so their order matters. Losing focus and being minimized are
    // separate reasons to pause: regaining focus removes one, and the engine stays paused until
    // the restore removes the other.
    const Step steps[] = {
        {"focus lost", [] { PushWindow(SDL_WINDOWEVENT_FOCUS_LOST); }, true},
        {"minimized", [] { PushWindow(SDL_WINDOWEVENT_MINIMIZED); }, true},
        {"focus back, still minimized", [] { PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED); }, true},
        {"restored", [] { PushWindow(SDL_WINDOWEVENT_RESTORED); }, false},
        {"to background", [] { Push(SDL_APP_WILLENTERBACKGROUND); }, true},
        {"to foreground", [] { Push(SDL_APP_DIDENTERFOREGROUND); }, false},
    };
    for (const auto& step : steps) {
        step.push();
        engine.RunFrame();
        EXPECT_EQ(engine.paused(), step.paused) << step.what;
    }
}

TEST_F(InputOnEngine, InjectedTapReachesListenersDuringTheFrame) {
    RecordingHandler handler("h", log);
    engineInput->AddPointerHandler(&handler);
    engineInput->InjectPointerDown({10, 10});
    engineInput->InjectPointerUp({10, 10});
    engine.RunFrame();
    EXPECT_EQ(log, (Log{"h:down", "h:up", "h:click"}));
    // The handler is a local and dies before the fixture's engine, so it has to leave the input's
    // list first.
    engineInput->RemovePointerHandler(&handler);
}

TEST_F(InputOnEngine, PressedButtonWhoseObjectDiesHearsNothingMore) {
    engine::GameObject* obj = engine.scenes().activeScene().CreateObject("button");
    FakeTarget button("button", log);
    RecordingHandler handler("field", log);
    engineInput->AddPointerHandler(&handler);
    // The target is a plain local that stays alive, and targetObject ties it to the game object.
    // The input must therefore judge by the object's life, not by the target pointer.
    engineInput->SetUIHitTest([&](Vec2) {
        engine::UIRaycastHit hit;
        hit.element = reinterpret_cast<engine::UIElement*>(&button);  // only its non-null-ness counts
        hit.gameObject = obj;
        hit.target = &button;
        hit.targetObject = obj;
        return hit;
    });
    engineInput->InjectPointerDown({10, 10});
    engine.RunFrame();
    // The frame after this call lets the destruction take effect while the press is still held.
    obj->Destroy();
    engine.RunFrame();
    engineInput->InjectPointerMove({12, 12});
    engineInput->InjectPointerUp({12, 12});
    engine.RunFrame();
    // The dead button gets no drag, up or click, and the playfield does not inherit the press. The
    // pointer state still reports the lift.
    EXPECT_EQ(log, (Log{"button:down"}));
    EXPECT_TRUE(engineInput->pointerUp());
    engineInput->RemovePointerHandler(&handler);
}

// A 200 x 200 button in the middle of a 540 x 960 screen, laid out.
engine::UIButton* CentredButton(engine::Scene& scene, const std::string& name) {
    engine::GameObject* canvasObj = scene.CreateObject("Canvas");
    auto* canvas = canvasObj->AddComponent<engine::Canvas>();
    engine::GameObject* buttonObj = scene.CreateObject(name, canvasObj);
    buttonObj->AddComponent<engine::UIImage>();
    auto* rt = buttonObj->GetComponent<engine::RectTransform>();
    // Both anchors meet at the centre, so sizeDelta is the whole size: the button covers x 170 to
    // 370 and y 380 to 580, with (270, 480) in its middle.
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = {0.f, 0.f};
    rt->sizeDelta = {200.f, 200.f};
    auto* button = buttonObj->AddComponent<engine::UIButton>();
    // Laid out by hand so that the button has its screen rectangle before the first frame's input
    // is hit-tested.
    canvas->UpdateLayout(engine::Rect{0, 0, 540, 960});
    return button;
}

// Unwired, the input asks the engine's own UI hit testing.
TEST(InputWithRealUI, ButtonOnACanvasTakesTheTapBeforeThePlayfield) {
    engine::Engine engine;
    auto* input = engine.AddSystem(std::make_unique<engine::Input>());
    int clicks = 0;
    CentredButton(engine.scenes().activeScene(), "Button")->onClick.Add([&] { ++clicks; });

    Log log;
    RecordingHandler field("field", log);
    input->AddPointerHandler(&field);
    input->InjectPointerDown({270, 480});
    input->InjectPointerUp({270, 480});
    engine.RunFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.empty());

    // (20, 20) is on the canvas but outside the button. The canvas area itself does not block, so
    // this tap belongs to the playfield.
    input->InjectPointerDown({20, 20});
    input->InjectPointerUp({20, 20});
    engine.RunFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (Log{"field:down", "field:up", "field:click"}));
    input->RemovePointerHandler(&field);
}

// Game code called from the input throws: the throw is logged with the
// callee's object, the other listeners still hear the press and the frame
// goes on to its updates.
struct ThrowingListener : engine::Component, engine::IPointerHandler {
    // Being a component as well as a handler lets the log name the game object the exception came
    // from.
    void OnPointerDown(const engine::PointerEventData&) override { throw std::runtime_error("down broke"); }
    void OnPointerUp(const engine::PointerEventData&) override { throw std::runtime_error("up broke"); }
};
// Has no game object to name, and throws an int, which a handler for std::exception would not
// catch.
struct PlainThrowingListener : engine::IPointerHandler {
    void OnPointerClick(const engine::PointerEventData&) override { throw 7; }
};
// Its count shows whether a frame got as far as the component updates after input handling.
struct UpdateCounter : engine::Component {
    int updates = 0;
    void Update() override { ++updates; }
};

TEST(InputGuards, ThrowingPointerHandlersAreLoggedAndTheFrameGoesOn) {
    // Created before the engine and so destroyed after it, which keeps the capture in place for
    // the engine's whole life.
    enginetest::LogCapture logged;
    engine::Engine engine;
    auto* input = engine.AddSystem(std::make_unique<engine::Input>());
    engine::Scene& scene = engine.scenes().activeScene();
    auto* thrower = scene.CreateObject("Thrower")->AddComponent<ThrowingListener>();
    auto* counter = scene.CreateObject("Counter")->AddComponent<UpdateCounter>();
    PlainThrowingListener plain;
    Log log;
    RecordingHandler field("field", log);
    input->AddPointerHandler(thrower);
    input->AddPointerHandler(&plain);
    // Registered last, so it can hear an event only if the exceptions of the two before it were
    // caught one by one.
    input->AddPointerHandler(&field);

    input->InjectPointerDown({270, 480});
    input->InjectPointerUp({270, 480});
    engine.RunFrame();
    EXPECT_EQ(log, (Log{"field:down", "field:up", "field:click"}));
    EXPECT_EQ(counter->updates, 1);
    EXPECT_TRUE(logged.Has("error|OnPointerDown of a component on 'Thrower' failed: down broke")) << logged.text();
    EXPECT_TRUE(logged.Has("error|OnPointerUp of a component on 'Thrower' failed: up broke")) << logged.text();
    EXPECT_TRUE(logged.Has("error|OnPointerClick of a listener failed: unknown exception")) << logged.text();
    EXPECT_FALSE(input->pointerHeld());  // the press ended although its listeners threw

    // A quiet frame follows to show that the failures did not stop the engine from updating.
    engine.RunFrame();
    EXPECT_EQ(counter->updates, 2);
    input->RemovePointerHandler(thrower);
    input->RemovePointerHandler(&plain);
    input->RemovePointerHandler(&field);
}

TEST(InputGuards, ThrowingButtonClickIsLoggedAndTheNextTapStillWorks) {
    enginetest::LogCapture logged;
    engine::Engine engine;
    auto* input = engine.AddSystem(std::make_unique<engine::Input>());
    engine::Scene& scene = engine.scenes().activeScene();
    int clicks = 0;
    auto* button = CentredButton(scene, "RetryButton");
    button->onClick.Add([&] {
        // The count rises before the throw, so the first tap is counted as well and the second one
        // runs through.
        if (++clicks == 1) throw std::runtime_error("no level to retry");
    });
    auto* counter = scene.CreateObject("Counter")->AddComponent<UpdateCounter>();

    for (int tap = 1; tap <= 2; ++tap) {
        input->InjectPointerDown({270, 480});
        input->InjectPointerUp({270, 480});
        engine.RunFrame();
        EXPECT_EQ(clicks, tap);
        EXPECT_EQ(counter->updates, tap);
        // The button must have let go although its click handler threw; a button stuck as pressed
        // could spoil the next tap.
        EXPECT_FALSE(button->pressed());
    }
    EXPECT_TRUE(logged.Has("error|OnUIPointerClick of a component on 'RetryButton' failed: no level to retry"))
        << logged.text();
}

}  // namespace
