#pragma once

#include <vector>

#include "play/balls/BallColorSet.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace morvessa {

class BallBaseController;
class ColoredBallController;
class MulticolorBallController;

// The registry of live balls. One component in the level scene; the lists
// are static (one registry for the process) and emptied whenever a level
// scene's manager is created or disabled, so no visit sees the last one's
// balls. Every query filters the lists afresh; nothing searches the scene.
class BallManager : public engine::Component {
public:
    static inline std::vector<BallBaseController*> scenaryBalls;
    static inline std::vector<ColoredBallController*> cachedColoredBalls;
    static inline int nearBallsCount = 10;
    static inline engine::Vec2 hornOrigin{};

    void Awake() override;
    // A level scene builds its launcher after the registry: look again once
    // the whole scene exists.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Registered balls whose object is active.
    static std::vector<BallBaseController*> GetScenaryBalls();
    // Registered colored balls still there, not exploded and active.
    static std::vector<ColoredBallController*> GetCachedColoredBalls();
    static std::vector<ColoredBallController*> GetColoredBalls() { return GetCachedColoredBalls(); }
    static BallColorSet GetScenaryColors();
    // Colors of the nearBallsCount colored balls nearest the launcher.
    static BallColorSet GetNearbyColors();
    static bool ScenaryHas(BallColor color);
    // A plain or multicolor ball is active on the field. Clock and explosive
    // balls alone count as an empty field.
    static bool HasUsefullBalls();
    // Plain and multicolor balls, active or not.
    static std::vector<BallBaseController*> GetUsefullBalls();
    static int CountUsefullBalls();
    static std::vector<MulticolorBallController*> GetMulticolorBalls();
    static std::vector<BallBaseController*> GetBlackBalls();

    // Registration, as the ball events drive it.
    static void Register(BallBaseController* ball);
    static void Unregister(BallBaseController* ball);
    static void Clear();

private:
    // Takes the launcher's position as hornOrigin; false when there is none yet.
    bool TakeHornOrigin();

    bool listening_ = false;
    bool hornOriginTaken_ = false;
};

}  // namespace morvessa
