#pragma once

#include <functional>

#include "engine/Component.h"

namespace engine {
class Collider2D;
}

namespace morvessa {

// The horn's tip: a child trigger collider. The horn hears balls, bars and
// other horns only through it (its own body collider is for walls), so the
// horn wires these two actions at its first frame.
class HornNeedleController : public engine::Component {
public:
    std::function<void(engine::Collider2D&)> onTriggerEnter;
    std::function<void(engine::Collider2D&)> onTriggerExit;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace morvessa
