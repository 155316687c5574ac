#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Enumerations.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace morvessa {

// The rough ball's glow: a child sprite in the ball's color that blinks
// while the fuse burns.
class RoughBallGlowController : public engine::Component {
public:
    engine::SpriteRenderer* sprite = nullptr;

    void Awake() override;
    void SetColor(BallColor color);
    void SetVisible(bool visible);
    bool IsVisible() const;
};

// Not a ball a horn can break (horns other than phantom ones die on it): a
// plain ball of its color touching it lights its fuse, and a second later it
// blows up the plain balls around it that its color may kill.
class RoughBallController : public engine::Component {
public:
    static constexpr const char* kTemplate = "Prefabs/RoughBall";

    BallColor color = BallColor::PINK;
    float explosionRadius = 1.5f;
    std::int32_t multiplier = 1;
    engine::TextMesh* text = nullptr;
    engine::SpriteRenderer* image = nullptr;
    RoughBallGlowController* glow = nullptr;
    std::string explosionEffect;
    // The fuse: the glow toggles at each step, and each lasts its share of one second.
    std::array<float, 10> steps{10.f, 10.f, 10.f, 10.f, 5.f, 5.f, 5.f, 3.f, 3.f, 3.f};
    bool hasExploded = false;

    static inline engine::Event<std::int32_t> OnExploded;

    void Awake() override;
    void Start() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    bool IsIgniting() const { return igniting_; }
    void Ignite();
    // Blown away from outside: the blast shows, no ball dies.
    void Die();

private:
    void ShowExplosion();
    void KillAround();
    bool igniting_ = false;
};

}  // namespace morvessa
