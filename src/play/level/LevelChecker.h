#pragma once

// Checking level templates before they are played, and the `check-levels`
// command that checks every template the catalog names.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/data/TemplateError.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class Scene;
class Templates;
}  // namespace engine

namespace morvessa {

class Level;
class LevelConfig;

// Makes a template store able to read level templates: defines the physics
// layers and registers every component type they may name. Without one, the
// checker registers the engine's components and RegisterLevelComponents.
using LevelTemplateSetup = std::function<void(engine::Templates&)>;

// Every problem of one level template: what Templates::Validate finds (file,
// JSON, unknown keys, values out of range, nested templates), a root without
// exactly one Level component, the Level's cross-field rules
// (Level::Validate), and — when `config` is given — labels that disagree with
// the catalog entry (levelID, finishType, hasTime, mode). Empty when the level
// can be played. Each error names the file and the field.
engine::TemplateErrors CheckLevelTemplate(engine::Templates& templates, std::string_view path,
                                          const LevelConfig* config = nullptr);

// Checks the level's template and builds it as a root of `scene`; on any
// problem nothing is built and the errors come back (the level must not
// start). The result is the Level component of the built root.
engine::Expected<Level*> InstantiateLevel(engine::Templates& templates, const LevelConfig& config,
                                          engine::Scene& scene);

// `morvessa check-levels`: checks each distinct template named by the three
// catalog variants that exists under `assetDir`, prints one line per problem
// and a summary line, and returns 0 when no template is invalid, 1 otherwise
// (missing templates are counted, not failed).
int CheckLevels(const std::string& assetDir, std::ostream& out, const LevelTemplateSetup& setup = {});

}  // namespace morvessa
