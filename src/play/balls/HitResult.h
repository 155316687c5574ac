#pragma once

#include "core/Enumerations.h"

namespace morvessa {

// What a ball is told about the horn touching it. Horns fill one of these
// from their own state; a test harness can make one up to break balls
// without flying a horn.
struct HornHit {
    HornType type = HornType::NORMAL;
    BallColor color = BallColor::PINK;
    // Balls this horn has broken so far in its flight.
    int ballsBroken = 0;
};

// A ball's verdict on a horn's touch.
struct HitResult {
    // False: the ball ignored the touch (immune); the horn flies on as if it
    // were not there.
    bool wasValid = false;
    // The touch did something the player wanted (a break).
    bool wasUseful = false;
    // The horn stops here.
    bool hasCollided = false;
    // A phantom horn passes through a ball of another color.
    bool phantomAvoidance = false;
    int ballsBroken = 0;
};

}  // namespace morvessa
