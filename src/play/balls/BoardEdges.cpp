#include "play/balls/BoardEdges.h"

#include "play/balls/GameLayers.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/ViewTransform.h"
#include "play/level/LevelScene.h"
#include "core/MyTags.h"

namespace morvessa {

namespace {

// Thickness of a strip, and how far outside the board it starts: far enough
// that no ball resting against a level's walls touches it.
constexpr float kThickness = 1.f;
constexpr float kMargin = 0.3f;

}  // namespace

void AddBoardEdges(engine::Scene& scene) {
    const float halfW = engine::kBoardWidth * 0.5f;
    const float halfH = engine::kBoardHeight * 0.5f;
    const float across = halfW + kMargin + kThickness * 0.5f;
    const float along = halfH + kMargin + kThickness * 0.5f;
    struct Strip {
        const char* name;
        engine::Vec2 centre;
        engine::Vec2 size;
    };
    const Strip strips[] = {
        {"EdgeLeft", {-across, 0.f}, {kThickness, 2.f * along + kThickness}},
        {"EdgeRight", {across, 0.f}, {kThickness, 2.f * along + kThickness}},
        {"EdgeTop", {0.f, along}, {2.f * across + kThickness, kThickness}},
        {"EdgeBottom", {0.f, -along}, {2.f * across + kThickness, kThickness}},
    };
    engine::GameObject* edges = scene.CreateObject("BoardEdges");
    for (const Strip& strip : strips) {
        engine::GameObject* obj = scene.CreateObject(strip.name, edges);
        obj->tag = MyTags::DESTROYER_WALL;
        obj->layer = GameLayers::kScenary;
        obj->transform().SetPosition(strip.centre);
        obj->AddComponent<engine::BoxCollider2D>()->size = strip.size;
    }
}

void InstallBoardEdges() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    LevelSceneParts().push_back([](engine::Scene& scene, GameController&) { AddBoardEdges(scene); });
}

}  // namespace morvessa
