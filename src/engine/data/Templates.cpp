/*
 * Reads JSON template files into trees of nodes, checks them and builds game objects from them.
 * Load takes a definition from cache_ or has Parse and ParseNode make it, gathering errors along
 * the way. Validate follows the references between templates through CheckTree and so loads each
 * file that a build will need. DoInstantiate runs Validate first, then Build, which stacks an
 * instance on the template it uses as layers, base first, and recurses into children. A build that
 * fails is undone and comes back as errors.
 */
#include "engine/data/Templates.h"

#include <cmath>
#include <system_error>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

using fields_detail::ExpectFailed;
using fields_detail::Fail;

// The board is a few units across: a coordinate far beyond it is a typo, and
// Box2D aborts the game on huge positions.
constexpr float kMaxCoordinate = 1000.f;
// Object trees are a few levels deep. Each level costs stack when the tree is
// read and built, so a runaway nesting must stop here.
constexpr int kMaxChildDepth = 64;
// JSON values nested deeper than this are dropped while parsing: printing or
// copying them would recurse as deep.
constexpr int kMaxJsonDepth = 4 * kMaxChildDepth;

// Makes the place named in an error: "children[0]" and "name" give "children[0].name", while an
// empty place at the root gives just "name".
std::string Join(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}

// Collects the parser's own message (line and column) without exceptions.
class ErrorCapture : public nlohmann::json_sax<Json> {
public:
    // Stays empty unless the parser reports an error; ParseErrorText tests for that.
    std::string message;
    // The value events store nothing. Returning true tells the parser to go on, so it runs until
    // the end of the text or the first error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
        if (auto close = message.find("] "); message.starts_with("[json.exception") && close != std::string::npos)
            message = message.substr(close + 2);
        // Returning false ends the parse, so the message kept is that of the first error.
        return false;
    }
};

// Parses the text a second time, just for the message: the first parse, in Parse, runs with
// exceptions off and says only that it failed.
std::string ParseErrorText(const std::string& text) {
    ErrorCapture capture;
    Json::sax_parse(text, &capture, nlohmann::detail::input_format_t::json, /*strict=*/true,
                    /*ignore_comments=*/false);
    return capture.message.empty() ? "malformed JSON" : "malformed JSON: " + capture.message;
}

// Sets out only when the read succeeds. An empty optional therefore means "not given", which Build
// needs to tell an instance's own settings from those it takes over.
bool ReadVec2At(const Json& json, std::optional<Vec2>& out, const std::string& where, TemplateErrors& errors) {
    Vec2 v;
    if (!fields_detail::ReadVec2(json, v, where, errors)) return false;
    out = v;
    return true;
}

bool ReadNumberAt(const Json& json, std::optional<float>& out, const std::string& where, TemplateErrors& errors) {
    float v = 0.f;
    if (!fields_detail::ReadFloat(json, v, where, errors)) return false;
    out = v;
    return true;
}

}  // namespace

Templates::Templates(std::filesystem::path assetRoot)
    : assetRoot_(std::move(assetRoot)), layerResolver_([](std::string_view name) {
          return PhysicsLayers().NameToLayer(name);
      }) {}

// An empty resolver keeps the current one, but the cache is dropped either way. Build holds plain
// pointers into cached definitions, so this must not be called while a build is running.
void Templates::SetLayerResolver(std::function<int(std::string_view)> resolver) {
    if (resolver) layerResolver_ = std::move(resolver);
    cache_.clear();  // layer names were resolved at parse time
}

// The extension is added only when it is missing, so a path with or without it reaches the same
// file. The cache goes by the path as given and keeps the two spellings as separate entries.
std::string Templates::FileNameFor(std::string_view path) {
    std::string file(path);
    if (!file.ends_with(kExtension)) file += kExtension;
    return file;
}

