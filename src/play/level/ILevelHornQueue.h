#pragma once

#include <vector>

#include "play/balls/BallColorSet.h"
#include "play/horns/HornIndex.h"
#include "play/horns/LevelHornConfig.h"

namespace morvessa {

// The horn queue at the launcher as the level controller sees it: set up at
// load, counted at the end of each horn, and paused until play starts.
class ILevelHornQueue {
public:
    virtual ~ILevelHornQueue() = default;

    // Horns the player may fire before continues.
    virtual int maxHorns() const = 0;
    // Horns launched so far in this visit.
    virtual int countSpawnedHorns() const = 0;
    // Horns still to fire (the horn bonus of a win counts them).
    virtual int availableHorns() const = 0;

    virtual void SetUp(int maxHorns, const BallColorSet& depositColors, const BallColorSet& excludedColors,
                       const LevelHornConfig& levelHornConfig, float nearBallWeight,
                       const std::vector<HornIndex>& initialHorns) = 0;
    virtual void FillHorns() = 0;

    virtual bool initiated() const = 0;
    virtual void SetInitiated(bool initiated) = 0;
    // While paused no horn leaves the launcher.
    virtual bool paused() const = 0;
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace morvessa
