#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Enumerations.h"
#include "engine/Math.h"
#include "play/level/AidTutorials.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class UIButton;
}  // namespace engine

namespace morvessa {

class ColoredBallController;
class TurboController;

// Base of the scripts a level template carries: the objects of the level the
// script names (by their path under the level), the play events a script
// steps on, and the holes, focuses and buttons the scripts share.
class LevelTutorialController : public TutorialController {
public:
    // ---- settings ----
    std::string ball1;
    std::string ball2;
    std::string barrier;
    std::string bomb1;
    std::string bomb2;
    std::string clip;
    std::string animationObject;

    void FirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void ShowFocus(engine::Vec2 center, engine::Vec2 size, float angle, bool showPointer, bool fakeClick) override;

    // The named objects as found at the first frame (null once a ball died).
    engine::GameObject* ball1Object() const { return ball1_; }
    engine::GameObject* ball2Object() const { return ball2_; }
    engine::GameObject* barrierObject() const { return barrier_; }
    engine::GameObject* bomb1Object() const { return bomb1_; }
    engine::GameObject* bomb2Object() const { return bomb2_; }
    // Every object path the template set on this script.
    std::vector<std::string> NamedPaths() const;

    bool At(TutorialStep step) const { return currentStep == static_cast<std::int32_t>(step); }
    engine::Vec2 HornQueuePosition() const;
    engine::UIButton* TurboButton(std::int32_t index) const;
    engine::UIButton* ConsumableButton(ConsumableType consumable) const;

protected:
    // Play events, while the script is enabled.
    virtual void BallHit(ColoredBallController&) {}
    virtual void BallBroken(ColoredBallController&) {}
    virtual void HornSpawned() {}
    virtual void HornDestroyed() {}
    virtual void TurboFilled() {}
    virtual void TurboSelected() {}
    virtual void HornSwitched() {}
    virtual void GameCompleted() {}

    // Moves on only from `step`: an event meant for one step is ignored in
    // the others.
    void AdvanceFrom(TutorialStep step);
    void AfterFirstDelay(std::function<void()> action);
    // The veil's holes without touching the shot input.
    void Hole(engine::Vec2 center, engine::Vec2 size, float angle);
    void Holes(engine::Vec2 center, engine::Vec2 size, float angle, engine::Vec2 secondCenter,
               engine::Vec2 secondSize, float secondAngle);
    void SecondHole(engine::Vec2 center, engine::Vec2 size, float angle);
    // ShowFocus on an object (a UI one by its rectangle's centre).
    void FocusOn(const engine::GameObject* object, engine::Vec2 size, bool showPointer, bool fakeClick = false);
    // Focus and hand on `button`, unlocked for one click that runs `action`.
    void PointAt(engine::UIButton* button, engine::Vec2 size, std::function<void()> action);
    void OpenShots();
    // Focus and hand on the control that switches the two front horns.
    void FocusOnSwitch();
    // A consumable's lesson: its hability owned, its button shown, the rest held.
    void PrepareConsumable(HabilityType hability);
    // The lesson is over: focus and panel gone, the buttons back.
    void EndLesson();
    // The coming horns take `ball1`'s color.
    void ForceBall1Color();
    bool IsMine(const ColoredBallController& ball, const engine::GameObject* named) const;

private:
    engine::GameObject* ball1_ = nullptr;
    engine::GameObject* ball2_ = nullptr;
    engine::GameObject* barrier_ = nullptr;
    engine::GameObject* bomb1_ = nullptr;
    engine::GameObject* bomb2_ = nullptr;
};

// Level 1's lesson with a video: press, drag and release; after two hits
// the goal counters.
class Tutorial_1Controller : public LevelTutorialController {
public:
    static constexpr std::int32_t kTutorialID = 1;
    std::int32_t ballHits = 0;

