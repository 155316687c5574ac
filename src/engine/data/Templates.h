#pragma once

// Object templates: JSON files under the asset folder that describe an object
// tree, built into a scene on demand. The resource path "Prefabs/Crate" is the
// file <assets>/Prefabs/Crate.json. The format is described in
// docs/templates.md; in short, one node is
//
//   {
//     "name": "Crate",                object name (default: the file's name, or "Object")
//     "tag": "Crate",                 default ""
//     "layer": "Scenary" | 3,         physics layer by name or index 0..31, default 0
//     "active": true,                 default true
//     "position": [x, y],             local position, default [0, 0]
//     "z": 0,                         draw depth hint, default 0
//     "rotation": 0,                  degrees counter-clockwise, default 0
//     "scale": [1, 1],                default [1, 1]
//     "components": [ {"type": "CircleCollider2D", "radius": 0.3}, ... ],
//     "children": [ node, ... ],
//     "template": "Prefabs/Other"     this node is an instance of another template
//   }
//
// A node with "template" builds that template's root; its own name, tag,
// layer, active and transform keys override the root's, its component entries
// change the settings of the root's first component of the same type (or add
// the component when the root has none), and its children are added after the
// root's own.
//
// Everything is checked before anything is built: a missing file, malformed
// JSON, an unknown key, component or setting, a value of the wrong kind or out
// of range all come back as errors naming the file and the field, and nothing
// is created. Nothing here throws. Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineSystem.h"
#include "engine/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/TemplateError.h"

namespace engine {

class GameObject;
class Scene;

// One parsed node, checked but not yet built.
struct TemplateNode {
    struct ComponentEntry {
        std::string type;
        Json settings;      // the entry as written, "type" included
        std::string where;  // "children[0].components[1] (CircleCollider2D)"
    };

    std::string where;  // "" for the root, "children[1]", "children[1].children[0]"
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec2> position;
    std::optional<float> z;
    std::optional<float> rotation;
    std::optional<Vec2> scale;
    std::vector<ComponentEntry> components;
    std::vector<TemplateNode> children;
    std::string instanceOf;  // resource path of a nested template, empty if none
};

struct TemplateDef {
    std::string path;  // resource path, "Prefabs/Crate"
    std::string file;  // as named in errors, "Prefabs/Crate.json"
    TemplateNode root;
};

// Plugged into the engine as a system (no frame hooks) so game code finds it
// with engine.GetSystem<Templates>().
class Templates : public EngineSystem {
public:
    static constexpr std::string_view kExtension = ".json";
    // Deeper nesting than this is taken as a mistake (and stops a runaway).
    static constexpr int kMaxNesting = 16;

    explicit Templates(std::filesystem::path assetRoot);

    ComponentRegistry& registry() { return registry_; }
    const ComponentRegistry& registry() const { return registry_; }
    const std::filesystem::path& assetRoot() const { return assetRoot_; }

    // How layer names are resolved. By default only "Default" is known: the
    // owner points this at its world's or its game's layer names.
    void SetLayerResolver(std::function<int(std::string_view)> resolver);

    // Parses and checks one file (not the templates it names). Cached after
    // the first success; failures are read again next time.
    Expected<std::shared_ptr<const TemplateDef>> Load(std::string_view path);
    // Every problem of the template and of the templates it uses; empty when
    // it can be instantiated.
    TemplateErrors Validate(std::string_view path);

    // Who tells about a template that cannot be built: the store logs the
    // errors (for callers that only look at the result), or the caller
    // reports the returned errors itself, so each is told once.
    enum class Report { LOG, BY_CALLER };

    // Builds the template under `parent` (nullptr: a root object of `scene`).
    // The root is placed at world `position`; without one, the template's own
    // position is taken as local to the parent. All or nothing.
    Expected<GameObject*> Instantiate(std::string_view path, Vec2 position, GameObject* parent, Scene& scene);
    Expected<GameObject*> Instantiate(std::string_view path, GameObject* parent, Scene& scene,
                                      Report report = Report::LOG);
    // Under `parent`, into its scene.
    Expected<GameObject*> Instantiate(std::string_view path, Vec2 position, GameObject& parent);

    bool Exists(std::string_view path) const;
    void ClearCache() { cache_.clear(); }

    // "Prefabs/Crate" -> "Prefabs/Crate.json" (already ending in .json: kept).
    static std::string FileNameFor(std::string_view path);

private:
    // A node and the file it was written in; an instance is built from the
    // used template's root with the instance node (and any outer ones) laid
    // over it in order.
    struct Layer {
        const TemplateNode* node;
        const std::string* file;
    };

    Expected<std::shared_ptr<const TemplateDef>> Parse(const std::string& path);
    // `depth`: how many "children" levels lie above the node.
    void ParseNode(const Json& json, TemplateNode& node, const std::string& where, TemplateErrors& errors,
                   int depth = 0);
    void CheckTree(const std::string& path, std::vector<std::string>& stack, TemplateErrors& errors,
                   const std::string& referrer, const std::string& referrerWhere);
    // `created` (top call only) learns the new object at once, so it can be
    // removed when building throws half way.
    GameObject* Build(std::vector<Layer> layers, GameObject* parent, Scene& scene, TemplateErrors& errors, int depth,
                      bool& activeOut, GameObject** created = nullptr);
    Expected<GameObject*> DoInstantiate(std::string_view path, const Vec2* position, GameObject* parent, Scene& scene,
                                        Report report = Report::LOG);

    std::filesystem::path assetRoot_;
    ComponentRegistry registry_;
    std::function<int(std::string_view)> layerResolver_;
    std::map<std::string, std::shared_ptr<const TemplateDef>, std::less<>> cache_;
};

}  // namespace engine
