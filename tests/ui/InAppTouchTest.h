#pragma once

// A headless game on the virtual clock for tests that play a level by
// injected touches: a new player's record in memory, frames and seconds run
// on demand, presses and drags on the playfield, taps on UI buttons.

#include <gtest/gtest.h>

#include <memory>

#include "app/GameApp.h"
#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "play/level/GameController.h"

namespace morvessa {

class InAppTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.headless = true;
        options.persist = false;  // a new player's record, in memory
        options.seed = 1;
        options.logLevel = "off";
        app = std::make_unique<GameApp>(options);
    }

    engine::Engine& eng() { return app->engine(); }
    engine::Scene& scene() { return eng().scenes().activeScene(); }
    void Frames(int n) { app->RunFrames(n); }
    void RunSeconds(double seconds) {
        const double until = eng().time().unscaledTime() + seconds;
        while (eng().time().unscaledTime() < until) eng().RunFrame();
    }
    template <class Pred>
    bool Until(Pred pred, double seconds = 10.0) {
        const double until = eng().time().unscaledTime() + seconds;
        while (eng().time().unscaledTime() < until) {
            if (pred()) return true;
            eng().RunFrame();
        }
        return pred();
    }
    engine::Vec2 Screen(engine::Vec2 world) { return engine::Camera::main(eng())->WorldToScreen(world); }
    // Press at `from`, drag to `to` over a few frames, release there.
    void Shoot(engine::Vec2 from, engine::Vec2 to) {
        engine::Input& input = eng().input();
        input.InjectPointerDown(Screen(from));
        Frames(1);
        for (int i = 1; i <= 4; ++i) {
            input.InjectPointerMove(Screen(from + (to - from) * (static_cast<float>(i) / 4.f)));
            Frames(1);
        }
        input.InjectPointerUp(Screen(to));
        Frames(2);
    }
    // The centre of a UI object on the screen, its canvas laid out first.
    engine::Vec2 ScreenCentre(engine::GameObject* object) {
        object->GetComponentInParent<engine::Canvas>()->UpdateLayout();
        const engine::Rect r = object->GetComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    void Press(engine::GameObject* button) {
        const engine::Vec2 at = ScreenCentre(button);
        eng().input().InjectPointerDown(at);
        Frames(1);
        eng().input().InjectPointerUp(at);
        Frames(2);
    }
    void OpenLevel(int id) {
        GlobalState::levelID = id;
        app->LoadScene("player1");
        Frames(2);
        ASSERT_NE(GameController::Instance(eng()), nullptr);
    }

    AppOptions options;
    std::unique_ptr<GameApp> app;
};

}  // namespace morvessa
