/*
 * Sets out the calls through which the game reports its progress, purchases and other moments, so
 * that callers depend on no particular service. Some calls carry their data as arguments; others,
 * such as LevelStart, carry none, and a back-end must look up what it wants to add at the time of
 * the call.
 */
#pragma once

// What the game reports to an analytics service. Each back-end turns the
// calls into the events its service expects; the facade (AnalyticsService)
// decides which back-end hears which call.

#include <cstdint>
#include <string>

#include "core/Enumerations.h"

namespace morvessa {

// Both types are passed by reference only, so declaring them is enough here; a back-end that reads
// their members includes the full headers.
class MissionDataDeposit;
class TalvenHability;

class IAnalytics {
public:
    virtual ~IAnalytics() = default;

    // Every method is pure virtual: a back-end with no use for a call still needs an empty
    // override.
    virtual void Init() = 0;
    virtual void GameLoaded(float loadSeconds, const std::string& cause) = 0;
    virtual void FirstRun() = 0;
    virtual void TutorialStart(std::int32_t tutorialID) = 0;
    virtual void TutorialStep(std::int32_t tutorialID, std::int32_t tutorialStep) = 0;
    virtual void TalvenSelected(TalvenType talven) = 0;
    virtual void LevelStart() = 0;
    // Whole seconds.
    virtual void LevelComplete(std::int32_t timePlayed, std::int32_t totalTimePlayed) = 0;
    virtual void LevelFinishedMeta(bool won, const MissionDataDeposit& metadata) = 0;
    virtual void GameOver() = 0;
    virtual void GameContinued(std::int32_t attempt) = 0;
    virtual void LifeLost(bool hasInfiniteLives) = 0;
    virtual void LivesRefill() = 0;
    virtual void LivesEmpty() = 0;
    virtual void ConsumableItemUsed(const std::string& consumableId) = 0;
    virtual void PurchaseDone(const std::string& productId, std::int32_t totalTimePlayed) = 0;
    virtual void HabilityLevelUp(const TalvenHability& hability) = 0;
    virtual void Opinion(std::int32_t level, std::int32_t rating) = 0;
    virtual void RouletteSpin(const std::string& prize, std::int32_t totalTimePlayed) = 0;
    virtual void AdViewed(const std::string& adLocation, std::int32_t levelID) = 0;
    virtual void LevelScore(std::int32_t levelID, std::int32_t starScore) = 0;
    virtual void FirstWalkaround() = 0;
};

}  // namespace morvessa
