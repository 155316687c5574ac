#pragma once

#include "engine/Math.h"
#include "engine/Transform.h"

#include <array>
#include <cstddef>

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
            if (i == count_) return false;
            const Link& l = links_[i];
            if (l.transform != at || l.position != at->localPosition || l.rotation != at->localRotation ||
                l.scale != at->localScale)
                return false;
        }
        return i == count_;
    }

    // A chain deeper than we keep is never matched: it is recomputed each
    // time, as everything was before stamps.
    void Take(const Transform& t) {
        count_ = 0;
        for (const Transform* at = &t; at; at = at->parent()) {
            if (count_ == kKept) {
                count_ = 0;
                return;
            }
            links_[count_++] = {at, at->localPosition, at->localRotation, at->localScale};
        }
    }

    void Clear() { count_ = 0; }

private:
    struct Link {
        const Transform* transform;
        Vec2 position;
        float rotation;
        Vec2 scale;
    };
    // Kept in place, no allocation: the board's objects sit a level or two
    // below the scene's root.
    static constexpr std::size_t kKept = 4;
    std::array<Link, kKept> links_{};
    std::size_t count_ = 0;
};

}  // namespace engine
