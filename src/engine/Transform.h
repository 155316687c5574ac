#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;
class Transform;

// Hears that a transform's world pose may have changed: its own local pose,
// a parent's, or its parent. The physics world is the one listener: it
// catches up on just the transforms it heard about instead of comparing all
// of them before every query.
class TransformWatcher {
public:
    virtual void OnTransformMoved(Transform& moved) = 0;

protected:
    ~TransformWatcher() = default;
};

// A local pose value of a Transform: reads like the plain value, and every
// assignment that changes it tells the Transform.
template <class T>
class PoseField {
public:
    PoseField(Transform& owner, T value) : owner_(&owner), value_(value) {}
    PoseField(const PoseField&) = delete;

    operator const T&() const { return value_; }
    const T& value() const { return value_; }
    PoseField& operator=(const PoseField& other) { return *this = other.value_; }
    PoseField& operator=(const T& v);
    PoseField& operator+=(const T& d) { return *this = value_ + d; }
    PoseField& operator-=(const T& d) { return *this = value_ - d; }
    friend bool operator==(const PoseField& a, const T& b) { return a.value_ == b; }

protected:
    Transform* owner_;
    T value_;
};

// The Vec2 one also reads component-wise (`localScale.x`); writes go through
// the whole value so none can slip past the notification.
class PoseVec2 final : public PoseField<Vec2> {
public:
    PoseVec2(Transform& owner, Vec2 value) : PoseField(owner, value) {}
    using PoseField::operator=;
    PoseVec2& operator=(const PoseVec2& other) {
        PoseField::operator=(other.value_);
        return *this;
    }
    const float& x = value_.x;
    const float& y = value_.y;

    // Vec2's own arithmetic, which a conversion does not reach on the left.
    Vec2 operator+(Vec2 o) const { return value_ + o; }
    Vec2 operator-(Vec2 o) const { return value_ - o; }
    Vec2 operator-() const { return -value_; }
    Vec2 operator*(float s) const { return value_ * s; }
    Vec2 operator/(float s) const { return value_ / s; }
    PoseVec2& operator*=(float s) {
        *this = value_ * s;
        return *this;
    }
    float Length() const { return value_.Length(); }
    float SqrLength() const { return value_.SqrLength(); }
    Vec2 Normalized() const { return value_.Normalized(); }
    Vec2 Rotated(float degrees) const { return value_.Rotated(degrees); }
};

// Position, rotation and scale of one GameObject, relative to its parent.
// Rotation is in degrees, counter-clockwise about the screen normal. The
// world pose composes parent-first: scale, then rotate, then translate.
// Non-uniform parent scale under a rotated child is approximated
// (lossyScale multiplies component-wise), which is all a 2D board needs.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    PoseVec2 localPosition{*this, {}};
    float localZ = 0.f;         // draw depth hint, not part of the world pose
    PoseField<float> localRotation{*this, 0.f};  // degrees, CCW
    PoseVec2 localScale{*this, {1.f, 1.f}};

    GameObject& gameObject() const { return *owner_; }

    Vec2 position() const;
    void SetPosition(Vec2 worldPosition);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vec2 lossyScale() const;
    // World depth: own localZ plus the parents'.
    float z() const;

    Transform* parent() const { return parent_; }
    // keepWorld keeps the world pose (position, rotation, scale) unchanged.
    // Moving under a parent of another scene moves the object into that scene.
    // A parent inside this transform's own subtree is refused (returns false).
    bool SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Direct child by object name, or a path "a/b/c" of names.
    Transform* Find(const std::string& nameOrPath) const;
    bool IsChildOf(const Transform& other) const;  // true for itself too
    Transform& root();

    // Local point of this transform to world, and back.
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    // Local direction (rotation only) to world, and back.
    Vec2 TransformDirection(Vec2 local) const;
    Vec2 InverseTransformDirection(Vec2 world) const;

    // The one watcher of this transform and a number of its own choosing
    // (where it keeps what it knows about it); null stops watching. A move
    // of this transform or of any parent reaches it at once.
    void SetWatcher(TransformWatcher* watcher, std::uint32_t slot = 0);
    TransformWatcher* watcher() const { return watcher_; }
    std::uint32_t watchSlot() const { return watchSlot_; }

    Vec2 up() const;     // local +y in world
    Vec2 right() const;  // local +x in world
    void Translate(Vec2 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(float degrees) { localRotation += degrees; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Scene;
    template <class T>
    friend class PoseField;

    // The world pose of this subtree may have changed.
    void Moved();
    void NotifySubtree();
    // Adds `n` watched transforms to this one's count and its parents'.
    void CountWatched(int n);

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    TransformWatcher* watcher_ = nullptr;
    std::uint32_t watchSlot_ = 0;
    // Watched transforms in this subtree, itself included: a move of an
    // unwatched subtree (most of the UI) costs one comparison.
    int watchedBelow_ = 0;
};

template <class T>
PoseField<T>& PoseField<T>::operator=(const T& v) {
    // Stored even when equal (a -0 stays what it was written as), but only a
    // change is news.
    const bool same = value_ == v;
    value_ = v;
    if (!same) owner_->Moved();
    return *this;
}

}  // namespace engine
