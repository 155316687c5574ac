/*
 * Connects the horns to the engine and the launcher in three ways: fields that template data may
 * set, functions the launcher calls through its hooks, and the collision rule between horns and
 * balls. A shot arrives at CreateHorn, which picks a template, instantiates it in the launcher's
 * scene, applies rotation and velocity, and passes the settings to HornController::SetUp. The
 * hooks also carry the unlock event back, without the launcher having to know the horn classes.
 */
#include "play/horns/HornComponents.h"

#include "play/balls/GameLayers.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldList.h"
#include "engine/data/Templates.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody2D.h"
#include "play/horns/ClickDetectorController.h"
#include "play/horns/DrawAimerController.h"
#include "play/horns/FakeAimerController.h"
#include "play/horns/HornController.h"
#include "play/horns/HornNeedleController.h"
#include "play/horns/HornParticleTrail.h"
#include "play/horns/HornSpawnerController.h"
#include "play/horns/HornSpecialControllers.h"
#include "play/horns/HornTurboControllers.h"
#include "play/horns/LookAt.h"
#include "play/horns/TalvenAimerInstantiater.h"
#include "play/horns/TalvenAnimationController.h"
#include "play/horns/TalvenInstantiatorController.h"
#include "play/horns/TalvenSelectorController.h"

#include <spdlog/spdlog.h>

