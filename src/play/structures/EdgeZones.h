#pragma once

#include "engine/Component.h"

namespace morvessa {

// The playfield's trigger. A ball that leaves it vanishes (counted as
// broken, paid nothing); a horn that leaves it is destroyed.
class BoundKiller : public engine::Component {
public:
    void OnTriggerExit2D(engine::Collider2D& other) override;
};

// A zone the balls must not reach (the pile has grown too high): the first
// ball body in it ends the level ("ballOverflow" on the level's bus).
class OverflowController : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace morvessa
