#pragma once

// The screens around the levels, built in code: the start-up (loading)
// screen, the main screen and the world map.

namespace engine {
class Scene;
}

namespace morvessa {

// "start": the texts, server time, lives and music services that live for
// the whole run, and the loader that decides where the player goes.
void BuildStartScene(engine::Scene& scene);
// "main": title, gold and lives, Play; the daily gift on the first visit.
void BuildMainScene(engine::Scene& scene);
// "map": the world map, one world at a time, with its level buttons, eggs
// and the ways to the neighbouring worlds.
void BuildMapScene(engine::Scene& scene);

// Objects every scene needs: the main camera and the named-event bus.
void AddSceneBasics(engine::Scene& scene);

}  // namespace morvessa
