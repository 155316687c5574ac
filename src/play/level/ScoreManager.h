#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/Enumerations.h"

namespace morvessa {

// Goal -> count, kept in insertion order (panels list goals in that order).
// Small (at most seven entries), so lookups are linear.
class GoalDictionary {
public:
    using Entry = std::pair<GoalType, std::int32_t>;

    GoalDictionary() = default;
    GoalDictionary(std::initializer_list<Entry> entries);

    // Sets the value of `goal`, appending it when new.
    void Set(GoalType goal, std::int32_t value);
    bool Contains(GoalType goal) const { return Find(goal) != nullptr; }
    // Value of `goal`, or 0 when absent.
    std::int32_t Get(GoalType goal) const;
    std::int32_t* Find(GoalType goal);
    const std::int32_t* Find(GoalType goal) const;

    std::size_t size() const { return entries_.size(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    bool operator==(const GoalDictionary&) const = default;

private:
    std::vector<Entry> entries_;
};

// The goal counters of one level visit and their targets. A counting manager
// (endless trials, empty-the-field levels) has no targets and is never filled.
class ScoreManager {
public:
    GoalDictionary score;
    std::optional<GoalDictionary> scoreTarget;
    bool countUp = false;
    bool anyBadge = false;

    // Counting manager. `countUp` is always set, whatever the first argument
    // says (kept for the callers that pass it).
    ScoreManager(bool countUp, bool anyBadge);
    explicit ScoreManager(GoalDictionary target);

    void AddScore(GoalType goal, std::int32_t amount);
    void SetScore(GoalType goal, std::int32_t value);
    std::int32_t GetScore(GoalType goal) const;
    std::int32_t GetTarget(GoalType goal) const;
    // The count when counting up; otherwise what is still missing (negative
    // once exceeded).
    std::int32_t GetCalcScore(GoalType goal) const;
    bool HasEnough(GoalType goal) const;
    bool IsFilled() const;
    // Goals beyond their targets, summed (missions read it).
    std::int32_t GetExtra() const;

private:
    void InitScore();
    std::int32_t Extra(GoalType goal) const;
};

}  // namespace morvessa
