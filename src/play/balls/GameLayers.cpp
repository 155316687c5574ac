/*
 * Fills a physics layer table with the game's names and switches off the pairs that must not meet.
 * GameLayerIndex runs the same setup on a private table, so its answers match a world set up here
 * without needing that world.
 */
#include "play/balls/GameLayers.h"

#include "engine/physics/PhysicsLayers.h"

namespace morvessa {

void DefineGameLayers(engine::PhysicsLayers& layers) {
    using engine::PhysicsLayers;
    layers.ResetToDefaults();
    layers.Define(GameLayers::BALL, GameLayers::kBall);
    layers.Define(GameLayers::SCENARY, GameLayers::kScenary);
    layers.Define(GameLayers::DYNAMIC_SCENARY, GameLayers::kDynamicScenary);
    layers.Define(GameLayers::HORN, GameLayers::kHorn);
    layers.Define(GameLayers::GIFT, GameLayers::kGift);
    layers.Define(GameLayers::TRIGGER, GameLayers::kTrigger);
    layers.Define(GameLayers::GLOW, GameLayers::kGlow);
    layers.Define(GameLayers::BALL_FLOOR, GameLayers::kBallFloor);
    layers.Define(GameLayers::BREAKABLE_BAR, GameLayers::kBreakableBar);

    // Leaves the glow, the gift and the ball floor one partner each. Layer 8 (balls) loses only
    // its gift pair, while layer 13 (triggers) loses glow and ball floor but keeps the gift. Their
    // own layers are covered too, so two gifts ignore each other.
    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) {
        if (layer != GameLayers::kBall) layers.SetCollides(GameLayers::kGlow, layer, false);
        if (layer != GameLayers::kTrigger) layers.SetCollides(GameLayers::kGift, layer, false);
        if (layer != GameLayers::kBall) layers.SetCollides(GameLayers::kBallFloor, layer, false);
    }
    layers.SetCollides(GameLayers::kTrigger, GameLayers::kScenary, false);
    layers.SetCollides(GameLayers::kTrigger, GameLayers::kDynamicScenary, false);
    layers.SetCollides(GameLayers::kTrigger, GameLayers::kTrigger, false);
    layers.SetCollides(GameLayers::kTrigger, GameLayers::kBreakableBar, false);
    layers.SetCollides(GameLayers::kHorn, GameLayers::kHorn, false);
    layers.SetCollides(GameLayers::kHorn, GameLayers::kBreakableBar, false);
    // A horn's body only meets the scenery; its needle (Default layer) meets the balls.
    layers.SetCollides(GameLayers::kHorn, GameLayers::kBall, false);
}

int GameLayerIndex(std::string_view name) {
    // Built on the first call and kept, so later calls only look the name up.
    static const engine::PhysicsLayers game = [] {
        engine::PhysicsLayers layers;
        DefineGameLayers(layers);
        return layers;
    }();
    return game.NameToLayer(name);
}

}  // namespace morvessa
