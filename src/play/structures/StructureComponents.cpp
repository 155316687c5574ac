/*
 * Tells the component registry which structures level data may name and which of their fields it
 * may set. Each registration ties a type name, and the keys of its settings if it has them, to the
 * C++ class and its members, adding bounds or a parser where the field needs one. The strings are
 * the data's vocabulary: a C++ member can be renamed freely, but changing a string here breaks the
 * data that uses it. State fields such as TransRotator's `contacts` are left out on purpose, since
 * the components fill them while running.
 */
#include "play/structures/StructureComponents.h"

#include "engine/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldList.h"
#include "engine/data/Path.h"
#include "play/structures/EdgeZones.h"
#include "play/structures/ForceFields.h"
#include "play/structures/KineticObjects.h"
#include "play/structures/MultiplePathFollower.h"
#include "play/structures/PlayfieldUtilities.h"
#include "play/structures/PlayfieldVisuals.h"
#include "play/structures/Rotators.h"

namespace morvessa {

namespace {

using engine::FieldList;

// Shared by ForcePropulsion and ForcePropulsionWithButton. T must be ForcePropulsion or derive
// from it, because the member pointers name the base class. A field added here becomes a setting
// of both.
template <class T>
void PropulsionFields(FieldList<T>& f) {
    f.Add("force", &ForcePropulsion::force);
    f.Add("aim", &ForcePropulsion::aim);
    f.Add("animationGO", &ForcePropulsion::animationGO);
    f.Add("isActive", &ForcePropulsion::isActive);
}

}  // namespace

void RegisterStructureComponents(engine::ComponentRegistry& registry) {
    registry.Register<MultiplePathFollower>("MultiplePathFollower", [](FieldList<MultiplePathFollower>& f) {
        f.Add("path", &MultiplePathFollower::path, engine::PathIO());
        f.Add("attachGenerated", &MultiplePathFollower::attachGenerated);
        // Negative values are within the bounds here, unlike the speed of PathBallAttacher below,
        // which starts at 0.
        f.Add("velocity", &MultiplePathFollower::velocity).Range(-50.f, 50.f);
        f.Add("relocationSpeed", &MultiplePathFollower::relocationSpeed).Min(0.f);
        f.Add("spaceBetweenObjects", &MultiplePathFollower::spaceBetweenObjects).Min(0.f);
        // The third argument turns the text of the data into the field's own type; the
        // `animationType` fields below work the same way.
        f.Add("endOfPath", &MultiplePathFollower::endOfPath, engine::ParseEndOfPath);
        f.Add("initialAttachments", &MultiplePathFollower::initialAttachments);
    });
    registry.Register<PathBallAttacher>("PathBallAttacher", [](FieldList<PathBallAttacher>& f) {
        f.Add("path", &PathBallAttacher::path, engine::PathIO());
        f.Add("speed", &PathBallAttacher::speed).Range(0.f, 50.f);
    });
    registry.Register<TransRotator>("TransRotator", [](FieldList<TransRotator>& f) {
        f.Add("preventGravity", &TransRotator::preventGravity);
        // FixedUpdate clamps between minus and plus this speed times the step, and std::clamp
        // needs the lower bound not to exceed the upper, so a negative speed must not get through.
        // 0 is valid and holds the rotator still.
        f.Add("rotationVel", &TransRotator::rotationVel).Min(0.f);
    });
    registry.Register<Twist>("Twist", [](FieldList<Twist>& f) {
        f.Add("animationGO", &Twist::animationGO);
        f.Add("radius", &Twist::radius).Min(0.f);
        // Left without a minimum: a negative power turns the balls counterclockwise.
        f.Add("power", &Twist::power);
        f.Add("time", &Twist::time).Min(0.f);
    });
    registry.Register<AttractorController>("AttractorController", [](FieldList<AttractorController>& f) {
        f.Add("force", &AttractorController::force);
        f.Add("twistForce", &AttractorController::twistForce);
        f.Add("affectDistance", &AttractorController::affectDistance);
    });
    registry.Register<RotationAtraction>("RotationAtraction", [](FieldList<RotationAtraction>& f) {
        f.Add("angle", &RotationAtraction::angle);
        // The fraction turned per step is clamped to 0 to 1, so 0 stops the easing, and with a
        // step of 0.02 s anything from 50 up reaches the angle in one step.
        f.Add("force", &RotationAtraction::force).Min(0.f);
    });
    registry.Register<RotationPace>("RotationPace", [](FieldList<RotationPace>& f) {
        f.Add("animationType", &RotationPace::animationType, ParseRotationAnimationType);
        f.Add("pace", &RotationPace::pace);
        f.Add("time", &RotationPace::time).Min(0.f);
    });
    registry.Register<TranslationPace>("TranslationPace", [](FieldList<TranslationPace>& f) {
        f.Add("animationType", &TranslationPace::animationType, ParseTranslationAnimationType);
        f.Add("eased", &TranslationPace::eased);
        f.Add("loopDuration", &TranslationPace::loopDuration).Min(0.f);
        f.Add("delay", &TranslationPace::delay).Min(0.f);
        f.Add("sleepDuration", &TranslationPace::sleepDuration).Min(0.f);
        f.Add("translateX", &TranslationPace::translateX).Range(-100.f, 100.f);
        f.Add("translateY", &TranslationPace::translateY).Range(-100.f, 100.f);
    });
    // Registered apart from ForcePropulsionWithButton although the fields overlap, as the registry
    // is keyed by the type name.
    registry.Register<ForcePropulsion>("ForcePropulsion",
                                       [](FieldList<ForcePropulsion>& f) { PropulsionFields(f); });
    registry.Register<ForcePropulsionWithButton>("ForcePropulsionWithButton",
                                                 [](FieldList<ForcePropulsionWithButton>& f) {
                                                     PropulsionFields(f);
                                                     f.Add("button", &ForcePropulsionWithButton::button);
                                                 });
    registry.Register<BoundKiller>("BoundKiller", nullptr);
    registry.Register<OverflowController>("OverflowController", nullptr);
    // Has no settings: its length comes from HabilityStatsProvider, not from the level.
    registry.Register<StopTime>("StopTime", nullptr);
    registry.Register<CameraScaler>("CameraScaler", [](FieldList<CameraScaler>& f) {
        // This and `boardWidth` belong together. With the defaults, 6.75 / 0.5625 / 2 is 6, the
        // half-height used for wider screens, so the view does not jump where the two cases meet.
        // Change one and the other has to follow.
        f.Add("optimAspect", &CameraScaler::optimAspect).Min(0.f);
        f.Add("boardHeight", &CameraScaler::boardHeight).Min(0.f);
        f.Add("boardWidth", &CameraScaler::boardWidth).Min(0.f);
    });
    registry.Register<ColorRotation>("ColorRotation", [](FieldList<ColorRotation>& f) {
        f.Add("colors", &ColorRotation::colors);
        // The key is spelled like the member, and data must use the same spelling. 0 is allowed
        // and keeps the first color, because Update then returns early.
        f.Add("frecuency", &ColorRotation::frecuency).Min(0.f);
    });
    registry.Register<DestroyMe>("DestroyMe", [](FieldList<DestroyMe>& f) { f.Add("time", &DestroyMe::time).Min(0.f); });
    registry.Register<LineRendererFollower>("LineRendererFollower", [](FieldList<LineRendererFollower>& f) {
        // Names of scene objects, looked up every frame. If either is empty or not found, the line
        // keeps its last positions.
        f.Add("target1", &LineRendererFollower::target1);
        f.Add("target2", &LineRendererFollower::target2);
    });
    registry.Register<MaintainZRotation>("MaintainZRotation", nullptr);
    registry.Register<UnscaledTimeParticle>("UnscaledTimeParticle", nullptr);
}

}  // namespace morvessa