// Passing ec makes a file system error count as "not there" instead of throwing.
bool Templates::Exists(std::string_view path) const {
    if (!IsSafeRelativePath(path)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(assetRoot_ / FileNameFor(path), ec);
}

// Only successes are cached. A path that failed is read from disk again at the next call, while a
// cached one stays as it was until the cache is cleared.
Expected<std::shared_ptr<const TemplateDef>> Templates::Load(std::string_view path) {
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second;
    auto parsed = Parse(std::string(path));
    if (parsed) cache_[std::string(path)] = parsed.value();
    return parsed;
}

// The steps up to the parsed JSON return at their first error, as nothing further can be read.
// From ParseNode on, errors pile up so that one run shows them together.
Expected<std::shared_ptr<const TemplateDef>> Templates::Parse(const std::string& path) {
    const std::string file = FileNameFor(path);
    // Tested before the path is joined to the asset folder and the disk is touched.
    if (!IsSafeRelativePath(path)) {
        return TemplateErrors{{file, "", "not a resource path inside the asset folder"}};
    }
    std::error_code ec;
    const std::filesystem::path full = assetRoot_ / file;
    if (!std::filesystem::is_regular_file(full, ec)) {
        return TemplateErrors{{file, "", "template not found (looked for " + full.string() + ")"}};
    }
    std::string readError;
    std::optional<std::string> text = ReadFile(full, &readError);
    if (!text) return TemplateErrors{{file, "", readError}};

    // A dropped value just disappears from the result and the parse still succeeds. The flag is
    // what turns the loss into an error further down.
    bool tooDeep = false;
    auto dropTooDeep = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth <= kMaxJsonDepth) return true;
        tooDeep = true;
        return false;
    };
    // With exceptions off, a syntax error gives a discarded value, tested on the next line.
    Json json = Json::parse(*text, dropTooDeep, /*allow_exceptions=*/false);
    if (json.is_discarded()) return TemplateErrors{{file, "", ParseErrorText(*text)}};
    if (!json.is_object()) {
        TemplateErrors errors;
        ExpectFailed(errors, "", "an object at the top", json);
        errors[0].file = file;
        return errors;
    }

    auto def = std::make_shared<TemplateDef>();
    def->path = path;
    def->file = file;
    TemplateErrors errors;
    if (tooDeep) Fail(errors, "", "values nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    ParseNode(json, def->root, "", errors);
    if (!errors.empty()) {
        // ParseNode knows only the place within the file, so the file name is filled in here for
        // the whole list.
        for (auto& e : errors) e.file = file;
        return errors;
    }
    // "Prefabs/Crate" without a name of its own becomes "Crate". This covers the root only; a
    // plain child without a name gets Build's default.
    if (!def->root.name && def->root.instanceOf.empty()) {
        // An instance's name comes from the template it uses.
        def->root.name = std::filesystem::path(path).filename().string();
    }
    // Handed out as const because the cache and its callers share the one definition.
    return std::shared_ptr<const TemplateDef>(std::move(def));
}

