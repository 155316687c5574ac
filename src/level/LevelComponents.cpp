#include "level/LevelComponents.h"

#include "engine/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "level/Level.h"

namespace morvessa {

void RegisterLevelComponents(engine::ComponentRegistry& registry) {
    registry.Register<Level>("Level");
}

}  // namespace morvessa