namespace morvessa {

namespace {

using engine::FieldList;

// Lists the fields common to horns on the field list of a derived type. The member pointers belong
// to HornController, so T must be that class or derive from it.
template <class T>
void HornFields(FieldList<T>& f) {
    f.Add("collisionTemplate", &HornController::collisionTemplate);
    f.Add("soundTemplate", &HornController::soundTemplate);
    f.Add("turboParticleTemplate", &HornController::turboParticleTemplate);
    f.Add("fireClip", &HornController::fireClip);
    f.Add("hitClip", &HornController::hitClip);
    f.Add("bounceClip", &HornController::bounceClip);
}

// Adds the click limit to the common fields; T must derive from SpecialHornController.
template <class T>
void SpecialFields(FieldList<T>& f) {
    HornFields(f);
    f.Add("maxClicks", &SpecialHornController::maxClicks).Min(0);
}

// Our own template for each horn kind; the laser is not ours.
std::string OwnTemplateFor(HornType type, const std::string& fallback) {
    // Kinds without a case, such as NORMAL, RAINBOW and PHANTOM, share the plain horn template;
    // SetUp then picks the sprite by type and color.
    switch (type) {
        case HornType::BLACK: return "Prefabs/HornBlack";
        case HornType::MULTIPLE: return "Prefabs/HornMultiple";
        case HornType::BOMB: return "Prefabs/HornBomb";
        case HornType::LIGHTNING: return "Prefabs/HornLightning";
        case HornType::DEBACLE: return "Prefabs/HornDebacle";
        // The launcher's own path is tried even though it was not found, so a missing laser
        // template ends in the warning in CreateHorn.
        case HornType::LASER: return fallback;
        default: return "Prefabs/Horn";
    }
}

// Returns null, after a warning, when there are no templates or the instantiation fails, so a
// caller has to check the result. A BOMB whose named template does not exist is made from
// "Prefabs/HornBomb".
engine::GameObject* CreateHorn(HornSpawnerController& launcher, const HornLaunch& launch) {
    auto* templates = launcher.engine().GetSystem<engine::Templates>();
    if (!templates) {
        spdlog::warn("Horn not created: no templates");
        return nullptr;
    }
    // A launch without settings counts as a NORMAL horn for the choice of template.
    const HornType type = launch.settings ? launch.settings->type : HornType::NORMAL;
    // A template the launcher names wins when it exists; otherwise ours.
    const std::string path =
        templates->Exists(launch.templatePath) ? launch.templatePath : OwnTemplateFor(type, launch.templatePath);
    auto made = templates->Instantiate(path, launch.position, nullptr, launcher.gameObject()->scene());
    if (!made) {
        spdlog::warn("Horn not created: {}", made.ErrorText());
        return nullptr;
    }
    engine::GameObject* horn = made.value();
    horn->transform().SetRotation(launch.rotation);
    // The launch flags decide whether velocity and settings are applied here. A template without a
    // body or a HornController skips that step without a warning.
    if (launch.setVelocity)
        if (auto* body = horn->GetComponent<engine::Rigidbody2D>()) body->SetVelocity(launch.velocity);
    // The false marks a launched horn rather than an instance: it keeps its bounces, plays the
    // fire clip and can unlock the queue.
    if (launch.callSetUp)
        if (auto* controller = horn->GetComponent<HornController>()) controller->SetUp(launch.settings, false);
    return horn;
}

}  // namespace

// Changes the table only if both names sit on the layer numbers the game expects. With a table
// that lacks the game's layers, the fixed numbers could stand for something else, so it is left
// alone.
void ConfigureHornLayers(engine::PhysicsLayers& layers) {
    if (layers.NameToLayer(GameLayers::HORN) != GameLayers::kHorn) return;
    if (layers.NameToLayer(GameLayers::BALL) != GameLayers::kBall) return;
    // Each waking horn calls this, so the table is written only while the pair still collides;
    // later calls change nothing.
    if (layers.Collides(GameLayers::kHorn, GameLayers::kBall))
        layers.SetCollides(GameLayers::kHorn, GameLayers::kBall, false);
}

// Assigns each hook instead of adding to it, which is why a second call leaves the same state.
void InstallHornHooks() {
    auto& hooks = HornSpawnerController::hooks();
    hooks.createHorn = CreateHorn;
    // Serves horns made with callSetUp off, whose settings are applied later. Objects without a
    // HornController are skipped.
    hooks.setUpHorn = [](engine::GameObject& horn, const HornLaunch& launch) {
        if (auto* controller = horn.GetComponent<HornController>()) controller->SetUp(launch.settings, false);
    };
    // Wraps the launcher's plain callback and drops the horn pointer the event carries. The owner
    // is the key for removal, so unsubscribing needs the same pointer.
    hooks.subscribeHornUnlocked = [](const void* owner, std::function<void()> onUnlocked) {
        GenericHornController::OnHornUnlocked.Add([onUnlocked](GenericHornController*) { onUnlocked(); }, owner);
    };
    hooks.unsubscribeHornUnlocked = [](const void* owner) { GenericHornController::OnHornUnlocked.RemoveAll(owner); };
    // An object without a horn controller yields a default report instead of a failure.
    LevelHornEvents::reportOf() = [](engine::GameObject& object) {
        auto* horn = object.GetComponent<GenericHornController>();
        return horn ? horn->Report() : HornReport{};
    };
}

// The strings are the component and field names that template data refers to, so renaming one here
// means renaming it in the data. Min sets the lower bound for a field, and a null callback
// registers a component with no fields for data to set.
void RegisterHornComponents(engine::ComponentRegistry& registry) {
    registry.Register<HornController>("HornController", [](FieldList<HornController>& f) { HornFields(f); });
    // SpecialFields brings in the common fields and maxClicks, so just the field of this kind is
    // added here. The bomb and multiple horns follow the same pattern.
    registry.Register<BlackHornController>("BlackHornController", [](FieldList<BlackHornController>& f) {
        SpecialFields(f);
        f.Add("aimVelocity", &BlackHornController::aimVelocity).Min(0.f);
    });
    registry.Register<BombHornController>("BombHornController", [](FieldList<BombHornController>& f) {
        SpecialFields(f);
        f.Add("radius", &BombHornController::radius).Min(0.f);
    });
    registry.Register<MultipleHornController>("MultipleHornController", [](FieldList<MultipleHornController>& f) {
        SpecialFields(f);
        f.Add("instanceTemplate", &MultipleHornController::instanceTemplate);
    });
    registry.Register<LightningHornController>("LightningHornController", [](FieldList<LightningHornController>& f) {
        f.Add("explosionParticleTemplate", &LightningHornController::explosionParticleTemplate);
        f.Add("subemitterTemplate", &LightningHornController::subemitterTemplate);
    });
    registry.Register<DebacleHornController>("DebacleHornController", [](FieldList<DebacleHornController>& f) {
        f.Add("explosionWaveTemplate", &DebacleHornController::explosionWaveTemplate);
    });
    registry.Register<LightningSpriteController>("LightningSpriteController",
                                                 [](FieldList<LightningSpriteController>& f) {
                                                     f.Add("duration", &LightningSpriteController::duration).Min(0.f);
                                                     f.Add("strikeDelay", &LightningSpriteController::strikeDelay).Min(0.f);
                                                     f.Add("sound", &LightningSpriteController::sound);
                                                     f.Add("explosionTemplate", &LightningSpriteController::explosionTemplate);
                                                 });
    registry.Register<LightningSubemitterController>("LightningSubemitterController",
                                                     [](FieldList<LightningSubemitterController>& f) {
                                                         f.Add("vel", &LightningSubemitterController::vel).Min(0.f);
                                                     });
    registry.Register<LaserController>("LaserController", [](FieldList<LaserController>& f) {
        f.Add("height", &LaserController::height).Min(0.f);
        f.Add("startOffset", &LaserController::startOffset).Min(0.f);
    });
    registry.Register<HornNeedleController>("HornNeedleController", nullptr);
    registry.Register<ParticleTrailController>("ParticleTrailController", [](FieldList<ParticleTrailController>& f) {
        f.Add("rateOverDistance", &ParticleTrailController::rateOverDistance).Min(0.f);
        f.Add("emitOnStart", &ParticleTrailController::emitOnStart);
    });
    // Only the line width is open to data; gradients and outline keep the values given in the
    // class.
    registry.Register<DrawAimerController>("DrawAimerController", [](FieldList<DrawAimerController>& f) {
        f.Add("lineWidth", &DrawAimerController::lineWidth).Min(0.f);
    });
    // Its aimer and target are not template fields. Until code sets both, its Update does nothing.
    registry.Register<FakeAimerController>("FakeAimerController", nullptr);
    registry.Register<ClickDetectorController>("ClickDetectorController", nullptr);
    registry.Register<TalvenAnimationController>("TalvenAnimationController", [](FieldList<TalvenAnimationController>& f) {
        f.Add("tapHalfSize", &TalvenAnimationController::tapHalfSize);
    });
    registry.Register<TalvenInstantiatorController>("TalvenInstantiatorController",
                                                    [](FieldList<TalvenInstantiatorController>& f) {
                                                        f.Add("lightTalven", &TalvenInstantiatorController::lightTalven);
                                                        f.Add("darkTalven", &TalvenInstantiatorController::darkTalven);
                                                        f.Add("walkTime", &TalvenInstantiatorController::walkTime).Min(0.f);
                                                    });
    registry.Register<TalvenAimerInstantiater>("TalvenAimerInstantiater", [](FieldList<TalvenAimerInstantiater>& f) {
        f.Add("lightTalven", &TalvenAimerInstantiater::lightTalven);
        f.Add("darkTalven", &TalvenAimerInstantiater::darkTalven);
    });
    registry.Register<TalvenSelectorController>("TalvenSelectorController", nullptr);
    registry.Register<LookAt>("LookAt", [](FieldList<LookAt>& f) {
        f.Add("sheet", &LookAt::sheet);
        f.Add("frames", &LookAt::frames);
    });
}

}  // namespace morvessa
