#pragma once

// The level's panels as the level controller sees them. The screens build
// the real ones and hand them to the controller when the scene is built;
// every pointer may be null (tests, tools), and the controller then skips
// that step.

#include <cstdint>
#include <functional>
#include <string>

#include "core/Enumerations.h"

namespace morvessa {

class CurrencyPouch;
class Level;
class ScoreManager;

// The goal and currency counters at the top of the board.
class ILevelScorePanel {
public:
    virtual ~ILevelScorePanel() = default;
    virtual void Init(const ScoreManager& scoreManager) = 0;
    virtual void ShowScore(GoalType goal, std::int32_t value, bool complete) = 0;
    virtual void ShowCurrency(CurrencyType currency, std::int32_t amount) = 0;
};

// The card of goals shown before play starts; `finish` runs when it closes.
class ILevelGoalPanel {
public:
    virtual ~ILevelGoalPanel() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual void Setup(const Level& level, std::function<void()> finish) = 0;
};

// "Do you really want to leave?"
class ILevelExitDialog {
public:
    virtual ~ILevelExitDialog() = default;
    virtual void Open(const std::string& message, std::function<void()> onYes, std::function<void()> onNo) = 0;
};

// What a finished level shows: the prize of a won level, the record card of
// an endless trial.
class ILevelResultPanels {
public:
    using Action = std::function<void()>;
    virtual ~ILevelResultPanels() = default;
    virtual void ShowPrize(const CurrencyPouch& collected, const CurrencyPouch& reward, Action collect,
                           Action viewAd, bool canDuplicate) = 0;
    // `levelID` is one of the trials; any other level throws
    // std::invalid_argument.
    virtual void ShowTrialRecord(std::int32_t levelID, std::int32_t anyBadgeScore, std::int32_t secondsPassed,
                                 Action accept) = 0;
};

}  // namespace morvessa
