#pragma once

// Component types that templates may name, each with its declared settings.
//
//     registry.Register<Deposit>("Deposit");            // uses Deposit::DeclareFields
//     registry.Register<CircleCollider2D>("CircleCollider2D",
//         [](engine::FieldList<CircleCollider2D>& f) { f.Add("radius", &CircleCollider2D::radius).Min(0.f); });
//     registry.Register<GroundMarker>("GroundMarker", nullptr);   // no settings
//
// A template entry {"type": "Deposit", "capacity": 4} is checked against the
// declared fields before anything is built, then applied to the component
// that Templates adds to the object.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/FieldList.h"

namespace engine {

class Component;
class GameObject;

class ComponentType {
public:
    explicit ComponentType(std::string name) : name_(std::move(name)) {}
    virtual ~ComponentType() = default;
    const std::string& name() const { return name_; }

    // Checks one template entry (a JSON object; its "type" and "enabled" keys
    // belong to Templates and are skipped).
    // `where` is the entry's path, e.g. "components[2] (Deposit)".
    virtual bool Check(const Json& entry, const std::string& where, TemplateErrors& errors) const = 0;
    // Adds a component of this type to `object`, with explicit defaults set.
    virtual Component* Add(GameObject& object) const = 0;
    // Applies the settings of a checked entry to a component made by Add.
    virtual bool Apply(Component& component, const Json& entry, const std::string& where,
                       TemplateErrors& errors) const = 0;
    // {"setting": default, ...} for every declared setting.
    virtual Json Defaults() const = 0;
    virtual std::vector<std::string> FieldNames() const = 0;

private:
    std::string name_;
};

namespace registry_detail {

// Dependent on G so that GameObject need only be complete where Register is
// instantiated (game code includes GameObject.h anyway).
template <class T, class G>
T* AddTo(G& object) {
    return object.template AddComponent<T>();
}

template <class T>
class TypedComponentType final : public ComponentType {
public:
    TypedComponentType(std::string name, FieldList<T> fields)
        : ComponentType(std::move(name)), fields_(std::move(fields)) {}

    bool Check(const Json& entry, const std::string& where, TemplateErrors& errors) const override {
        return fields_.ReadObject(entry, nullptr, where, errors, {"type", "enabled"});
    }
    Component* Add(GameObject& object) const override {
        T* component = AddTo<T>(object);
        if (component) fields_.ApplyDefaults(*component);
        return component;
    }
    bool Apply(Component& component, const Json& entry, const std::string& where,
               TemplateErrors& errors) const override {
        return fields_.ReadObject(entry, static_cast<T*>(&component), where, errors, {"type", "enabled"});
    }
    Json Defaults() const override {
        if constexpr (std::is_default_constructible_v<T>) {
            T probe;
            fields_.ApplyDefaults(probe);
            return fields_.WriteObject(probe);
        } else {
            return Json::object();
        }
    }
    std::vector<std::string> FieldNames() const override {
        std::vector<std::string> names;
        for (const auto& f : fields_.fields()) names.push_back(f->name());
        return names;
    }

private:
    FieldList<T> fields_;
};

}  // namespace registry_detail

class ComponentRegistry {
public:
    // A type that declares its own settings with DeclareFields.
    template <class T>
        requires HasDeclaredFields<T>
    ComponentType& Register(std::string typeName) {
        FieldList<T> fields;
        T::DeclareFields(fields);
        return Insert(std::make_unique<registry_detail::TypedComponentType<T>>(typeName, std::move(fields)));
    }
    // Settings declared here instead (engine types, or none with nullptr).
    template <class T>
    ComponentType& Register(std::string typeName, std::function<void(FieldList<T>&)> declare) {
        FieldList<T> fields;
        if (declare) declare(fields);
        return Insert(std::make_unique<registry_detail::TypedComponentType<T>>(typeName, std::move(fields)));
    }

    // Registering a name twice replaces the first (last registration wins).
    const ComponentType* Find(std::string_view typeName) const;
    std::vector<std::string> TypeNames() const;
    // {"TypeName": {defaults...}, ...} of every registered type.
    Json DumpDefaults() const;

private:
    ComponentType& Insert(std::unique_ptr<ComponentType> type);

    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
};

}  // namespace engine
