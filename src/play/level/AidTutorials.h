#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Enumerations.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "play/balls/BallColorSet.h"
#include "play/level/AidController.h"

namespace engine {
class GameObject;
class Scene;
class UIButton;
}  // namespace engine

namespace morvessa {

class BallSpawnerManager;
class ColoredBallController;
class GameController;
class HornSpawnerController;

// Base of the tutorial scripts (in a level or on a menu screen): a step counter, the step event, and the aid
// base's veil, hand, speech panel and button locking. From its first frame
// nothing can be shot until a step opens the shot input (or a spot of it).
class TutorialController : public AidController {
public:
    static inline engine::Event<TutorialStep> OnTutorialNextStep;
    // Real seconds before a script's first dialog.
    static constexpr float kFirstDialogDelay = 2.5f;
    static constexpr float kDelayedDialogSeconds = 0.2f;

    HornSpawnerController* hornSpawner = nullptr;
    BallSpawnerManager* ballSpawner = nullptr;
    GameController* gameController = nullptr;
    std::vector<engine::UIButton*> buttonList;
    std::int32_t currentStep = 0;
    std::int32_t stepCount = 0;

    void FirstFrame() override;
    void CloseDialogAction() override;
    virtual void NextStep();
    void Broadcast();

    // Unlocks the button named `whichName` (a "Parent/Name" path picks it
    // under that parent) among the disabled ones, with a one-shot click
    // running `delayedAction`; with `showPointer` the hand goes on it.
    // Null when no disabled button bears the name.
    engine::UIButton* PointButton(const std::string& whichName, bool mandatory, bool showPointer,
                                  std::function<void()> delayedAction);
    // Makes `button` interactable with a one-shot click running `action`.
    void UnlockButton(engine::UIButton& button, std::function<void()> action);
    void ForceColors(const BallColorSet& colors);
    void ForceColor(BallColor color);
    void DelayedDialog(const std::string& str, bool showVeil, bool showButton, HelpAlign align,
                       const std::string& clip = {}, const std::string& animationObject = {},
                       const std::string& strArg = {}, float okDelay = 0.f);
    // A level object the script names by its path under the level.
    engine::GameObject* LevelObject(const std::string& path) const;
    // An enabled tutorial in the scene (the back key waits for it).
    static bool AnyRunning(const engine::Scene& scene);

protected:
    void Report(std::int32_t tutorialID, std::int32_t step) const;
    void ReportStart(std::int32_t tutorialID) const;
};

// Level 1: press on the ball, drag, release; then the second ball; then
// the goal counters. Ball paths name two balls of the level's layout.
class Tutorial_1ControllerB : public TutorialController {
public:
    static constexpr std::int32_t kTutorialID = 1;
    std::string ball1;
    std::string ball2;

    void FirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void NextStep() override;

    // The lane from the launcher to `target` as a hole: centre, size, angle.
    struct Lane {
        engine::Vec2 center;
        engine::Vec2 size;
        float angle;
    };
    Lane LaneTo(engine::Vec2 target) const;

private:
    void FocusBall(engine::GameObject* ball);
    void BallHit(ColoredBallController* ball);
    engine::GameObject* ball1_ = nullptr;
    engine::GameObject* ball2_ = nullptr;
    engine::GameObject* scorePanel_ = nullptr;
    BallColor color1_ = BallColor::YELLOW;
    BallColor color2_ = BallColor::PINK;
};

}  // namespace morvessa
