/*
 * Counts goals during a level and compares them with targets. The constructor taken decides the
 * mode: one without targets counts up and never reports being filled, the other measures each
 * count against its target. Both zero the counters first, and later changes go through the
 * dictionary's Set, which overwrites in place or appends.
 */
#include "play/level/ScoreManager.h"

#include <algorithm>

namespace morvessa {

GoalDictionary::GoalDictionary(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) Set(e.first, e.second);
}

// Overwriting keeps the goal's original position, so updates do not reorder the iteration.
void GoalDictionary::Set(GoalType goal, std::int32_t value) {
    if (std::int32_t* slot = Find(goal)) *slot = value;
    else entries_.emplace_back(goal, value);
}

std::int32_t GoalDictionary::Get(GoalType goal) const {
    const std::int32_t* slot = Find(goal);
    return slot ? *slot : 0;
}

std::int32_t* GoalDictionary::Find(GoalType goal) {
    for (Entry& e : entries_)
        if (e.first == goal) return &e.second;
    return nullptr;
}

const std::int32_t* GoalDictionary::Find(GoalType goal) const {
    for (const Entry& e : entries_)
        if (e.first == goal) return &e.second;
    return nullptr;
}

ScoreManager::ScoreManager(bool /*countUp*/, bool anyBadge) : countUp(true), anyBadge(anyBadge) { InitScore(); }

ScoreManager::ScoreManager(GoalDictionary target) : scoreTarget(std::move(target)) { InitScore(); }

void ScoreManager::InitScore() {
    // Seeding the goals up front fixes their order and makes untouched ones appear with 0.
    for (GoalType g : {GoalType::BLUE_BADGE, GoalType::RED_BADGE, GoalType::PINK_BADGE, GoalType::GREEN_BADGE,
                       GoalType::YELLOW_BADGE, GoalType::ANY_BADGE, GoalType::CORE_HIT})
        score.Set(g, 0);
}

void ScoreManager::AddScore(GoalType goal, std::int32_t amount) {
    // With anyBadge on, whatever goal is passed, CORE_HIT included, adds to the one ANY_BADGE
    // counter.
    GoalType key = anyBadge ? GoalType::ANY_BADGE : goal;
    score.Set(key, score.Get(key) + amount);
}

void ScoreManager::SetScore(GoalType goal, std::int32_t value) { score.Set(goal, value); }

std::int32_t ScoreManager::GetScore(GoalType goal) const { return score.Get(goal); }

std::int32_t ScoreManager::GetTarget(GoalType goal) const { return scoreTarget ? scoreTarget->Get(goal) : 0; }

std::int32_t ScoreManager::GetCalcScore(GoalType goal) const {
    if (countUp) return GetScore(goal);
    // With target 10 and score 12 this gives -2.
    return GetTarget(goal) - GetScore(goal);
}

bool ScoreManager::HasEnough(GoalType goal) const {
    if (countUp) return false;
    // A goal without a target reads as 0, so an untouched one passes as 0 >= 0 and does not hold
    // up IsFilled.
    return GetScore(goal) >= GetTarget(goal);
}

bool ScoreManager::IsFilled() const {
    if (countUp) return false;
    if (anyBadge) return HasEnough(GoalType::ANY_BADGE);
    return HasEnough(GoalType::BLUE_BADGE) && HasEnough(GoalType::PINK_BADGE) && HasEnough(GoalType::RED_BADGE) &&
           HasEnough(GoalType::YELLOW_BADGE) && HasEnough(GoalType::GREEN_BADGE) && HasEnough(GoalType::CORE_HIT);
}

std::int32_t ScoreManager::Extra(GoalType goal) const {
    if (countUp) return GetScore(goal);
    // Clamping at 0 keeps a shortfall from cancelling another goal's surplus: 13 of 10 and 4 of 5
    // sum to 3, not 2.
    return std::max(0, GetScore(goal) - GetTarget(goal));
}

std::int32_t ScoreManager::GetExtra() const {
    if (anyBadge) return Extra(GoalType::ANY_BADGE);
    if (!scoreTarget) return 0;
    std::int32_t total = 0;
    for (GoalType g : {GoalType::BLUE_BADGE, GoalType::PINK_BADGE, GoalType::RED_BADGE, GoalType::YELLOW_BADGE,
                       GoalType::GREEN_BADGE, GoalType::CORE_HIT})
        total += Extra(g);
    return total;
}

}  // namespace morvessa