// Walks the keys in the object and fills the matching fields of node. A bad value is reported and
// skipped, so the remaining keys are still checked. What is left in node after an error doesn't
// matter, as Parse then discards the whole definition.
void Templates::ParseNode(const Json& json, TemplateNode& node, const std::string& where, TemplateErrors& errors,
                          int depth) {
    node.where = where;
    if (!json.is_object()) {
        ExpectFailed(errors, where, "an object", json);
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        const std::string at = Join(where, key);
        if (key == "name" || key == "tag" || key == "template") {
            if (!value.is_string()) {
                ExpectFailed(errors, at, "a string", value);
                continue;
            }
            std::string s = value.get<std::string>();
            // For "template" only the form of the path is tested here. Whether the file exists and
            // can be read shows when CheckTree loads it.
            if (key == "name") node.name = s;
            else if (key == "tag") node.tag = s;
            else if (!IsSafeRelativePath(s)) Fail(errors, at, "not a resource path inside the asset folder: \"" + s + "\"");
            else node.instanceOf = s;
        } else if (key == "layer") {
            // A name goes through layerResolver_, where a negative result means unknown. An index
            // is compared as a 64-bit number before it is narrowed: 4294967296 read straight into
            // a 32-bit int would turn into 0 and pass as a layer.
            int layer = -1;
            if (value.is_string()) {
                layer = layerResolver_(value.get_ref<const std::string&>());
                if (layer < 0) {
                    Fail(errors, at, "unknown layer " + fields_detail::Got(value));
                    continue;
                }
            } else if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > 31) {
                ExpectFailed(errors, at, "a layer name or an index 0..31", value);
                continue;
            } else {
                layer = value.get<int>();
            }
            node.layer = layer;
        } else if (key == "active") {
            if (!value.is_boolean()) ExpectFailed(errors, at, "true or false", value);
            else node.active = value.get<bool>();
        } else if (key == "position") {
            // The limit is tested only after a successful read, since node.position is empty
            // otherwise. A position too far out is taken back.
            if (ReadVec2At(value, node.position, at, errors) &&
                (std::abs(node.position->x) > kMaxCoordinate || std::abs(node.position->y) > kMaxCoordinate)) {
                Fail(errors, at, "x and y must be within " + fields_detail::Got(Json(kMaxCoordinate)) +
                                     " of the origin, got " + fields_detail::Got(value));
                node.position.reset();
            }
        } else if (key == "scale") {
            ReadVec2At(value, node.scale, at, errors);
        } else if (key == "rotation") {
            ReadNumberAt(value, node.rotation, at, errors);
        } else if (key == "z") {
            ReadNumberAt(value, node.z, at, errors);
        } else if (key == "components") {
            if (!value.is_array()) {
                ExpectFailed(errors, at, "an array", value);
                continue;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                const Json& entry = value[i];
                std::string entryAt = Join(where, "components[" + std::to_string(i) + "]");
                if (!entry.is_object()) {
                    ExpectFailed(errors, entryAt, "an object with a \"type\"", entry);
                    continue;
                }
                auto type = entry.find("type");
                if (type == entry.end() || !type->is_string()) {
                    Fail(errors, entryAt, "missing \"type\" (the component's name)");
                    continue;
                }
                const std::string& typeName = type->get_ref<const std::string&>();
                // From here on, errors name the component too, as in "components[2]
                // (CrateSpawner)".
                entryAt += " (" + typeName + ")";
                const ComponentType* kind = registry_.Find(typeName);
                if (!kind) {
                    Fail(errors, entryAt, "unknown component \"" + typeName + "\"");
                    continue;
                }
                // Build reads "enabled" as a bool without testing it again, so a wrong type has to
                // stop here.
                if (auto enabled = entry.find("enabled"); enabled != entry.end() && !enabled->is_boolean()) {
                    ExpectFailed(errors, entryAt + ".enabled", "true or false", *enabled);
                    continue;
                }
                // Only entries that pass their type's own check are kept. The place is stored with
                // them so that an error during the build can point to the same spot.
                if (kind->Check(entry, entryAt, errors)) node.components.push_back({typeName, entry, entryAt});
            }
        } else if (key == "children") {
            if (!value.is_array()) {
                ExpectFailed(errors, at, "an array", value);
                continue;
            }
            // The root has depth 0, so objects down to depth 64 are accepted and a "children" key
            // on one of those is refused.
            if (depth >= kMaxChildDepth) {
                Fail(errors, at, "children nested deeper than " + std::to_string(kMaxChildDepth) + " levels");
                continue;
            }
            // Sized once before the loop, so the elements don't move while the recursion fills
            // them in place.
            node.children.resize(value.size());
            for (std::size_t i = 0; i < value.size(); ++i)
                ParseNode(value[i], node.children[i], Join(where, "children[" + std::to_string(i) + "]"), errors,
                          depth + 1);
        } else {
            // Unknown keys are errors, so a misspelled setting can't pass unnoticed.
            Fail(errors, where, "unknown key \"" + key + "\"");
        }
    }
}

// Starts with no referrer, so a missing top template is reported with the error from Load.
TemplateErrors Templates::Validate(std::string_view path) {
    TemplateErrors errors;
    std::vector<std::string> stack;
    CheckTree(std::string(path), stack, errors, "", "");
    return errors;
}

