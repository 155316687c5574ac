#pragma once

#include "engine/Component.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace morvessa {

// A bar that goes to pieces: its particles fill its box, its collider and
// sprite go at once (a horn flies on through) and the object a second later.
class BarBreaker : public engine::Component {
public:
    // The child effect; found at creation when not set.
    engine::ParticleSystem* particle = nullptr;

    void Awake() override;
    bool IsBroken() const { return broken_; }

protected:
    void Break();

private:
    bool broken_ = false;
};

// Horns break it (tags of the breakable-bar group).
class BreakableBarController : public BarBreaker {
public:
    static constexpr const char* kTemplate = "Prefabs/BreakableBar";
    void Hit() { Break(); }
    // A horn touched `bar`: Hit() when its tag and component say it breaks.
    static void HitBar(engine::GameObject& bar);
};

// Blasts break it (tags of the explodable-bar group).
class ExplodableBarController : public BarBreaker {
public:
    static constexpr const char* kTemplate = "Prefabs/ExplodableBar";
    void Explode() { Break(); }
    // A blast reached `bar`: Explode() when its tag and component say it breaks.
    static void ExplodeBar(engine::GameObject& bar);
};

}  // namespace morvessa
