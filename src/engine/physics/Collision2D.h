#pragma once

#include "engine/Math.h"

#include <string>
#include <vector>

namespace engine {

class Collider2D;
class GameObject;

// What a component receives in OnCollisionEnter2D / OnCollisionExit2D.
//
// Naming follows the usual engine convention, which reads backwards at
// first: `collider` is the INCOMING collider (the other side), while
// `otherCollider` is the collider of the receiving object. `gameObject` and
// `otherTag` describe the incoming side too. Use other()/self() when in doubt.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other side's collider
    Collider2D* otherCollider = nullptr;  // the receiving object's own collider
    GameObject* gameObject = nullptr;     // the other side's object
    std::string otherTag;                 // tag of the other side's object
    // World contact points (1 or 2). Empty on exit.
    std::vector<Vec2> contacts;
    // Unit normal pointing from the other body toward the receiving one:
    // a body landing on a floor sees (0, 1). Zero on exit.
    Vec2 normal;
    // Velocity of the receiving body minus that of the other at the first
    // contact point, taken when the contact began (before the impact was
    // resolved). Zero on exit.
    Vec2 relativeVelocity;

    Collider2D* other() const { return collider; }
    Collider2D* self() const { return otherCollider; }
};

}  // namespace engine
