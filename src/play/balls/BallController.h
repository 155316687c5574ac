#pragma once

#include <optional>
#include <string>

#include "play/balls/ColoredBallController.h"
#include "core/GiftData.h"

namespace morvessa {

class GiftController;

// The plain ball: what emitters release by default. It carries a gift
// (shown on it, released when the player breaks it) and splits in two when a
// plain horn stops on it before breaking anything.
class BallController : public ColoredBallController {
public:
    static constexpr const char* kTemplate = "Prefabs/Ball";

    GiftController* giftController = nullptr;
    // Template of the burst shown when the ball goes; empty: a default burst.
    std::string explosionEffect;
    // Whether this ball shows a gift at all.
    bool hasGift = true;
    // SetUp only replaces a gift the template already holds, so a template
    // without one makes balls whose breaking counts for no goal.
    std::optional<GiftData> gift;
    // What the split copy is made from.
    std::string copyTemplate = kTemplate;

    void Awake() override;
    void Start() override;
    void SetUp(const BallSettings& settings, float scale) override;
    void Refresh() override;
    void Explode(bool positiveAction) override;
    void CreateDestroyExplosion() override;
    void InvalidHit() override;

    void RemoveGift();
};

}  // namespace morvessa
