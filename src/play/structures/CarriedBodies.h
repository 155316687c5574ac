#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace morvessa {

// Structures hold on to bodies they do not own (the balls they carry,
// attract or turn). This component, put on a carried body's object, tells
// them when the body goes away, so none of them keeps a freed pointer.
class BodyWatch : public engine::Component {
public:
    using Gone = std::function<void(engine::Rigidbody2D*)>;

    static void Watch(engine::Rigidbody2D* rb, const void* owner, Gone gone);
    static void Unwatch(engine::Rigidbody2D* rb, const void* owner);

    void OnDestroy() override;

private:
    struct Watcher {
        const void* owner;
        Gone gone;
    };
    engine::Rigidbody2D* rb_ = nullptr;
    std::vector<Watcher> watchers_;
};

// An ordered set of watched bodies: a body leaves it by itself when its
// object is destroyed. The owning component calls Clear in its OnDestroy
// (the bodies of one destroyed batch may be freed in any order).
class BodyList {
public:
    BodyList() = default;
    BodyList(const BodyList&) = delete;
    BodyList& operator=(const BodyList&) = delete;

    // False when it was there already (or null).
    bool Add(engine::Rigidbody2D* rb);
    bool Remove(engine::Rigidbody2D* rb);
    bool Contains(const engine::Rigidbody2D* rb) const;
    void Clear();
    // Bodies whose objects are still live (a body destroyed this frame is
    // skipped until it goes).
    std::vector<engine::Rigidbody2D*> Live() const;
    std::size_t size() const { return bodies_.size(); }

private:
    std::vector<engine::Rigidbody2D*> bodies_;
};

// The body of a collider's object when that object carries one of the ball
// tags; null otherwise. `onlyTag` narrows it to one tag ("Ball").
engine::Rigidbody2D* BallBodyOf(const engine::Collider2D& collider, const char* onlyTag = nullptr);
// Still there and not on its way out.
bool IsLive(const engine::Rigidbody2D* rb);

}  // namespace morvessa
