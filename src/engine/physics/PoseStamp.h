#pragma once

#include "engine/Math.h"
#include "engine/Transform.h"

#include <vector>

namespace engine {

// The local poses of a Transform and of each of its parents, as last read.
// While every one of them is unchanged, so is everything computed from the
// world pose (position, rotation, scale), which lets the physics skip the
// trigonometry of recomputing it for the many objects that did not move.
class PoseStamp {
public:
    bool Matches(const Transform& t) const {
        std::size_t i = 0;
        for (const Transform* at = &t; at; at = at->parent(), ++i) {
            if (i == links_.size()) return false;
            const Link& l = links_[i];
            if (l.transform != at || l.position != at->localPosition || l.rotation != at->localRotation ||
                l.scale != at->localScale)
                return false;
        }
        return i == links_.size();
    }

    void Take(const Transform& t) {
        links_.clear();
        for (const Transform* at = &t; at; at = at->parent())
            links_.push_back({at, at->localPosition, at->localRotation, at->localScale});
    }

    void Clear() { links_.clear(); }

private:
    struct Link {
        const Transform* transform;
        Vec2 position;
        float rotation;
        Vec2 scale;
    };
    std::vector<Link> links_;
};

}  // namespace engine
