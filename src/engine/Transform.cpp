/*
 * Computes world poses by walking up the parent chain on each call, with no cached result, and
 * keeps the parent and child links. Setters for world values convert them to local ones and store
 * them in the pose fields, whose assignment calls Moved when the value changes. Moved passes the
 * news down to watchers, using watchedBelow_ to skip subtrees without any. SetParent and
 * SetWatcher must therefore keep that count right along the whole chain of ancestors.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

namespace {
// An axis scaled to 0 cannot be undone; it gives 0 here so that no infinity or NaN from the
// division enters a pose.
float SafeDiv(float a, float b) { return b != 0.f ? a / b : 0.f; }
}  // namespace

Vec2 Transform::TransformPoint(Vec2 local) const {
    const Vec2 s = localScale.value();
    // With scale (2, 2), rotation 90 and position (5, 0), the local point (1, 0) becomes (2, 0),
    // then (0, 2), then (5, 2).
    Vec2 p = Vec2{local.x * s.x, local.y * s.y}.Rotated(localRotation) + localPosition.value();
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    // Undoes the steps of TransformPoint in reverse, so the outermost parent comes first and the
    // own scale last. In the example there, (5, 2) goes back through (0, 2) and (2, 0) to (1, 0).
    Vec2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = (p - localPosition.value()).Rotated(-localRotation.value());
    return {SafeDiv(p.x, localScale.value().x), SafeDiv(p.y, localScale.value().y)};
}

Vec2 Transform::TransformDirection(Vec2 local) const { return local.Rotated(rotation()); }
Vec2 Transform::InverseTransformDirection(Vec2 world) const { return world.Rotated(-rotation()); }

Vec2 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vec2 worldPosition) {
    localPosition = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
}

float Transform::rotation() const { return localRotation + (parent_ ? parent_->rotation() : 0.f); }

void Transform::SetRotation(float worldDegrees) {
    localRotation = worldDegrees - (parent_ ? parent_->rotation() : 0.f);
}

Vec2 Transform::lossyScale() const {
    if (!parent_) return localScale;
    Vec2 p = parent_->lossyScale();
    return {p.x * localScale.value().x, p.y * localScale.value().y};
}

float Transform::z() const { return localZ + (parent_ ? parent_->z() : 0.f); }

Vec2 Transform::up() const { return Vec2{0.f, 1.f}.Rotated(rotation()); }
Vec2 Transform::right() const { return Vec2{1.f, 0.f}.Rotated(rotation()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(const std::string& nameOrPath) const {
    const Transform* at = this;
    std::size_t begin = 0;
    // Each pass matches one path segment among the direct children. The first child with the name
    // is taken without backtracking: if two are called "a", "a/b" looks only below the first. A
    // segment without a match ends the search with null.
    while (at && begin <= nameOrPath.size()) {
        std::size_t slash = nameOrPath.find('/', begin);
        std::string part = nameOrPath.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        at = next;
        if (slash == std::string::npos) break;
        begin = slash + 1;
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return true;
    if (parent && parent->IsChildOf(*this)) return false;  // would make a cycle

    // The world pose must be read while the old parent is still linked; afterwards these calls
    // would go through the new chain.
    const Vec2 worldPos = position();
    const float worldRot = rotation();
    const Vec2 worldScale = lossyScale();

    if (parent_) {
        // The watched transforms of this subtree leave the old ancestors' counts and join the new
        // ones'. With 3 watched here, the old chain loses 3 and the new chain gains 3; a count
        // left too low would make Moved skip watchers.
        parent_->CountWatched(-watchedBelow_);
        std::erase(parent_->children_, this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->CountWatched(watchedBelow_);
    }
    // Even when keepWorld leaves every number as it was, the pose now hangs
    // on another chain of parents.
    Moved();

    if (keepWorld) {
        const Vec2 ps = parent_ ? parent_->lossyScale() : Vec2{1.f, 1.f};
        // A world scale of 2 under a parent of scale 4 needs a local scale of 0.5.
        localScale = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y)};
        SetRotation(worldRot);
        SetPosition(worldPos);
    }

    // Detaching to no parent leaves the object in its current scene; only a new parent can change
    // it.
    if (parent_ && &parent_->gameObject().scene() != &owner_->scene())
        owner_->scene().MoveSubtreeTo(*owner_, parent_->gameObject().scene());
    // A dying parent takes its new child with it.
    if (parent_ && parent_->gameObject().IsDestroyed()) owner_->Destroy();
    owner_->RefreshActivity();
    return true;
}

void Transform::SetWatcher(TransformWatcher* watcher, std::uint32_t slot) {
    // Only going from none to one or back changes the count; replacing one watcher by another
    // leaves it alone.
    if (watcher && !watcher_) CountWatched(1);
    if (!watcher && watcher_) CountWatched(-1);
    watcher_ = watcher;
    watchSlot_ = watcher ? slot : 0;
}

void Transform::CountWatched(int n) {
    if (n == 0) return;
    for (Transform* t = this; t; t = t->parent_) t->watchedBelow_ = std::max(0, t->watchedBelow_ + n);
}

void Transform::Moved() {
    if (watchedBelow_ > 0) NotifySubtree();
}

void Transform::NotifySubtree() {
    if (watcher_) watcher_->OnTransformMoved(*this);
    // By index: a watcher only takes notes, but a child list that changed
    // under us must not be walked past its end.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->watchedBelow_ > 0) children_[i]->NotifySubtree();
}

}  // namespace engine