    void FirstFrame() override;
    void NextStep() override;

protected:
    // The opening panel darkens the field.
    virtual bool IntroVeil() const { return true; }
    void BallHit(ColoredBallController& ball) override;
    void GameCompleted() override;
};

// The aim lesson: the same steps with the field left visible.
class Tutorial_Aim_Controller : public Tutorial_1Controller {
protected:
    bool IntroVeil() const override { return false; }
};

// Bouncing off a wall: the hability granted, a lane off the right wall.
class Tutorial_2Controller : public LevelTutorialController {
public:
    void FirstFrame() override;
    void NextStep() override;

protected:
    void BallHit(ColoredBallController&) override;
    void HornSpawned() override;
};

// The horn count and what comes next.
class Tutorial_3Controller : public LevelTutorialController {
public:
    void FirstFrame() override;
    void NextStep() override;
    engine::GameObject* hornPreview = nullptr;

protected:
    void GameCompleted() override;
};

// The turbo bar: fill it, select it, fire the turbo horn, and once more.
class Tutorial_4Controller : public LevelTutorialController {
public:
    void FirstFrame() override;
    void NextStep() override;
    engine::UIButton* turboButton = nullptr;

protected:
    struct Texts {
        const char* first;
        const char* full;
        const char* fired;
        const char* again;
    };
    virtual Texts StepTexts() const { return {"tuto4_step1", "tuto4_step2", "tuto4_step3", "tuto4_step4"}; }
    virtual bool LocksButtons() const { return true; }
    void TurboFilled() override;
    void TurboSelected() override;

private:
    TurboController* turbo_ = nullptr;
};

// The same lesson for the first turbo power, the other buttons left alone.
class Tutorial_Turbo1_Controller : public Tutorial_4Controller {
protected:
    Texts StepTexts() const override {
        return {"tuto_turbo1_step1", "tuto_turbo1_step2", "tuto_turbo1_step3", "tuto_turbo1_step4"};
    }
    bool LocksButtons() const override { return false; }
};

// A second turbo power: its button, filled and selected.
class Tutorial_Turbo2_Controller : public LevelTutorialController {
public:
    void FirstFrame() override;
    void NextStep() override;
    engine::UIButton* secondTurbo = nullptr;

protected:
    void BallHit(ColoredBallController& ball) override;
    void TurboFilled() override;
    void TurboSelected() override;

private:
    bool SecondTurboFull() const;
    TurboController* turbo_ = nullptr;
};

// The extra-aim consumable: a hard ball, then the button.
class Tutorial_5Controller : public LevelTutorialController {
public:
    void FirstFrame() override;
    void NextStep() override;

protected:
    void BallBroken(ColoredBallController& ball) override;
};

// The bomb consumable: a ball out of reach, the button, the drop.
class Tutorial_8Controller : public LevelTutorialController {
public:
    void FirstFrame() override;
    void NextStep() override;

protected:
    void BallBroken(ColoredBallController& ball) override;
};

// The stop-time consumable's button.
class Tutorial_9Controller : public LevelTutorialController {
public:
    void FirstFrame() override;
    void NextStep() override;
};

// The next horn, and a lane through the field to `ball1`.
class Tutorial_6Controller : public LevelTutorialController {
public:
    void FirstFrame() override;
    void NextStep() override;

protected:
    void HornSpawned() override;
    void GameCompleted() override;
};

// A bar in the way and the ball behind it; the emitters wait meanwhile.
class Tutorial_7Controller : public LevelTutorialController {
public:
    void FirstFrame() override;
    void NextStep() override;

protected:
    void BallBroken(ColoredBallController& ball) override;
};

// Bomb balls: the two bombs, then the lane off the left wall to them.
class Tutorial_Bomb_Controller : public LevelTutorialController {
public:
    void FirstFrame() override;
    void NextStep() override;

protected:
    void BallHit(ColoredBallController&) override;
    void HornDestroyed() override;
    // Speech panel and holes over the two bombs.
    void ShowBombs();
    // The lane off the left wall: its lower leg first or its upper one.
    void ShowBombLane(bool lowerFirst);
};

// Bouncing, the hability granted: a lane off the right wall.
class Tutorial_Bounce_Controller : public LevelTutorialController {
public:
    void FirstFrame() override;
    void NextStep() override;

protected:
    void HornDestroyed() override;
};

// The rainbow horn waiting at the launcher.
class Tutorial_Rainbow_Controller : public LevelTutorialController {
public:
    void FirstFrame() override;
    void NextStep() override;
};

// The rainbow consumable: its button, a shot at the group, the button again.
class Tutorial_RainbowExtra_Controller : public LevelTutorialController {
public:
    static constexpr std::int32_t kHornsBeforeReminder = 3;
    void FirstFrame() override;
    void NextStep() override;
    engine::UIButton* rainbowButton = nullptr;
    std::int32_t hornsSpawned = 0;

protected:
    void HornSpawned() override;
};

// Switching the two front horns.
class Tutorial_Switch_Controller : public LevelTutorialController {
public:
    void FirstFrame() override;
    void NextStep() override;

protected:
    void HornSwitched() override;
};

// Switching first, then the bomb balls.
class Tutorial_Switch_Plus_Bomb_Controller : public Tutorial_Bomb_Controller {
public:
    void FirstFrame() override;
    void NextStep() override;

protected:
    void HornSwitched() override;
    void BallHit(ColoredBallController&) override;
    void HornDestroyed() override;
};

// Bomb horns explain themselves: the script only opens the field.
class Tutorial_BombHorn_controller : public LevelTutorialController {
public:
    void FirstFrame() override;
};

// The in-level scripts as template components, each with the settings it reads.
void RegisterLevelTutorials(engine::ComponentRegistry& registry);

}  // namespace morvessa
