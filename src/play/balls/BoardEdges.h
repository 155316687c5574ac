#pragma once

namespace engine {
class Scene;
}

namespace morvessa {

// Destroyer strips just outside the visible board (left, right, top and
// bottom). A horn that slips past a level's walls, e.g. a shallow shot under
// the end of a side wall, dies there instead of flying on for ever, so the
// level always reaches its verdict. The aim line sees them and ends there.
void AddBoardEdges(engine::Scene& scene);

// Adds the strips to every level scene. Called once at start-up.
void InstallBoardEdges();

}  // namespace morvessa
