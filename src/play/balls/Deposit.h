#pragma once

#include <optional>
#include <vector>

#include "play/balls/BallColorSet.h"
#include "play/balls/BallSettings.h"

namespace engine {
template <class T>
class FieldList;
class Random;
}

namespace morvessa {

// The store of balls of one emitter. The counts are level data (edited with
// the emitter); `list`, `cursor` and `levelIsComplete` are the visit's state.
struct Deposit {
    int initialHowMany = 10;
    bool repeat = true;
    int yellowNum = 1;
    int redNum = 1;
    int pinkNum = 1;
    int blueNum = 1;
    int greenNum = 1;
    int clockNum = 0;
    int explosiveNum = 0;
    int multicolorNum = 0;
    int goldNum = 0;
    int diamondNum = 0;

    std::vector<BallSettings> list;
    int cursor = 0;
    bool levelIsComplete = false;

    // Template settings: the counts above (not the run-time state).
    static void DeclareFields(engine::FieldList<Deposit>& fields);

    // `levelIsComplete`: the level was won before this visit, so it holds no
    // diamond balls. `random` (the engine's) colors the special balls and
    // shuffles the list.
    void Init(engine::Random& random, bool levelIsComplete);
    // Rebuilds and shuffles the list; the cursor goes back to the start.
    void SetUp(engine::Random& random);

    bool HasBalls() const;
    // The next ball, or none once a non-repeating deposit is used up. A
    // repeating deposit refills (and reshuffles) when the cursor passed the end.
    std::optional<BallSettings> GetBall(engine::Random& random);
    std::optional<BallSettings> GetPreviewBall() const;
    bool CursorOutOfBounds() const;
    // Plain colored balls only (the ones burst schedules are planned for).
    int HowMany() const;
    int InitialHowMany() const { return initialHowMany; }
    // Colors this deposit may still deliver.
    BallColorSet ColorsLeft() const;
    // Colors with a count above 0.
    BallColorSet InitialColors() const;
};

}  // namespace morvessa
