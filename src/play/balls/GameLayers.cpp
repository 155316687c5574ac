#include "play/balls/GameLayers.h"

#include "engine/physics/PhysicsLayers.h"

namespace morvessa {

void DefineGameLayers() {
    using engine::PhysicsLayers;
    PhysicsLayers::ResetToDefaults();
    PhysicsLayers::Define(GameLayers::BALL, GameLayers::kBall);
    PhysicsLayers::Define(GameLayers::SCENARY, GameLayers::kScenary);
    PhysicsLayers::Define(GameLayers::DYNAMIC_SCENARY, GameLayers::kDynamicScenary);
    PhysicsLayers::Define(GameLayers::HORN, GameLayers::kHorn);
    PhysicsLayers::Define(GameLayers::GIFT, GameLayers::kGift);
    PhysicsLayers::Define(GameLayers::TRIGGER, GameLayers::kTrigger);
    PhysicsLayers::Define(GameLayers::GLOW, GameLayers::kGlow);
    PhysicsLayers::Define(GameLayers::BALL_FLOOR, GameLayers::kBallFloor);

    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer) {
        if (layer != GameLayers::kBall) PhysicsLayers::SetCollides(GameLayers::kGlow, layer, false);
        if (layer != GameLayers::kTrigger) PhysicsLayers::SetCollides(GameLayers::kGift, layer, false);
        if (layer != GameLayers::kBall) PhysicsLayers::SetCollides(GameLayers::kBallFloor, layer, false);
    }
    PhysicsLayers::SetCollides(GameLayers::kTrigger, GameLayers::kScenary, false);
    PhysicsLayers::SetCollides(GameLayers::kTrigger, GameLayers::kDynamicScenary, false);
    PhysicsLayers::SetCollides(GameLayers::kTrigger, GameLayers::kTrigger, false);
    PhysicsLayers::SetCollides(GameLayers::kHorn, GameLayers::kHorn, false);
    // A horn's body only meets the scenery; its needle (Default layer) meets the balls.
    PhysicsLayers::SetCollides(GameLayers::kHorn, GameLayers::kBall, false);
}

}  // namespace morvessa
