/*
 * Decides whether a level template can be played, and builds the level only if it can.
 * CheckLevelTemplate holds the rules: the template must pass the store's own validation, then have
 * exactly one Level on its root, and only then is that Level put together and tested against
 * Level::Validate and the catalog entry. InstantiateLevel runs this check before building, and
 * CheckLevels runs it over the whole catalog and counts the results. The store needs its component
 * types registered first, which CheckLevels does through the given setup or SetUpDefault.
 */
#include "play/level/LevelChecker.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "engine/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/FieldList.h"
#include "engine/data/Templates.h"
#include "engine/platform/Log.h"
#include "play/level/Level.h"
#include "play/level/LevelComponents.h"
#include "play/level/LevelConfig.h"
#include "play/level/Levels.h"

namespace morvessa {

namespace {

// Must equal the name given to Level in RegisterLevelComponents; entries are matched by this text.
constexpr std::string_view kLevelType = "Level";

// One Level component as written in one template. File and place travel with it, so an error can
// name the base template that holds the bad value and not just the template being checked.
struct LevelEntry {
    std::shared_ptr<const engine::TemplateDef> def;  // keeps `settings` alive
    const engine::Json* settings;
    std::string where;
    std::string file;
};

// The Level entries that shape the root's Level, base templates first (an
// instance's entry lays over the root's component of the same type). Also
// counts how many Level components the built root would carry.
bool CollectLevelEntries(engine::Templates& templates, const std::string& path, std::vector<LevelEntry>& entries,
                         int& count, int depth, engine::TemplateErrors& errors) {
    if (depth > engine::Templates::kMaxNesting) return false;
    auto loaded = templates.Load(path);
    if (!loaded) {
        errors.insert(errors.end(), loaded.errors().begin(), loaded.errors().end());
        return false;
    }
    std::shared_ptr<const engine::TemplateDef> def = loaded.value();
    int baseCount = 0;
    // The base is collected before this template's own components, which puts its entries first in
    // the list. CheckLevelTemplate relies on that order when it lays the entries over each other.
    if (!def->root.instanceOf.empty() &&
        !CollectLevelEntries(templates, def->root.instanceOf, entries, baseCount, depth + 1, errors))
        return false;
    int own = 0;
    for (const auto& component : def->root.components) {
        if (component.type != kLevelType) continue;
        entries.push_back({def, &component.settings, component.where, def->file});
        ++own;
    }
    // An own Level first overrides one from the base and only then adds to the count. Base 1 and
    // own 1 give 1, base 0 and own 1 give 1, base 1 and own 2 give 2.
    count = baseCount + std::max(0, own - baseCount);
    return true;
}

void SetUpDefault(engine::Templates& templates) {
    engine::RegisterEngineComponents(templates.registry());
    RegisterLevelComponents(templates.registry());
}

}  // namespace

engine::TemplateErrors CheckLevelTemplate(engine::Templates& templates, std::string_view path,
                                          const LevelConfig* config) {
    const std::string file = engine::Templates::FileNameFor(path);
    if (!templates.Exists(path)) return {{file, "", "level template not found"}};

    engine::TemplateErrors errors = templates.Validate(path);
    // Stops at the first stage with errors, since the steps below read the settings as already
    // valid.
    if (!errors.empty()) return errors;

    std::vector<LevelEntry> entries;
    int count = 0;
    if (!CollectLevelEntries(templates, std::string(path), entries, count, 0, errors)) return errors;
    if (count != 1) {
        errors.push_back({file, "components",
                          count == 0 ? "the root has no Level component"
                                     : "the root has " + std::to_string(count) + " Level components; one is expected"});
        return errors;
    }

    // Settings were already checked field by field; this builds the Level
    // the game would see, for the rules across fields.
    Level level;
    // Defaults go in first, then the entries in order, so the outermost template has the last
    // word: maxHorns 10 in the base and 12 in the instance leave 12.
    engine::FieldList<Level>::Of().ApplyDefaults(level);
    for (const LevelEntry& e : entries) {
        engine::TemplateErrors readErrors;
        // The two extra names are keys of the component entry that are not fields of Level.
        engine::FieldList<Level>::Of().ReadObject(*e.settings, &level, e.where, readErrors, {"type", "enabled"});
        for (auto& r : readErrors) r.file = e.file;
        errors.insert(errors.end(), readErrors.begin(), readErrors.end());
    }
    // A count of 1 guarantees at least one entry here. Problems across fields are reported at this
    // last entry, even if a value involved came from a base template.
    const LevelEntry& last = entries.back();
    // An empty field points at the component as a whole, without a trailing dot.
    auto at = [&last](const std::string& field) { return field.empty() ? last.where : last.where + "." + field; };
    for (const engine::TemplateError& e : Level::Validate(level)) errors.push_back({last.file, at(e.where), e.message});

    if (config) {
        // Reports at the template's field, with the template's value first and the catalog's
        // second. Only the four labels below are compared; levelType and playerCount may differ.
        auto mismatch = [&](const std::string& field, const std::string& inTemplate, const std::string& inCatalog) {
            errors.push_back({last.file, at(field),
                              "is " + inTemplate + " but the catalog lists " + inCatalog + " for level " +
                                  std::to_string(config->id())});
        };
        auto boolText = [](bool b) { return std::string(b ? "true" : "false"); };
        if (level.levelID != config->id()) mismatch("levelID", std::to_string(level.levelID), std::to_string(config->id()));
        if (level.finishType != config->finishType())
            mismatch("finishType", ToString(level.finishType), ToString(config->finishType()));
        if (level.hasTime != config->hasTime()) mismatch("hasTime", boolText(level.hasTime), boolText(config->hasTime()));
        if (level.mode != config->mode()) mismatch("mode", ToString(level.mode), ToString(config->mode()));
    }
    return errors;
}

engine::Expected<Level*> InstantiateLevel(engine::Templates& templates, const LevelConfig& config,
                                          engine::Scene& scene) {
    const std::string path = config.GetResourcePath();
    engine::TemplateErrors errors = CheckLevelTemplate(templates, path, &config);
    // Returns before Instantiate, so a failed check leaves the scene untouched.
    if (!errors.empty()) {
        engine::Log::Error("level {} cannot start:\n{}", config.id(), engine::FormatErrors(errors));
        return errors;
    }
    auto built = templates.Instantiate(path, nullptr, scene);
    if (!built) return built.errors();
    Level* level = built.value()->GetComponent<Level>();
    if (!level) return engine::TemplateErrors{{engine::Templates::FileNameFor(path), "components", "no Level component"}};
    return level;
}

int CheckLevels(const std::string& assetDir, std::ostream& out, const LevelTemplateSetup& setup) {
    engine::Templates templates{std::filesystem::path(assetDir)};
    // A given setup replaces the default entirely, so it has to register the engine's components
    // as well as the level's.
    if (setup) setup(templates);
    else SetUpDefault(templates);

    // Each distinct template once, with the first catalog entry naming it
    // (level 1 has one template per segment).
    std::vector<const LevelConfig*> named;
    std::set<std::string> seen;
    for (const Levels::Dictionary* dict : {&Levels::levelA(), &Levels::levelB(), &Levels::levelC()})
        for (const LevelConfig& config : *dict)
            if (seen.insert(config.GetName()).second) named.push_back(&config);

    int checked = 0, missing = 0, invalid = 0, problems = 0;
    for (const LevelConfig* config : named) {
        const std::string path = config->GetResourcePath();
        // Tested before the check, because CheckLevelTemplate reports an absent file as an error
        // and the template would then count as invalid.
        if (!templates.Exists(path)) {
            ++missing;
            continue;
        }
        ++checked;
        engine::TemplateErrors errors = CheckLevelTemplate(templates, path, config);
        if (errors.empty()) continue;
        ++invalid;
        for (const engine::TemplateError& e : errors) {
            out << e.ToString() << '\n';
            ++problems;
        }
    }
    // With three names, one file absent and one template with two errors, this prints 2 checked, 1
    // missing, 1 invalid and 2 problems of 3, and the result is 1.
    out << "check-levels: " << checked << " templates checked, " << missing << " missing, " << invalid
        << " invalid (" << problems << " problems) of " << named.size() << " named by the catalog\n";
    return invalid > 0 ? 1 : 0;
}

}  // namespace morvessa
