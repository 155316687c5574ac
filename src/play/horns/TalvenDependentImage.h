#pragma once

#include "engine/Component.h"
#include "engine/render/SpriteSheets.h"

namespace morvessa {

// An image that shows the hero's picture (always the light hero's).
class TalvenDependentImage : public engine::Component {
public:
    engine::SpriteRef whiteTalven;
    engine::SpriteRef blackTalven;

    void Start() override;
};

}  // namespace morvessa
