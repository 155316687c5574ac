#include "engine/data/ComponentRegistry.h"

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
    for (const auto& [name, type] : types_) out[name] = type->Defaults();
    return out;
}

}  // namespace engine
