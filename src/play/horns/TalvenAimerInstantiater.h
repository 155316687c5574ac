#pragma once

#include <string>

#include "engine/Component.h"

namespace morvessa {

// Puts the (light) hero on the aimer at its first frame, without a walk-in.
class TalvenAimerInstantiater : public engine::Component {
public:
    std::string lightTalven;
    std::string darkTalven;

    void Start() override;
};

}  // namespace morvessa
