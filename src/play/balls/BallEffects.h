#pragma once

#include <optional>
#include <string>

#include "engine/Math.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace morvessa {

// Effects of balls and blasts: an effect template placed at a point, scaled
// and with its particles tinted; an empty (or missing) template gives the
// plain particle burst, so a ball never goes without one.
struct BallEffects {
    static engine::GameObject* Spawn(engine::Component& owner, const std::string& effectTemplate, engine::Vec2 at,
                                     engine::Vec2 scale, std::optional<engine::Color> tint);
};

}  // namespace morvessa