// Follows references depth first. stack holds the templates open between the first one and this
// one, so only a path that leads back into itself counts as a cycle. Two children may use the same
// template: it is popped after the first and checked again for the second.
void Templates::CheckTree(const std::string& path, std::vector<std::string>& stack, TemplateErrors& errors,
                          const std::string& referrer, const std::string& referrerWhere) {
    for (const std::string& open : stack) {
        if (open == path) {
            // If A uses B and B uses A, the text reads "A -> B -> A".
            std::string chain;
            for (const std::string& s : stack) chain += s + " -> ";
            errors.push_back({referrer, referrerWhere, "template uses itself: " + chain + path});
            return;
        }
    }
    if (static_cast<int>(stack.size()) >= kMaxNesting) {
        errors.push_back({referrer, referrerWhere, "templates nested deeper than " + std::to_string(kMaxNesting)});
        return;
    }
    auto loaded = Load(path);
    if (!loaded) {
        // A reference to a file that is not there is the referrer's mistake.
        if (!referrer.empty() && !Exists(path)) {
            errors.push_back({referrer, referrerWhere, "template \"" + path + "\" not found"});
        } else {
            errors.insert(errors.end(), loaded.errors().begin(), loaded.errors().end());
        }
        return;
    }
    // loaded holds a share of the definition, so def and the node pointers below stay valid while
    // the recursion loads more templates.
    const TemplateDef& def = *loaded.value();
    stack.push_back(path);
    // Children within one file go through this list; the function calls itself only for a
    // reference to another template. Its recursion is thus bounded by kMaxNesting, whatever the
    // depth of the object tree.
    std::vector<const TemplateNode*> pending{&def.root};
    while (!pending.empty()) {
        const TemplateNode* node = pending.back();
        pending.pop_back();
        if (!node->instanceOf.empty())
            CheckTree(node->instanceOf, stack, errors, def.file, Join(node->where, "template"));
        for (const TemplateNode& child : node->children) pending.push_back(&child);
    }
    stack.pop_back();
}

Expected<GameObject*> Templates::Instantiate(std::string_view path, Vec2 position, GameObject* parent, Scene& scene) {
    return DoInstantiate(path, &position, parent, scene);
}

// The null position leaves the root where the template's own settings put it.
Expected<GameObject*> Templates::Instantiate(std::string_view path, GameObject* parent, Scene& scene,
                                             Report report) {
    return DoInstantiate(path, nullptr, parent, scene, report);
}

Expected<GameObject*> Templates::Instantiate(std::string_view path, Vec2 position, GameObject& parent) {
    return DoInstantiate(path, &position, &parent, parent.scene());
}

// Creates nothing until Validate has passed. The caller then gets either the finished root or a
// list of errors that is never empty, with a half-built tree taken down first.
Expected<GameObject*> Templates::DoInstantiate(std::string_view path, const Vec2* position, GameObject* parent,
                                               Scene& scene, Report report) {
    TemplateErrors errors = Validate(path);
    if (!errors.empty()) {
        if (report == Report::LOG) Log::Error("template {} not instantiated:\n{}", path, FormatErrors(errors));
        return errors;
    }
    auto def = Load(path);  // cached by Validate
    bool active = true;
    GameObject* root = nullptr;
    // A component's constructor or Awake may throw (e.g. a collider in an
    // engine without physics). That is a fault of the setup, not a reason to
    // bring the game down: report it like a template error.
    try {
        // Build writes root as soon as the object exists, not when it returns. If a component
        // throws halfway, the cleanup below can still reach the tree.
        Build({Layer{&def.value()->root, &def.value()->file}}, parent, scene, errors, 0, active, &root);
        if (root && errors.empty()) {
            // The given position replaces the one from the layers and is set before the object is
            // switched on, so components wake up in the right place.
            if (position) root->transform().SetPosition(*position);
            root->SetActive(active);
            return root;
        }
    } catch (const std::exception& e) {
        errors.push_back({def.value()->file, "", std::string("building failed: ") + e.what()});
    }
    if (root) {
        // The exception may have come from the SetActive call above, with root already switched
        // on, so it is switched off before it is destroyed.
        root->SetActive(false);
        root->Destroy();
    }
    if (errors.empty()) errors.push_back({def.value()->file, "", "could not be built"});
    if (report == Report::LOG) Log::Error("template {} not instantiated:\n{}", path, FormatErrors(errors));
    return errors;
}

