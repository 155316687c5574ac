#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace morvessa {

// Every `frecuency` seconds its UI image takes the next color of `colors`,
// round and round.
class ColorRotation : public engine::Component {
public:
    std::vector<engine::Color> colors;
    float frecuency = 1.f;
    std::size_t current = 0;

    void Start() override;
    void Update() override;

private:
    float elapsed_ = 0.f;
};

// Removes its object `time` seconds after its first frame (effects that
// play once).
class DestroyMe : public engine::Component {
public:
    float time = 2.f;
    void Start() override;
};

// Every frame, its line runs from `target1` to `target2` (names of scene
// objects), scaled by 1 / the scale of the canvas it sits in.
class LineRendererFollower : public engine::Component {
public:
    std::string target1;
    std::string target2;
    void Update() override;
};

// Keeps its object unturned whatever its parent does (a label on a mill).
class MaintainZRotation : public engine::Component {
public:
    void Update() override;
};

// Keeps its particles moving while the game is paused.
class UnscaledTimeParticle : public engine::Component {
public:
    void Update() override;
};

}  // namespace morvessa
