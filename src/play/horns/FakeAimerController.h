#pragma once

#include "engine/Component.h"

namespace engine {
class Transform;
}

namespace morvessa {

class DrawAimerController;

// Draws the aim line toward a fixed target every frame (tutorials show the
// shot they want).
class FakeAimerController : public engine::Component {
public:
    DrawAimerController* aimer = nullptr;
    engine::Transform* target = nullptr;

    void Update() override;
};

}  // namespace morvessa
