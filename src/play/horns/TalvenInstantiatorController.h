#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class GameObject;
}

namespace morvessa {

// Puts the hero at the launcher and lets it walk in from the right; swaps
// it for a new one when another hero is chosen. Only the light hero is used.
class TalvenInstantiatorController : public engine::Component {
public:
    // Hero templates; empty: the built-in figure.
    std::string lightTalven;
    std::string darkTalven;
    float walkTime = 2.f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // A new hero as the first child, walking in from 6 units to the right.
    engine::GameObject* InstantiateTalven();
    // The current hero walks 6.5 units to the left and goes; a new one comes.
    void ReplaceTalven();

    engine::GameObject* currentTalven() const;

private:
    bool listening_ = false;
};

}  // namespace morvessa
