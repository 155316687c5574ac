#pragma once

#include <vector>

#include "play/balls/BallColorSet.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace morvessa {

class BallSpawnerController;

// Owns the emitters of the level (added at run time to the level
// controller's object). Tells the horn queue, at most once a frame, which
// colors the emitters can still deliver.
class BallSpawnerManager : public engine::Component {
public:
    std::vector<BallSpawnerController*> ballSpawners;
    bool colorsChanged = false;

    static inline engine::Event<const BallColorSet&> OnChangeColors;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // `repeatingLevel`: the level was already complete (no diamond balls).
    void Init(bool repeatingLevel);
    BallColorSet GetAvailableColors() const;
    // At least one emitter has not finished.
    bool HasBalls() const;
    void Finish();
    void Pause();
    void Resume();
    BallSpawnerController* Get(int index) const;
    void SetSpawners(std::vector<BallSpawnerController*> spawners) { ballSpawners = std::move(spawners); }

    // The game-over panel's continue (followed while enabled): every emitter
    // reopens. The level controller's own continue handler runs first.
    void OnContinueGame();
};

}  // namespace morvessa