// Makes one object from its layers, with the base at the front and the outermost instance at the
// back, then its children. After an error it may still return the unfinished object, so callers
// must look at errors as well as the pointer. activeOut is set only on success.
GameObject* Templates::Build(std::vector<Layer> layers, GameObject* parent, Scene& scene, TemplateErrors& errors,
                             int depth, bool& activeOut, GameObject** created) {
    // Unfold instances until the base is a plain node. Validate has already
    // loaded every template named here and ruled out cycles.
    while (!layers.front().node->instanceOf.empty()) {
        const std::string& used = layers.front().node->instanceOf;
        auto loaded = Load(used);
        if (!loaded || depth > kMaxNesting) {
            errors.push_back({*layers.front().file, Join(layers.front().node->where, "template"),
                              "template \"" + used + "\" could not be loaded"});
            return nullptr;
        }
        ++depth;
        const TemplateDef& def = *loaded.value();
        // If A uses B and B uses C, the layers end up as C, B, A. They hold plain pointers, and
        // the entry in cache_ keeps the definition alive once loaded is gone.
        layers.insert(layers.begin(), Layer{&def.root, &def.file});
    }

    std::string name = "GameObject";
    std::optional<std::string> tag;  // the object's own default otherwise
    int layer = 0;
    bool active = true;
    // Later layers win, field by field, and a field that a layer leaves out keeps the value from
    // below. A base with layer 3 and an instance that only sets a name give the new name on layer
    // 3.
    for (const Layer& l : layers) {
        if (l.node->name) name = *l.node->name;
        if (l.node->tag) tag = *l.node->tag;
        if (l.node->layer) layer = *l.node->layer;
        if (l.node->active) active = *l.node->active;
    }

    GameObject* object = scene.CreateObject(name, parent);
    if (!object) {
        errors.push_back({*layers.front().file, layers.front().node->where, "the scene refused to create the object"});
        return nullptr;
    }
    if (created) *created = object;
    // Built inactive so no component wakes up before its settings are in place
    // and the whole tree exists; the final state is set by the caller.
    object->SetActive(false);
    if (tag) object->tag = *tag;
    object->layer = layer;

    Transform& transform = object->transform();
    // Same rule per field: an instance can move the object and still keep the base's scale.
    for (const Layer& l : layers) {
        if (l.node->position) transform.localPosition = *l.node->position;
        if (l.node->z) transform.localZ = *l.node->z;
        if (l.node->rotation) transform.localRotation = *l.node->rotation;
        if (l.node->scale) transform.localScale = *l.node->scale;
    }

    // Component entries: the base's in order; an overriding entry changes the
    // first component of its type not yet claimed by that layer, else adds one.
    std::vector<std::pair<const std::string*, Component*>> made;
    for (std::size_t li = 0; li < layers.size(); ++li) {
        const Layer& l = layers[li];
        // Sized before this layer adds anything, so an entry can match only components from the
        // layers below. If the base has one component of a type and the instance lists two, the
        // first entry changes it and the second adds another.
        std::vector<bool> claimed(made.size(), false);
        for (const auto& entry : l.node->components) {
            const ComponentType* kind = registry_.Find(entry.type);
            if (!kind) {
                errors.push_back({*l.file, entry.where, "unknown component \"" + entry.type + "\""});
                return object;
            }
            Component* target = nullptr;
            // The base has nothing to override: two entries of one type there make two components.
            if (li > 0) {
                for (std::size_t m = 0; m < claimed.size(); ++m) {
                    if (!claimed[m] && *made[m].first == entry.type) {
                        claimed[m] = true;
                        target = made[m].second;
                        break;
                    }
                }
            }
            if (!target) {
                target = kind->Add(*object);
                if (!target) {
                    errors.push_back({*l.file, entry.where, "component could not be added"});
                    return object;
                }
                made.emplace_back(&entry.type, target);
            }
            // When the key is left out, an overriding entry keeps the state set by the layer
            // below.
            if (auto enabled = entry.settings.find("enabled"); enabled != entry.settings.end())
                target->SetEnabled(enabled->get<bool>());
            // A list of its own, so the file name goes only onto the new errors; with several
            // layers, each error has to name the file its entry came from.
            TemplateErrors applyErrors;
            if (!kind->Apply(*target, entry.settings, entry.where, applyErrors)) {
                for (auto& e : applyErrors) e.file = *l.file;
                errors.insert(errors.end(), applyErrors.begin(), applyErrors.end());
                return object;
            }
        }
    }

    // The children of all layers are added, the base's first. An instance can add children this
    // way but not change those of its base.
    for (const Layer& l : layers) {
        for (const TemplateNode& child : l.node->children) {
            bool childActive = true;
            // Each child starts a stack of its own from one layer, while depth carries on from the
            // parent, so the nesting limit holds along the whole branch.
            GameObject* built = Build({Layer{&child, l.file}}, object, scene, errors, depth, childActive);
            if (!built || !errors.empty()) return object;
            // The parent is still inactive here; its own state is passed up through activeOut, and
            // DoInstantiate switches the root on last.
            built->SetActive(childActive);
        }
    }
    activeOut = active;
    return object;
}

}  // namespace engine
