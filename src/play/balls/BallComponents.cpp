/*
 * Connects the ball components to the template loader: each gets a name and, where there is
 * something to set, a list of fields with their limits. RegisterBallComponents does the
 * registering, with BaseBallFields and ColoredBallFields adding the fields that related balls
 * share. ReadEnumMember and GiftIO turn a gift's JSON into a GiftData, and GiftIO also writes it
 * back. Mistakes in a gift go into the error list, so several can be reported from one read.
 */
#include "play/balls/BallComponents.h"

#include "play/balls/BallBurstEffect.h"
#include "play/balls/BarControllers.h"
#include "play/balls/Blasts.h"
#include "play/balls/CoreController.h"
#include "play/balls/DarkHoleController.h"
#include "play/balls/RoughBallController.h"
#include "play/balls/Vulnerators.h"
#include "play/balls/BallController.h"
#include "play/balls/BallGlowController.h"
#include "play/balls/BallManager.h"
#include "play/balls/BallSpawnerController.h"
#include "play/balls/BallSpawnerManager.h"
#include "play/balls/GiftCaptureController.h"
#include "play/balls/GiftController.h"
#include "play/balls/MoveTowards.h"
#include "play/balls/SpecialBalls.h"
#include "engine/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldList.h"

namespace morvessa {

namespace {

using engine::FieldList;
using engine::Json;
using engine::TemplateErrors;

// Reads an optional enum member by name; `json` must be an object. A missing key counts as success
// and leaves `out` as it was, which is how a gift keeps its defaults. A value that is not a
// string, or a name that `parse` does not know, adds an error and also leaves `out` alone. With
// `where` "gift" and key "color", the value 3 is reported at "gift.color".
template <class E, class Parse>
bool ReadEnumMember(const Json& json, const char* key, E& out, Parse parse, const std::string& where,
                    TemplateErrors& errors) {
    if (!json.contains(key)) return true;
    const Json& value = json[key];
    std::optional<E> parsed;
    // Other kinds of value leave `parsed` empty and so share the error path of an unknown name.
    if (value.is_string()) parsed = parse(value.get<std::string>());
    if (!parsed) {
        errors.push_back({"", where + "." + key, "not a member name, got " + engine::fields_detail::Got(value)});
        return false;
    }
    out = *parsed;
    return true;
}

// A gift record in a template: null for none, or
// {"type": "SCORE", "color": "PINK", "power": "MORE_TIME", "currency": "GOLD"}
// (members not given keep their zero value).
engine::ValueIO<std::optional<GiftData>> GiftIO() {
    // The first function reads a gift, the second writes one. A failed read leaves `out`
    // untouched, so the field keeps the value it had.
    return {[](const Json& json, std::optional<GiftData>& out, const std::string& where, TemplateErrors& errors) {
                if (json.is_null()) {
                    out.reset();
                    return true;
                }
                // Must come before the loop and the member reads, which need an object with keys.
                // A bare string such as "SCORE" stops here.
                if (!json.is_object())
                    return engine::fields_detail::ExpectFailed(errors, where, "a gift object or null", json);
                // Filled apart from `out`, so members left out take GiftData's defaults and not
                // those of a gift the field already held.
                GiftData gift;
                bool ok = true;
                for (auto it = json.begin(); it != json.end(); ++it) {
                    const std::string& key = it.key();
                    // An unknown key is an error, so a misspelling such as "colour" is reported
                    // instead of quietly leaving the default color. The loop goes on after it,
                    // giving each unknown key its own message.
                    if (key != "type" && key != "color" && key != "power" && key != "currency") {
                        errors.push_back({"", where, "unknown setting \"" + key + "\""});
                        ok = false;
                    }
                }
                // The call stands to the left of `&& ok` so that it runs even after an earlier
                // failure. Written the other way round, a gift with a bad type and a bad color
                // would report the type alone.
                ok = ReadEnumMember(json, "type", gift.type, ParseGiftType, where, errors) && ok;
                ok = ReadEnumMember(json, "color", gift.color, ParseBallColor, where, errors) && ok;
                ok = ReadEnumMember(json, "power", gift.power, ParsePowerType, where, errors) && ok;
                ok = ReadEnumMember(json, "currency", gift.currency, ParseCurrencyType, where, errors) && ok;
                if (ok) out = gift;
                return ok;
            },
            [](const std::optional<GiftData>& gift) -> Json {
                // Written as JSON null, which the reader above turns back into no gift.
                if (!gift) return nullptr;
                // Writes the four members even at their defaults. The names must be ones the Parse
                // functions accept, or a written gift could not be read again.
                return Json{{"type", ToString(gift->type)},
                            {"color", ToString(gift->color)},
                            {"power", ToString(gift->power)},
                            {"currency", ToString(gift->currency)}};
            }};
}

// Adds the settings of BallBaseController to the list of a concrete ball `T`, which must derive
// from that class for the member pointers to fit. A field added here reaches the colored balls
// too, because ColoredBallFields starts with this call.
template <class T>
void BaseBallFields(FieldList<T>& f) {
    f.Add("scale", &BallBaseController::scale).Min(0.f);
    // "type" names the component in a template entry, so the ball kind is "ballType".
    f.Add("ballType", &BallBaseController::type, ParseBallType);
    f.Add("inmune", &BallBaseController::inmune);
    f.Add("animationTime", &BallBaseController::animationTime).Min(0.f);
}

// For balls with one color of their own. The multicolor and black balls below call BaseBallFields
// directly, so they offer neither "color" nor "vulnerable".
template <class T>
void ColoredBallFields(FieldList<T>& f) {
    BaseBallFields(f);
    f.Add("color", &ColoredBallController::color, ParseBallColor);
    f.Add("vulnerable", &ColoredBallController::vulnerable);
}

}  // namespace

// The quoted component names are what template entries give as "type", and the quoted field names
// are their keys. Renaming one breaks the templates that use it, while the C++ member behind a key
// can be renamed freely.
void RegisterBallComponents(engine::ComponentRegistry& registry) {
    registry.Register<BallController>("BallController", [](FieldList<BallController>& f) {
        ColoredBallFields(f);
        // The gift shows when "hasGift" is true and "gift" holds a record: BallController::Refresh
        // tests both, so setting one alone leaves the gift object switched off.
        f.Add("hasGift", &BallController::hasGift);
        f.Add("gift", &BallController::gift, GiftIO());
        f.Add("explosionEffect", &BallController::explosionEffect);
        // InvalidHit builds the second ball of a split from this template. It must hold a
        // BallController, otherwise the split is given up.
        f.Add("copyTemplate", &BallController::copyTemplate);
    });
    registry.Register<ColoredBallController>("ColoredBallController",
                                             [](FieldList<ColoredBallController>& f) { ColoredBallFields(f); });
    registry.Register<ExplosiveBallController>("ExplosiveBallController", [](FieldList<ExplosiveBallController>& f) {
        ColoredBallFields(f);
        f.Add("destroyEffect", &ExplosiveBallController::destroyEffect);
        f.Add("explosionEffect", &ExplosiveBallController::explosionEffect);
        f.Add("explosionRadius", &ExplosiveBallController::explosionRadius).Min(0.f);
        f.Add("ballRadius", &ExplosiveBallController::ballRadius).Min(0.f);
    });
    registry.Register<ClockBallController>("ClockBallController", [](FieldList<ClockBallController>& f) {
        ColoredBallFields(f);
        f.Add("seconds", &ClockBallController::seconds).Min(0);
        f.Add("destroyEffect", &ClockBallController::destroyEffect);
    });
    registry.Register<MulticolorBallController>("MulticolorBallController", [](FieldList<MulticolorBallController>& f) {
        BaseBallFields(f);
        f.Add("explosionForce", &MulticolorBallController::explosionForce).Min(0.f);
        f.Add("ballTemplate", &MulticolorBallController::ballTemplate);
        f.Add("explosionEffect", &MulticolorBallController::explosionEffect);
        // Counts and prizes are separate fields per color, so a new ball color needs a field in
        // both groups here as well as its enum member.
        f.Add("blueNum", &MulticolorBallController::blueNum).Min(0);
        f.Add("redNum", &MulticolorBallController::redNum).Min(0);
        f.Add("pinkNum", &MulticolorBallController::pinkNum).Min(0);
        f.Add("yellowNum", &MulticolorBallController::yellowNum).Min(0);
        f.Add("greenNum", &MulticolorBallController::greenNum).Min(0);
        f.Add("bluePrize", &MulticolorBallController::bluePrize);
        f.Add("redPrize", &MulticolorBallController::redPrize);
        f.Add("pinkPrize", &MulticolorBallController::pinkPrize);
        f.Add("yellowPrize", &MulticolorBallController::yellowPrize);
        f.Add("greenPrize", &MulticolorBallController::greenPrize);
    });
    registry.Register<BallBlackController>("BallBlackController", [](FieldList<BallBlackController>& f) {
        BaseBallFields(f);
        f.Add("darkHoleScale", &BallBlackController::darkHoleScale).Min(0.f);
        f.Add("darkHoleTemplate", &BallBlackController::darkHoleTemplate);
        f.Add("darkParticlesEffect", &BallBlackController::darkParticlesEffect);
    });
    // Takes none of the shared ball fields, so "scale" here is DarkHoleController's own member.
    // "force" is given no minimum, unlike its neighbors.
    registry.Register<DarkHoleController>("DarkHoleController", [](FieldList<DarkHoleController>& f) {
        f.Add("scale", &DarkHoleController::scale).Min(0.f);
        f.Add("force", &DarkHoleController::force);
        f.Add("duration", &DarkHoleController::duration).Min(0.f);
        f.Add("elapsedKill", &DarkHoleController::elapsedKill).Min(0.f);
        f.Add("killRadius", &DarkHoleController::killRadius).Min(0.f);
    });
    // Also without the shared ball fields: "color" is added by hand with the same parser, and keys
    // such as "ballType" or "inmune" are not registered for it.
    registry.Register<RoughBallController>("RoughBallController", [](FieldList<RoughBallController>& f) {
        f.Add("color", &RoughBallController::color, ParseBallColor);
        f.Add("explosionRadius", &RoughBallController::explosionRadius).Min(0.f);
        f.Add("multiplier", &RoughBallController::multiplier).Min(0);
        f.Add("explosionEffect", &RoughBallController::explosionEffect);
    });
    // With nullptr in place of a field function, the component gets its name but no settings of
    // its own here.
    registry.Register<RoughBallGlowController>("RoughBallGlowController", nullptr);
    registry.Register<CoreController>("CoreController", [](FieldList<CoreController>& f) {
        f.Add("vulnerabilityTime", &CoreController::vulnerabilityTime).Min(0.f);
        f.Add("vulnerabilityRadius", &CoreController::vulnerabilityRadius).Min(0.f);
        f.Add("particlesPerSecond", &CoreController::particlesPerSecond).Min(0.f);
    });
    registry.Register<Vulnerator>("Vulnerator", nullptr);
    // The speed may not go below 0, while the two factors are given no limits here.
    registry.Register<ScaleVulnerator>("ScaleVulnerator", [](FieldList<ScaleVulnerator>& f) {
        f.Add("animationVel", &ScaleVulnerator::animationVel).Min(0.f);
        f.Add("initialScaleFactor", &ScaleVulnerator::initialScaleFactor);
        f.Add("scaleFactor", &ScaleVulnerator::scaleFactor);
    });
    registry.Register<ChildVulnerator>("ChildVulnerator", nullptr);
    registry.Register<RotationChildVulnerator>("RotationChildVulnerator", [](FieldList<RotationChildVulnerator>& f) {
        // No minimum, so this list allows an angle of either sign.
        f.Add("angle", &RotationChildVulnerator::angle);
        f.Add("animationVel", &RotationChildVulnerator::animationVel).Min(0.f);
    });
    registry.Register<BreakableBarController>("BreakableBarController", nullptr);
    registry.Register<ExplodableBarController>("ExplodableBarController", nullptr);
    registry.Register<Explosion>("Explosion", [](FieldList<Explosion>& f) {
        f.Add("radius", &Explosion::radius).Min(0.f);
    });
    registry.Register<ExplosiveWaveController>("ExplosiveWaveController", [](FieldList<ExplosiveWaveController>& f) {
        f.Add("size", &ExplosiveWaveController::size).Min(0.f);
        f.Add("growTime", &ExplosiveWaveController::growTime).Min(0.f);
    });
    registry.Register<BallCrasher>("BallCrasher", nullptr);
    registry.Register<BallGlowController>("BallGlowController", nullptr);

    // Counts, frequencies and the ball scale start at 0; the four emission forces have no minimum,
    // so negative ones are not ruled out here. Templates must use the spelling "Frecuency" in the
    // keys, just as it stands.
    registry.Register<BallSpawnerController>("BallSpawnerController", [](FieldList<BallSpawnerController>& f) {
        f.Add("maxBalls", &BallSpawnerController::maxBalls).Min(0);
        f.Add("extraBallsContinue", &BallSpawnerController::extraBallsContinue).Min(0);
        f.Add("ballScale", &BallSpawnerController::ballScale).Min(0.f);
        f.Add("hideOnEnd", &BallSpawnerController::hideOnEnd);
        f.Add("emissionForceTop", &BallSpawnerController::emissionForceTop);
        f.Add("emissionForceBottom", &BallSpawnerController::emissionForceBottom);
        f.Add("emissionForceLeft", &BallSpawnerController::emissionForceLeft);
        f.Add("emissionForceRight", &BallSpawnerController::emissionForceRight);
        f.Add("startFrecuency", &BallSpawnerController::startFrecuency).Min(0.f);
        f.Add("scheduleFrecuency", &BallSpawnerController::scheduleFrecuency).Min(0.f);
        f.Add("scheduleAmount", &BallSpawnerController::scheduleAmount).Min(0);
        f.Add("spawnFrecuencyIncrement", &BallSpawnerController::spawnFrecuencyIncrement).Min(0.f);
        f.Add("deposit", &BallSpawnerController::deposit);
        f.Add("ballTemplate", &BallSpawnerController::ballTemplate);
        f.Add("clockBallTemplate", &BallSpawnerController::clockBallTemplate);
        f.Add("explosiveBallTemplate", &BallSpawnerController::explosiveBallTemplate);
        f.Add("multicolorBallTemplate", &BallSpawnerController::multicolorBallTemplate);
    });
    registry.Register<BallManager>("BallManager", nullptr);
    registry.Register<BallSpawnerManager>("BallSpawnerManager", nullptr);

    registry.Register<GiftController>("GiftController", nullptr);
    registry.Register<GiftCaptureController>("GiftCaptureController", nullptr);
    registry.Register<MoveTowards>("MoveTowards", [](FieldList<MoveTowards>& f) {
        f.Add("duration", &MoveTowards::duration).Min(0.f);
    });
    // The count goes to the particle system in a single Emit, so the upper limit caps how many
    // particles one burst asks for. The `particles` pointer is not a setting: Start looks for a
    // ParticleSystem on the same object, and a template without one gives an object that removes
    // itself.
    registry.Register<BallBurstEffect>("BallBurstEffect", [](FieldList<BallBurstEffect>& f) {
        f.Add("count", &BallBurstEffect::count).Range(0, 500);
    });
}

}  // namespace morvessa
