#pragma once

#include "play/level/AidTutorials.h"

namespace engine {
class ComponentRegistry;
class Scene;
}  // namespace engine

namespace morvessa {

// The main screen's first upgrade: the habilities button, the bounce
// hability's upgrade, back, and on to play.
class Tutorial_HabilitiesController : public TutorialController {
public:
    static constexpr std::int32_t kTutorialID = 2;
    static bool ShouldRun();
    void FirstFrame() override;
    void NextStep() override;
};

// The main screen's first aim upgrade, once level 7 is reached.
class Tutoria2_HabilitiesController : public TutorialController {
public:
    static bool ShouldRun();
    void FirstFrame() override;
    void NextStep() override;
};

// The main screen's roulette, until it is spun once (from level 24).
class Tutorial_Roulette : public TutorialController {
public:
    static bool ShouldRun();
    void FirstFrame() override;
    void NextStep() override;
};

// Adds the main screen's tutorials whose condition holds to `scene`.
void AddMainScreenTutorials(engine::Scene& scene);

// The aid base's screen parts on the scene's "Canvas": the veil, the hand
// and the speech panel (installed by the app as the aid hooks).
IAidVeil* CreateAidVeil(AidController& aid, bool isUI);
IAidPointer* CreateAidPointer(AidController& aid, bool isUI);

}  // namespace morvessa
