#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}

namespace morvessa {

// Scene tags of the game's object kinds, and the fixed groups the rules ask
// about. Tags are given by the level data and templates.
class MyTags {
public:
    MyTags() = delete;

    static constexpr const char* BALL = "Ball";
    static constexpr const char* EXPLOSIVE_BALL = "ExplosiveBall";
    static constexpr const char* ROUGH_BALL = "RoughBall";
    static constexpr const char* BLACK_BALL = "BlackBall";
    static constexpr const char* MULTICOLOR_BALL = "MulticolorBall";
    static constexpr const char* CORE = "Core";
    static constexpr const char* HORN = "Horn";
    static constexpr const char* BOUNCY_WALL = "BouncyWall";
    static constexpr const char* BOUNCY_BAR = "BouncyBar";
    static constexpr const char* DESTROYER_WALL = "DestroyerWall";
    static constexpr const char* KINETIC_OBJECT = "KineticObject";
    static constexpr const char* GIFT = "Gift";
    static constexpr const char* PARTICLE_TURBO = "ParticleTurbo";
    static constexpr const char* BREAKABLE_BAR = "BreakableBar";
    static constexpr const char* EXPLODABLE_BAR = "ExplodableBar";
    static constexpr const char* GUM_BAR = "GumBar";
    static constexpr const char* ROUGH_BAR = "RoughBar";
    static constexpr const char* SPIKES_BAR = "SpikesBar";
    static constexpr const char* SCORE_PANEL = "ScorePanel";
    static constexpr const char* TURBO_PANEL = "TurboPanel";
    static constexpr const char* TURBO_BUTTON = "TurboButton";
    static constexpr const char* HORN_SPAWNER = "HornSpawner";
    static constexpr const char* CONSUMABLE_BOMB = "ConsumableBomb";
    static constexpr const char* CONSUMABLE_AIM = "ConsumableAim";
    static constexpr const char* CONSUMABLE_TIME = "ConsumableTime";
    static constexpr const char* CONSUMABLE_RAINBOW = "ConsumableRainbow";
    static constexpr const char* CONSUMABLES_PANEL = "ConsumablesPanel";

    // Groups, in the order their members are searched. ROUGH_BALL and CORE
    // belong to no ball group.
    static constexpr std::array<const char*, 3> destroyers{DESTROYER_WALL, ROUGH_BAR, SPIKES_BAR};
    static constexpr std::array<const char*, 4> balls{BALL, EXPLOSIVE_BALL, BLACK_BALL, MULTICOLOR_BALL};
    static constexpr std::array<const char*, 2> coloredBalls{BALL, EXPLOSIVE_BALL};
    static constexpr std::array<const char*, 2> usefullBalls{BALL, MULTICOLOR_BALL};
    static constexpr std::array<const char*, 2> nonColoredBalls{MULTICOLOR_BALL, BLACK_BALL};
    static constexpr std::array<const char*, 2> explodableBars{BREAKABLE_BAR, EXPLODABLE_BAR};
    static constexpr std::array<const char*, 2> breakableBars{BREAKABLE_BAR, GUM_BAR};

    // A horn touching it is destroyed.
    static bool IsDestroyer(std::string_view tag);
    static bool IsBall(std::string_view tag);
    static bool IsColoredBall(std::string_view tag);
    static bool IsNonColoredBall(std::string_view tag);
    // Explosions break it.
    static bool IsExplodableBar(std::string_view tag);
    // Horns break it.
    static bool IsBreakableBar(std::string_view tag);

    // Active objects of the engine's scenes whose tag is in the group, all
    // objects of the first member, then of the second, and so on.
    static std::vector<engine::GameObject*> GetBalls(engine::Engine& engine);
    static std::vector<engine::GameObject*> GetColoredBalls(engine::Engine& engine);
    static std::vector<engine::GameObject*> GetUsefullBalls(engine::Engine& engine);
    static std::vector<engine::GameObject*> GetNonColoredBalls(engine::Engine& engine);

    template <std::size_t N>
    static bool InGroup(const std::array<const char*, N>& group, std::string_view tag) {
        for (const char* member : group) {
            if (tag == member) return true;
        }
        return false;
    }
    template <std::size_t N>
    static std::vector<engine::GameObject*> FindGroup(engine::Engine& engine,
                                                      const std::array<const char*, N>& group) {
        std::vector<engine::GameObject*> found;
        for (const char* member : group) AppendTagged(engine, member, found);
        return found;
    }

private:
    static void AppendTagged(engine::Engine& engine, const char* tag, std::vector<engine::GameObject*>& out);
};

}  // namespace morvessa
