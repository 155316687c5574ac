#pragma once

// The world map's screen, built in code: the scroll over the current world,
// the maps of the nine worlds (each with its own palette and scenery), and
// the eggs placed on them.

#include <cstdint>
#include <vector>

#include "core/Enumerations.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace morvessa {

class MapController;

// An egg on a world's map: unlocked by completing `availableAtLevel`, and
// the level right after it waits until it is opened.
struct MapEggPlacement {
    std::int32_t eggId;
    std::int32_t availableAtLevel;
};
const std::vector<MapEggPlacement>& MapEggPlacements();

// Canvas units between two levels of a map, and the room kept free above
// and below them for the world switches and the bars of the screen.
inline constexpr float kMapLevelSpacing = 270.f;
inline constexpr float kMapBottomRoom = 470.f;
inline constexpr float kMapTopRoom = 660.f;

// The map of `world` (the one its map name, "map1" ... "map9", stands for)
// under `parent`: as wide as the screen, anchored at the parent's top, with
// a button (or placeholder) for every level of the world, the path between
// them, its eggs and the buttons to the neighbouring worlds.
engine::GameObject* BuildWorldMap(engine::GameObject& parent, WorldID world);

// The scrolling map, its controllers, the world's name and the buttons at the
// bottom of the screen (home, shop) under `canvas`.
MapController* BuildMapView(engine::Scene& scene, engine::GameObject& canvas);

}  // namespace morvessa
