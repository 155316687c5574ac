#pragma once

#include <string_view>

namespace engine {
class PhysicsLayers;
}

namespace morvessa {

// The game's physics layers, named in one place. Templates name layers by
// these texts, and the aim line sweeps "Scenary" and "DynamicScenary".
class GameLayers {
public:
    GameLayers() = delete;

    static constexpr const char* DEFAULT = "Default";
    static constexpr const char* BALL = "Ball";
    static constexpr const char* SCENARY = "Scenary";
    static constexpr const char* DYNAMIC_SCENARY = "DynamicScenary";
    static constexpr const char* HORN = "Horn";
    static constexpr const char* GIFT = "Gift";
    static constexpr const char* TRIGGER = "Trigger";
    // The glow ring around a colored ball; it only ever looks at balls.
    static constexpr const char* GLOW = "Glow";
    // The floor the balls rest on. Only balls meet it: horns fired from the
    // launcher below pass through, and the aim line does not see it.
    static constexpr const char* BALL_FLOOR = "BallFloor";
    // Bars a horn breaks (or a phantom passes): the horn's tip decides, so
    // its body never bounces off one, and the aim line does not see them.
    static constexpr const char* BREAKABLE_BAR = "BreakableBar";

    static constexpr int kBall = 8;
    static constexpr int kScenary = 9;
    static constexpr int kDynamicScenary = 10;
    static constexpr int kHorn = 11;
    static constexpr int kGift = 12;
    static constexpr int kTrigger = 13;
    static constexpr int kGlow = 14;
    static constexpr int kBallFloor = 15;
    static constexpr int kBreakableBar = 16;
};

// Names the layers of `layers` (a world's table) and sets which of them
// collide. Safe to call again (tests, restart): it resets the table first.
//  - a glow touches balls only (so contacts are balls, never walls or horns);
//  - a flying gift touches trigger zones only (it passes over the balls);
//  - trigger zones ignore walls and each other;
//  - horns do not hit each other, nor breakable bars.
void DefineGameLayers(engine::PhysicsLayers& layers);
// The index of one of the game's layer names, -1 for any other: what
// templates resolve layer names with (Templates::SetLayerResolver).
int GameLayerIndex(std::string_view name);

}  // namespace morvessa
