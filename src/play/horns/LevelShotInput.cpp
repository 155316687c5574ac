/*
 * Registers a builder with LevelSceneParts that adds the aimer, the touch detector and the hero to
 * a level scene. The builder needs the controller's horn spawner to be set already, because it
 * takes the launcher position from it and hands it to the detector.
 */
#include "play/horns/LevelShotInput.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "play/horns/ClickDetectorController.h"
#include "play/horns/DrawAimerController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/horns/TalvenInstantiatorController.h"
#include "play/level/GameController.h"
#include "play/level/LevelScene.h"

namespace morvessa {

namespace {

// The hero stands left of the launcher, clear of the horns and the counter.
constexpr engine::Vec2 kHeroOffset{-2.45f, -0.1f};

void AddShotInput(engine::Scene& scene, GameController& controller) {
    auto* spawner = dynamic_cast<HornSpawnerController*>(controller.hornSpawner);
    if (spawner == nullptr) return;  // test scenes bring their own queue and input
    const engine::Vec2 launcher = spawner->transform().position();

    engine::GameObject* aimObject = scene.CreateObject("Aimer");
    aimObject->transform().SetPosition(launcher);
    auto* aimer = aimObject->AddComponent<DrawAimerController>();
    aimer->Hide();

    engine::GameObject* inputObject = scene.CreateObject("ClickDetector");
    auto* detector = inputObject->AddComponent<ClickDetectorController>();
    // The detector holds both the spawner and the aimer, so the aimer has to be made first.
    detector->hornSpawner = spawner;
    detector->aimer = aimer;
    controller.clickDetector = detector;

    engine::GameObject* hero = scene.CreateObject("TalvenSpot");
    hero->transform().SetPosition(launcher + kHeroOffset);
    hero->AddComponent<TalvenInstantiatorController>();
}

}  // namespace

void InstallLevelShotInput() {
    // Kept across calls: a second push would give each scene two aimers, detectors and heroes.
    static bool installed = false;
    if (installed) return;
    installed = true;
    LevelSceneParts().push_back(AddShotInput);
}

}  // namespace morvessa
