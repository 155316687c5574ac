#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;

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

    Vec2 localPosition{};
    float localZ = 0.f;         // draw depth hint, not part of the world pose
    float localRotation = 0.f;  // degrees, CCW
    Vec2 localScale{1.f, 1.f};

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

    Vec2 up() const;     // local +y in world
    Vec2 right() const;  // local +x in world
    void Translate(Vec2 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(float degrees) { localRotation += degrees; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Scene;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
