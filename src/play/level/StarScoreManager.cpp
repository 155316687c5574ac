/*
 * Keeps a running star score fed by level events. While enabled it listens for ended horns and for
 * three sources of explosions, turns broken balls into points at the GlobalState rates, and tracks
 * a streak multiplier that horns alone change.
 */
#include "play/level/StarScoreManager.h"

#include <string>

#include "core/GlobalState.h"
#include "play/balls/Blasts.h"
#include "play/balls/RoughBallController.h"
#include "play/balls/SpecialBalls.h"
#include "play/level/LevelComponents.h"
#include "play/level/LevelHornEvents.h"
#include "meta/MissionDataDeposit.h"
#include "core/LogUtil.h"

namespace morvessa {

StarScoreManager* StarScoreManager::Instance(engine::Engine& engine) { return FindLevelComponent(engine, instance_); }

void StarScoreManager::AddScore(std::int32_t points) {
    score += points;
    LogUtil::Log("Add points: " + std::to_string(points));
}

void StarScoreManager::HornDestroyed(std::int32_t ballsBroken, bool turboHorn) {
    if (ballsBroken <= 0) {
        multiplier = 1;
        return;
    }
    // Turbo horns pay a flat rate but still lengthen the streak. Two ordinary horns breaking 3
    // balls each, from multiplier 1, pay 3 and then 6 times ballStarScore.
    if (turboHorn) AddScore(ballsBroken * GlobalState::turboStarScore);
    else AddScore(ballsBroken * GlobalState::ballStarScore * multiplier);
    ++multiplier;
}

void StarScoreManager::Exploded(std::int32_t ballsBroken) { AddScore(ballsBroken * GlobalState::explosionStarScore); }

void StarScoreManager::OnEnable() {
    LevelHornEvents::OnHornDestroyed.Add(
        [this](const HornReport& horn) { HornDestroyed(horn.ballsBroken, MissionDataDeposit::IsTurboShot(horn.type)); },
        this);
    auto exploded = [this](std::int32_t ballsBroken) { Exploded(ballsBroken); };
    ExplosiveBallController::OnExploded.Add(exploded, this);
    RoughBallController::OnExploded.Add(exploded, this);
    Explosion::OnExploded.Add(exploded, this);
}

void StarScoreManager::OnDisable() {
    // The handlers capture this, so they are removed under the same key they were added with.
    LevelHornEvents::OnHornDestroyed.RemoveAll(this);
    ExplosiveBallController::OnExploded.RemoveAll(this);
    RoughBallController::OnExploded.RemoveAll(this);
    Explosion::OnExploded.RemoveAll(this);
}

void StarScoreManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace morvessa
