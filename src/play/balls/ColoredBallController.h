#pragma once

#include <vector>

#include "play/balls/BallBaseController.h"
#include "engine/Event.h"

namespace engine {
class SpriteRenderer;
}

namespace morvessa {

class BallGlowController;

// A ball with a color: it breaks under horns of its color (or any color
// while vulnerable) and glows with touching balls of its color.
class ColoredBallController : public BallBaseController {
public:
    BallColor color = BallColor::PINK;
    engine::SpriteRenderer* image = nullptr;
    BallGlowController* ballGlow = nullptr;
    bool vulnerable = false;
    bool hasExploded = false;

    // Raised when the ball's destruction completes (counted by the level controller).
    static inline engine::Event<ColoredBallController*> OnBallBroken;
    // Raised when a horn hits the ball.
    static inline engine::Event<ColoredBallController*> OnBallHit;

    void Awake() override;
    void Start() override;

    void SetUp(const BallSettings& settings, float scale) override;

    virtual void Explode(bool positiveAction);
    virtual void CreateDestroyExplosion();
    // A horn of the ball's color broke it.
    virtual void Hit();
    // A rainbow horn: the whole group breaks. Returns its size (0 while immune).
    virtual int HitGroup();
    // A plain horn stopped here before breaking anything.
    virtual void InvalidHit();

    bool HasExploded() const { return hasExploded; }
    bool IsVulnerable() const { return vulnerable; }
    bool CanBeKilled(BallColor hornColor) const;
    // Breakable by any color for `seconds` of game time.
    void MakeVulnerable(float seconds);
    void UndoVulnerable();
    // Touching balls of the same color (the glow's list).
    std::vector<ColoredBallController*>& GetContacts();
    // The ball and every ball of its color reachable through touching
    // neighbours, depth first. Prunes the visited glow lists as it goes.
    std::vector<ColoredBallController*> GetAllContacts();
    // The group break: the group dies nearest first, one every
    // simultaneousBallBreakElapsed seconds. Returns the group's size.
    int NearByExplosion();
    void FireOnBallBroken();

protected:
    HitResult OnInteract(const HornHit& horn) override;
    void OnDie(bool positiveAction) override;
    void OnVanish() override;

    // Shrink, then CreateDestroyExplosion and destroy after animationTime.
    void StartDestroyAnimation();

private:
    void FillGroup(ColoredBallController* ball, std::vector<ColoredBallController*>& group);
    engine::RoutineHandle undoVulnerable_;
    bool destroying_ = false;
};

}  // namespace morvessa
