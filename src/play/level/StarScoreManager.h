#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace morvessa {

// The visit's star score, reported to analytics when the level is won.
// Useful horns in a row earn more per ball; a wasted horn resets the streak.
class StarScoreManager : public engine::Component {
public:
    std::int32_t multiplier = 1;
    std::int32_t score = 0;

    static StarScoreManager* Instance(engine::Engine& engine);

    void AddScore(std::int32_t points);
    std::int32_t GetScore() const { return score; }

    // A horn ended having broken `ballsBroken` balls. While enabled the
    // manager hears every horn that ends by itself.
    void HornDestroyed(std::int32_t ballsBroken, bool turboHorn);
    // An explosion (explosive ball, rough ball, explosion effect) broke balls.
    void Exploded(std::int32_t ballsBroken);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline StarScoreManager* instance_ = nullptr;
};

}  // namespace morvessa
