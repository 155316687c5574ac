/*
 * Keeps lists of borrowed bodies free of dangling pointers. BodyList::Add registers a callback
 * with the BodyWatch on the body's object, and OnDestroy of that component runs the callbacks,
 * which erase the body from each list. Taking a body out by hand also drops its registration,
 * because the callback holds the list's address.
 */
#include "play/structures/CarriedBodies.h"

#include <algorithm>
#include <string_view>

#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace morvessa {

void BodyWatch::Watch(engine::Rigidbody2D* rb, const void* owner, Gone gone) {
    if (!rb || !rb->gameObject()) return;
    auto* watch = rb->gameObject()->GetComponent<BodyWatch>();
    if (!watch) watch = rb->gameObject()->AddComponent<BodyWatch>();
    watch->rb_ = rb;
    watch->watchers_.push_back({owner, std::move(gone)});
}

void BodyWatch::Unwatch(engine::Rigidbody2D* rb, const void* owner) {
    if (!rb || !rb->gameObject()) return;
    auto* watch = rb->gameObject()->GetComponent<BodyWatch>();
    if (!watch) return;
    auto& list = watch->watchers_;
    // Only the first entry of this owner goes, so an owner that watched twice must unwatch twice.
    auto it = std::find_if(list.begin(), list.end(), [owner](const Watcher& w) { return w.owner == owner; });
    if (it != list.end()) list.erase(it);
}

void BodyWatch::OnDestroy() {
    // A callback may unwatch others; work on a copy.
    std::vector<Watcher> watchers;
    watchers.swap(watchers_);
    for (Watcher& w : watchers) w.gone(rb_);
}

bool BodyList::Add(engine::Rigidbody2D* rb) {
    if (!rb || Contains(rb)) return false;
    bodies_.push_back(rb);
    BodyWatch::Watch(rb, this, [this](engine::Rigidbody2D* gone) { std::erase(bodies_, gone); });
    return true;
}

bool BodyList::Remove(engine::Rigidbody2D* rb) {
    auto it = std::find(bodies_.begin(), bodies_.end(), rb);
    if (it == bodies_.end()) return false;
    bodies_.erase(it);
    BodyWatch::Unwatch(rb, this);
    return true;
}

bool BodyList::Contains(const engine::Rigidbody2D* rb) const {
    return std::find(bodies_.begin(), bodies_.end(), rb) != bodies_.end();
}

void BodyList::Clear() {
    // Unwatch does not run the callback, so bodies_ stays unchanged during this loop.
    for (engine::Rigidbody2D* rb : bodies_) BodyWatch::Unwatch(rb, this);
    bodies_.clear();
}

// The result is a copy, so a caller can loop over it while bodies leave the list.
std::vector<engine::Rigidbody2D*> BodyList::Live() const {
    std::vector<engine::Rigidbody2D*> out;
    for (engine::Rigidbody2D* rb : bodies_)
        if (IsLive(rb)) out.push_back(rb);
    return out;
}

bool IsLive(const engine::Rigidbody2D* rb) {
    return rb && rb->gameObject() && !rb->gameObject()->IsDestroyed();
}

// The tag is read from the collider's own object, but the result is the body the collider is
// attached to.
engine::Rigidbody2D* BallBodyOf(const engine::Collider2D& collider, const char* onlyTag) {
    const engine::GameObject* object = collider.gameObject();
    if (!object || object->IsDestroyed()) return nullptr;
    const bool tagged = onlyTag ? object->tag == onlyTag : MyTags::IsBall(object->tag);
    if (!tagged) return nullptr;
    return collider.attachedRigidbody();
}

}  // namespace morvessa
