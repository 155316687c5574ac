#include "engine/data/ComponentRegistry.h"

#include <exception>

namespace engine {

ComponentType& ComponentRegistry::Insert(std::unique_ptr<ComponentType> type) {
    ComponentType& ref = *type;
    types_[type->name()] = std::move(type);
    return ref;
}

const ComponentType* ComponentRegistry::Find(std::string_view typeName) const {
    auto it = types_.find(typeName);
    return it == types_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> names;
    for (const auto& [name, type] : types_) names.push_back(name);
    return names;
}

Json ComponentRegistry::DumpDefaults() const {
    Json out = Json::object();
    for (const auto& [name, type] : types_) {
        // Defaults come from a probe instance; a type that cannot be made
        // outside a running scene is listed without them.
        try {
            out[name] = type->Defaults();
        } catch (const std::exception&) {
            out[name] = nullptr;
        }
    }
    return out;
}

}  // namespace engine
