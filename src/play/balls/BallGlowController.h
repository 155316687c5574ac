#pragma once

#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "core/Enumerations.h"

namespace engine {
class CircleCollider2D;
class SpriteRenderer;
}  // namespace engine

namespace morvessa {

class BallBaseController;
class ColoredBallController;

// The glow ring on a colored ball (a child object with a trigger circle and
// a sprite). Keeps the list of touching balls of the same color; the glow is
// shown while that list is not empty.
class BallGlowController : public engine::Component {
public:
    std::optional<BallColor> color;
    bool illuminated = false;
    std::vector<ColoredBallController*> contacts;
    ColoredBallController* parent = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    engine::CircleCollider2D* circleCollider = nullptr;
    bool vulnerable = false;

    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    void SetUp(BallColor color);
    void MakeVulnerable();
    void UndoVulnerable();
    std::vector<ColoredBallController*>& GetContacts() { return contacts; }

    // Whether `ball` belongs in this glow's list now.
    bool CountsAsContact(const ColoredBallController* ball) const;
    // Rebuilds the list from what overlaps the glow now.
    void RecalcContacts();
    void UpdateDisplay();

private:
    void RecalcNextFrame();
    void ApplyColor();
    void Forget(const BallBaseController* ball);
    static ColoredBallController* BallOf(engine::Collider2D& collider);
};

}  // namespace morvessa
